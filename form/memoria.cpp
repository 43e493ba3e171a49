#include "form/memoria.h"

#include "core/atomicfile.h"
#include "core/fileutil.h"
#include "core/memoria.h"
#include "core/processrunner.h"
#include "core/programfolder.h"
#include "core/utf8.h"
#include "core/vverror.h"
#include "form/carpetadocumento.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace vv::form {

namespace {

ComprobadorPDF *&instalado()
{
    static ComprobadorPDF *c = nullptr;
    return c;
}


QChar vocalPlana(QChar c)
{
    static const QString conAcento = u("àáäèéëìíïòóöùúüÀÁÄÈÉËÌÍÏÒÓÖÙÚÜ");
    static const QString planas = QStringLiteral("aaaeeeiiiooouuuAAAEEEIIIOOOUUU");
    const qsizetype i = conAcento.indexOf(c);
    return i < 0 ? QChar() : planas.at(i);
}

// The first line with text of a small text file; empty when there is none.
QString primeraLinea(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &linea : f.read(4096).split('\n'))
        if (const QString t = QString::fromUtf8(linea).trimmed(); !t.isEmpty())
            return t;
    return {};
}

} // namespace

QString TextoDefecto(DefectoPDF d)
{
    switch (d) {
    case DefectoPDF::Vacio: return u("El fitxer és buit.");
    case DefectoPDF::SinCabecera: return u("El fitxer no és un document PDF: no comença com un PDF.");
    case DefectoPDF::Cortado: return u("El fitxer PDF està tallat: li falta el final del document.");
    case DefectoPDF::Cifrado:
        return u("El document PDF està xifrat. Deseu-lo sense contrasenya ni restriccions i torneu-ho a provar.");
    case DefectoPDF::ArbolCiclico: return u("L'arbre de pàgines es conté a si mateix.");
    case DefectoPDF::ArbolProfundo: return u("L'arbre de pàgines té més de %1 nivells.").arg(kMaxNivelesPaginas);
    case DefectoPDF::MuyGrande: return u("El document PDF és massa gran per examinar-lo.");
    case DefectoPDF::Malmes: break;
    }
    return u("El document PDF està malmès i no es pot llegir.");
}

QString MotivoMostrado(const QString &texto)
{
    for (const DefectoPDF d : {DefectoPDF::Vacio, DefectoPDF::SinCabecera, DefectoPDF::Cortado, DefectoPDF::Cifrado,
                               DefectoPDF::ArbolCiclico, DefectoPDF::ArbolProfundo, DefectoPDF::MuyGrande})
        if (texto == TextoDefecto(d))
            return texto;
    return TextoDefecto(DefectoPDF::Malmes);
}

ComprobadorPDF &comprobadorPDF()
{
    if (!instalado())
        throw VvError(QStringLiteral("No hi ha cap comprovador de fitxers PDF instal·lat."));
    return *instalado();
}

ComprobadorPDF *setComprobadorPDF(ComprobadorPDF *c)
{
    ComprobadorPDF *anterior = instalado();
    instalado() = c;
    return anterior;
}

bool EsNombrePDF(const QString &ruta)
{
    return ruta.endsWith(QLatin1String(".pdf")) || ruta.endsWith(QLatin1String(".PDF"));
}

qint64 TamanoFichero(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return f.size();
}

QString NombrePlano(const QString &nombreFichero)
{
    const QString base = nombreFichero.left(nombreFichero.size() - 4);
    QString plano;
    for (const QChar c : base) {
        const char16_t x = c.unicode();
        if ((x >= u'a' && x <= u'z') || (x >= u'A' && x <= u'Z') || (x >= u'0' && x <= u'9'))
            plano += c;
        else if (const QChar v = vocalPlana(c); !v.isNull())
            plano += v;
    }
    return plano + nombreFichero.right(4);
}

QString OpcionMemoria(double memoriaKB)
{
    if (memoriaKB <= 0)
        return QStringLiteral("-Xmx64M");
    const long long megas = static_cast<long long>(memoriaKB / 1024);
    if (megas < 384)
        return QStringLiteral("-Xmx%1M").arg(megas);
    return QStringLiteral("-Xmx384M");
}

