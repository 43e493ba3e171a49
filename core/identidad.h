#pragma once
// The program's identity and folder constants and the documents' paths: the one place they are
// written. The main window publishes them through its getters, which forward here; the form,
// the export, the annex and the online route read them here.
#include "core/programfolder.h"

#include <QDir>
#include <QString>

namespace vv::identidad {

inline QString GetDirAyuda() { return QStringLiteral("Ajuda/"); }
inline QString GetDirListados() { return QStringLiteral("Llistats/"); }
inline QString GetDirSolicitudes() { return QString::fromUtf8("Sol·licituds/"); }
inline bool GetEncriptar() { return true; }
inline QString GetExtension() { return QStringLiteral(".qvd"); }
inline QString GetProyecto() { return QStringLiteral("DODIZ_2010"); }
inline QString GetAplicacion() { return QStringLiteral("DIR19"); }
inline QString GetFechaVersion() { return QStringLiteral("23/07/2019"); }
inline QString GetVersion() { return QStringLiteral("1.0"); }

// The documents folder (found without regard to case), a document's file and its folder.
// Document names are appended as they are spelled.
inline QString GetRutaSolicitudes() { return programPath(GetDirSolicitudes()); }
inline QString ficheroSolicitud(const QString &nombre) { return QDir(GetRutaSolicitudes()).filePath(nombre + GetExtension()); }
inline QString carpetaSolicitud(const QString &nombre) { return QDir(GetRutaSolicitudes()).filePath(nombre); }

} // namespace vv::identidad
