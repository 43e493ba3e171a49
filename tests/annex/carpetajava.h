#pragma once
// A program folder with the Java folder a PDF run works in: its work folder, the PDF folder and
// the header and footer templates, and no tools.
#include "common/testsupport.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace vvtest {

struct CarpetaJava {
    TempProgramFolder dir;
    CarpetaJava()
    {
        QDir().mkpath(dir.path() + "/java/temporals");
        QDir().mkpath(dir.path() + "/PDF");
        for (const char *f : {"xml_p_ini_codigo.xtf", "xml_p_par_codigo.xtf", "xml_p_imp_codigo.xtf", "xml_borrador.xtf"})
            QFile::copy(QStringLiteral(VV_SOURCE_DIR "/data/plain/java/") + f, dir.path() + "/java/" + f);
    }
    QString J() const { return dir.path() + "/java/"; }
    QString tmp() const { return dir.path() + "/java/temporals/"; }
    QString pdf(const QString &n) const { return dir.path() + "/PDF/" + n; }
    // A path in the program folder.
    QString en(const QString &relativa) const { return dir.path() + "/" + relativa; }
    // Everything in the work folder, the runs' own (hidden) folders included.
    QStringList temporales() const
    {
        return QDir(tmp()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
};

} // namespace vvtest