QStringList ArgumentosAdjuntador(const QString &carpetaJava, const QString &opcionMemoria, const QString &respuesta,
                                 const QString &elegido, const QString &copia)
{
    const QStringList claseRuta = {QStringLiteral("."), QStringLiteral("itextpdf-5.1.3.jar"),
                                   QStringLiteral("itext-xtra-5.1.3.jar"), QStringLiteral("Adjuntador2.jar"),
                                   carpetaJava + QStringLiteral("/*")};
    return {opcionMemoria, QStringLiteral("-cp"), claseRuta.join(QDir::listSeparator()),
            QStringLiteral("com/zazire/adjuntador/Main"), respuesta, elegido, copia};
}

QString FicheroAdjunto(const QString &carpetaDocumento, const QString &nombre)
{
    // A stored name with folders (absolute, or climbing with "..") still names a file of the
    // document's folder, never one elsewhere.
    const QString ruta = FicheroEnCarpeta(carpetaDocumento, nombre);
    return !ruta.isEmpty() && QFileInfo(ruta).isFile() ? ruta : QString();
}

ResultadoAdjuntar AdjuntarMemoria(const QString &elegido, const QString &carpetaDocumento, const QString &java)
{
    QDir().mkpath(carpetaDocumento);
    if (!EsNombrePDF(elegido))
        return {{}, u("El fitxer que desitja adjuntar no és un fitxer PDF.")};
    // Judged before anything opens it: a named pipe would hold the program in open() for good.
    // A file that cannot be opened at all is left to the size check, which says so.
    try {
        abrirFicheroNormal(elegido);
    } catch (const FicheroNoNormal &e) {
        return {{}, e.text()};
    } catch (const VvError &) {
    }
    const qint64 tamano = TamanoFichero(elegido);
    if (tamano < 0)
        return {{}, u("El nom del fitxer conté caràcters especials, reanomeneu el nom del fitxer que no contingui ni "
                      "caràcters especials ni accents.")};
    if (tamano > kTamanoMaximoMemoria)
        return {{}, u("El fitxer adjuntat és més gran de 15 Mb.")};
    const QString nombre = QFileInfo(elegido).fileName();
    const QString plano = NombrePlano(nombre);
    const QString destino = QDir(carpetaDocumento).filePath(plano);
    if (QFileInfo::exists(destino))
        return {{}, u("El fitxer ja existeix a la carpeta de l'aplicació.")};

    {
        // The tool's work files: a private folder, removed with everything in it.
        QTemporaryDir trabajo;
        if (!trabajo.isValid())
            return {{}, u("No s'ha pogut afegir el fitxer.")};
        const QString copia = trabajo.filePath(QStringLiteral("pdf_") + nombre);
        const QString respuesta = trabajo.filePath(QStringLiteral("tmp_") + nombre);
        const QString motivo = respuesta + QStringLiteral(".txt");
        QFile::copy(elegido, copia);
        ProcessRequest peticion;
        peticion.program = java;
        peticion.workingFolder = programPath(QStringLiteral("java"));
        peticion.arguments = ArgumentosAdjuntador(peticion.workingFolder, OpcionMemoria(MemoriaFisicaKB()), respuesta,
                                                  elegido, copia);
        peticion.timeoutMs = kLimiteAdjuntadorMs;
        try {
            processRunner().run(peticion);
        } catch (const TiempoAgotado &) {
            // Stopped: its answer, if any, is not taken.
            QFile::remove(respuesta);
            QFile::remove(motivo);
        } catch (const VvError &e) {
            return {{}, e.text()};
        }
        // A refusal with the tool's reason is final: that the library reads the file does not make
        // it fit for the annex. Only when the tool gave no answer (it did not finish, or left an
        // empty one) does the library decide alone.
        QString porque;
        if (QFileInfo::exists(motivo))
            porque = MotivoMostrado(primeraLinea(motivo));
        else if (TamanoFichero(respuesta) <= 0 && !comprobadorPDF().EsPDFValido(elegido, porque))
            porque = MotivoMostrado(porque);
        if (!porque.isEmpty())
            return {{}, u("El fitxer PDF seleccionat no és vàlid") + QLatin1Char('\n') + porque};
    }

    if (!QFile::copy(elegido, destino)) {
        QFile::remove(destino);
        return {{}, u("No s'ha pogut afegir el fitxer.")};
    }
    return {plano, {}};
}

} // namespace vv::form
