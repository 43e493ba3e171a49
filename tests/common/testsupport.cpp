/*
 * Implements the shared test helpers. Two classes install a fresh temporary folder for an object's
 * lifetime, one as the program folder and one as TMPDIR. A scan reports marker texts found in the
 * clear in files, and stable case names are built for parameterised tests.
 */
#include "tests/common/testsupport.h"

#include "core/programfolder.h"

#include "core/cp1252.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <stdexcept>

namespace vvtest {

TempTemporaryFolder::TempTemporaryFolder()
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    // Unset and set-to-empty are told apart here, so the destructor can unset the variable or
    // restore the old value.
    had_ = qEnvironmentVariableIsSet("TMPDIR");
    previous_ = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(dir_.path()));
}

TempTemporaryFolder::~TempTemporaryFolder()
{
    if (had_)
        qputenv("TMPDIR", previous_);
    else
        qunsetenv("TMPDIR");
}

QStringList marcasEnClaro(const QStringList &carpetas, const QStringList &marcas)
{
    // Cleaned so that it compares equal to the cleaned paths the iterator yields.
    const QString programa = QDir::cleanPath(vv::programFolder());
    QList<QPair<QString, QList<QByteArray>>> formas;
    for (const QString &m : marcas) {
        // size() counts UTF-16 units, so two bytes each, in the host's byte order.
        QByteArray utf16(reinterpret_cast<const char *>(m.utf16()), m.size() * 2);
        formas.append({m, {vv::cp1252::encode(m), m.toUtf8(), utf16}});
    }
    QStringList out;
    for (const QString &carpeta : carpetas) {
        QDirIterator it(carpeta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QString ruta = QDir::cleanPath(it.filePath());
            // This file's content is not scanned; only its group and other read bits are checked.
            if (ruta == programa + QStringLiteral("/xml_envio.xml")) {
                if (it.fileInfo().permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther))
                    out << ruta + QStringLiteral(": readable by others");
                continue;
            }
            if (ruta.startsWith(programa + QStringLiteral("/PDF/")) && ruta.endsWith(QStringLiteral(".pdf")))
                continue;
            QFile f(ruta);
            // A file that cannot be opened is skipped without a report.
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = f.readAll();
            // any_of gives one line per marker and file, however many of its three encodings
            // match.
            for (const auto &[marca, bs] : formas)
                if (std::any_of(bs.begin(), bs.end(), [&](const QByteArray &b) { return bytes.contains(b); }))
                    out << ruta + QStringLiteral(": ") + marca;
        }
    }
    return out;
}

std::string nombreCaso(size_t indice, const QString &texto)
{
    std::string out = std::to_string(indice);
    const auto alnum = [](ushort u) { return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'); };
    // For example, (3, ".") gives "3_u2E" and (3, "") gives "3_buit". The 40 check comes before
    // each code, so the result may run a few characters past it.
    if (std::none_of(texto.begin(), texto.end(), [&](QChar c) { return alnum(c.unicode()); })) {
        // Nothing readable: spell the characters by their codes ("." is u2E).
        out += texto.isEmpty() ? "_buit" : "_";
        for (QChar c : texto)
            if (out.size() < 40)
                out += 'u' + QString::number(c.unicode(), 16).toUpper().toStdString();
        return out;
    }
    bool separado = false;
    for (QChar c : texto) {
        const ushort u = c.unicode();
        const bool alnum = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
        if (!alnum) {
            separado = true;
            continue;
        }
        if (out.size() >= 40)
            break;
        // The first kept character always follows the index with "_". After that, each run of
        // other characters becomes a single "_". For example, (3, "..a b") gives "3_a_b".
        if (separado || out.size() == std::to_string(indice).size())
            out.push_back('_');
        separado = false;
        out.push_back(char(u));
    }
    return out;
}

TempProgramFolder::TempProgramFolder()
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary program folder");
    // The destructor clears the program folder rather than restoring an earlier one.
    vv::setProgramFolder(dir_.path());
}

TempProgramFolder::~TempProgramFolder() { vv::setProgramFolder({}); }

QString TempProgramFolder::file(const QString &relative) const
{
    const QString p = QDir(dir_.path()).filePath(relative);
    // Parent folders are made as a side effect. read() does not go through here, so reading never
    // creates folders.
    QDir().mkpath(QFileInfo(p).absolutePath());
    return p;
}

void TempProgramFolder::write(const QString &relative, const QByteArray &bytes) const
{
    QFile f(file(relative));
    // A short write counts as a failure too.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
}

QByteArray TempProgramFolder::read(const QString &relative) const
{
    QFile f(QDir(dir_.path()).filePath(relative));
    // A missing file reads as empty, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString dataPath(const QString &relative)
{
#ifdef VV_TEST_DATA
    // VV_TEST_DATA is fixed at build time; without it the path stays relative to the working
    // folder.
    return QDir(QStringLiteral(VV_TEST_DATA)).filePath(relative);
#else
    return relative;
#endif
}

} // namespace vvtest
