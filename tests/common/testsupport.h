#pragma once
// Shared test helpers: readable QString output and a fresh temporary program folder.
#include "core/vverror.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <ostream>
#include <string>
#include <type_traits>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray &b, std::ostream *os) { *os << "bytes(" << b.toHex().toStdString() << ")"; }

namespace vvtest {

// A fresh, empty program folder for the lifetime of the object, installed as the program folder.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString &relative) const; // path inside, folders created as needed
    void write(const QString &relative, const QByteArray &bytes) const;
    QByteArray read(const QString &relative) const;

private:
    QTemporaryDir dir_;
};

// A fresh, empty temporary folder (TMPDIR) for the lifetime of the object, so that a test can
// look at everything the program left there.
class TempTemporaryFolder {
public:
    TempTemporaryFolder();
    ~TempTemporaryFolder();
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool had_ = false;
};

// Where one of `marcas` lies in the clear (as Windows-1252, UTF-8 or UTF-16 bytes) in a file
// under `carpetas`, as "<file>: <marca>". The specified plain outputs are left out: PDFs in the
// program folder's "PDF/" and its "xml_envio.xml"; the latter is reported when others than its
// owner may read it.
QStringList marcasEnClaro(const QStringList &carpetas, const QStringList &marcas);

// The text of the VvError that `f` raises, or "<no error>" when it raises none.
inline QString textoDelFallo(const std::function<void()> &f)
{
    try {
        f();
    } catch (const VvError &e) {
        return e.text();
    }
    return QStringLiteral("<no error>");
}

// Source of test data files (tests/data/...).
QString dataPath(const QString &relative);

// The name of a value-parameterised case: its index, then `texto` with every run of characters
// other than ASCII letters and digits made one "_" (a text without letters or digits is spelled
// by its character codes; at most about 40 characters). Readable, and the same from run to run,
// as CTest needs it to be.
std::string nombreCaso(size_t indice, const QString &texto);
inline std::string nombreCaso(size_t indice, const char *texto) { return nombreCaso(indice, QString::fromUtf8(texto)); }
inline std::string nombreCaso(size_t indice, long long numero) { return nombreCaso(indice, QString::number(numero)); }

// Name generator for parameters that are themselves a text or a number.
struct PorValor {
    template <class Info>
    std::string operator()(const Info &info) const
    {
        if constexpr (std::is_arithmetic_v<std::decay_t<decltype(info.param)>>)
            return nombreCaso(info.index, static_cast<long long>(info.param));
        else
            return nombreCaso(info.index, info.param);
    }
};

} // namespace vvtest
