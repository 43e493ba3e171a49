#pragma once
// Helpers shared by the PDF library tests: read and write documents in memory, capture the
// library's failure text, and run the outside tools we check our output with.
#include "annex/pdf/libpdf.h"
#include "annex/pdf/pdf.h"
#include "annex/pdf/sempdf.h"
#include "annex/pdf/utilpdf.h"
#include "common/testsupport.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <functional>
#include <optional>

namespace pdftest {

inline std::unique_ptr<vv::pdf::TPDF> leer(QByteArray bytes, int modo = 0)
{
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    return vv::pdf::TSemPDF::obtenerPDFStream(b, modo);
}

template <class T> QByteArray escribir(const T &objeto)
{
    QByteArray r;
    QBuffer b(&r);
    b.open(QIODevice::WriteOnly);
    vv::pdf::TSalidaPDF s(&b);
    objeto.imprimir(s);
    s.vaciar();
    return r;
}

// The text of the failure the call raises; empty when it raises nothing.
inline QString fallo(const std::function<void()> &f)
{
    try {
        f();
    } catch (const VvError &e) {
        return e.text();
    }
    return {};
}

inline QByteArray fixture(const QString &nombre)
{
    QFile f(vvtest::dataPath(QStringLiteral("pdf/") + nombre));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A classic-xref PDF of these object bodies, numbered from 1, with object 1 as the catalog.
inline QByteArray construir(const QList<QByteArray> &objetos, const QByteArray &trailerExtra = {})
{
    QByteArray out("%PDF-1.4\n");
    QList<qsizetype> desplazamientos;
    for (qsizetype i = 0; i < objetos.size(); ++i) {
        desplazamientos.append(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(objetos.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype d : desplazamientos)
        out += QByteArray::number(d).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objetos.size() + 1) + " /Root 1 0 R" + trailerExtra
           + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// The smallest document the library accepts, with one more object (number 4) to test.
inline QByteArray conObjeto(const QByteArray &cuerpo)
{
    return construir({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>", cuerpo});
}

struct Salida {
    int codigo;
    QByteArray out;
    QByteArray err;
};

// Runs an outside tool; nothing when it is not installed or still runs after `msMaximo`, a guard
// against a hang that a sanitized build on a loaded machine stays far from.
inline std::optional<Salida> ejecutar(const QString &programa, const QStringList &args, int msMaximo = 600000)
{
    if (QStandardPaths::findExecutable(programa).isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(programa, args);
    if (!p.waitForFinished(msMaximo))
        return std::nullopt;
    return Salida{p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// The folder of the files tests/data/pdf/regresion.py writes, made once into the build folder
// under a lock (CTest runs the cases in processes of their own, several at a time) and made
// again when the script changes; empty when they could not be made.
inline QString ficherosRegresion()
{
    const QString dir = QStringLiteral(VV_BUILD_DIR "/pdf_regresion");
    const QString guion = vvtest::dataPath("pdf/regresion.py");
    const QByteArray sello = QByteArray::number(QFileInfo(guion).lastModified().toMSecsSinceEpoch()) + ' '
                             + QByteArray::number(QFileInfo(guion).size());
    QLockFile cerrojo(dir + QStringLiteral(".lock"));
    cerrojo.setStaleLockTime(0);
    cerrojo.lock();
    QFile hecho(dir + QStringLiteral("/hecho"));
    if (hecho.open(QIODevice::ReadOnly) && hecho.readAll() == sello)
        return dir;
    hecho.close();
    QDir(dir).removeRecursively();
    // A few seconds on an idle machine; a loaded one may take much longer.
    auto r = ejecutar(QStringLiteral("python3"), {guion, dir}, 280000);
    return r && r->codigo == 0 && hecho.open(QIODevice::WriteOnly) && hecho.write(sello) > 0 ? dir : QString();
}

// Page trees that hold themselves, named by their shape: the root its own kid (alone, and after
// a page), two nodes that hold each other, a node deep in the tree that holds one above it, and
// the root held by a node written inline among its kids.
inline QList<std::pair<const char *, QByteArray>> arbolesQueSeContienen()
{
    const QByteArray catalogo = "<< /Type /Catalog /Pages 2 0 R >>";
    const QByteArray pagina = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>";
    return {
        {"its own kid", construir({catalogo, "<< /Type /Pages /Kids [2 0 R] /Count 1 >>"})},
        {"its own kid after a page", construir({catalogo, "<< /Type /Pages /Kids [3 0 R 2 0 R] /Count 2 >>", pagina})},
        {"two nodes holding each other",
         construir({catalogo, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                    "<< /Type /Pages /Parent 2 0 R /Kids [2 0 R] /Count 1 >>"})},
        {"a deep node holding one above it",
         construir({catalogo, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>", pagina,
                    "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R] /Count 1 >>",
                    "<< /Type /Pages /Parent 4 0 R /Kids [6 0 R] /Count 1 >>",
                    "<< /Type /Pages /Parent 5 0 R /Kids [4 0 R] /Count 1 >>"})},
        {"an inline node holding the root",
         construir({catalogo, "<< /Type /Pages /Kids [3 0 R << /Type /Pages /Kids [2 0 R] /Count 1 >>] /Count 2 >>",
                    pagina})},
    };
}

// A page tree whose one page lies `niveles` levels below the root (the root is level 0), each
// node an object of its own.
inline QByteArray arbolDeNiveles(int niveles)
{
    QList<QByteArray> objetos{"<< /Type /Catalog /Pages 2 0 R >>"};
    for (int n = 2; n < niveles + 2; ++n) {
        const QByteArray padre = n > 2 ? " /Parent " + QByteArray::number(n - 1) + " 0 R" : QByteArray();
        objetos << "<< /Type /Pages" + padre + " /Kids [" + QByteArray::number(n + 1) + " 0 R] /Count 1 >>";
    }
    objetos << "<< /Type /Page /Parent " + QByteArray::number(niveles + 1) + " 0 R /MediaBox [0 0 612 792] >>";
    return construir(objetos);
}

} // namespace pdftest
