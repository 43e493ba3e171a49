// Every create, rename and delete of a file, and every open of one for writing, goes through the
// file module (core/carpeta.h and the files it is made of), which works from an opened folder and
// never through a link. This reads the sources and names each call that reaches a file by path
// anywhere else, so that the next writer or deleter cannot miss the rule.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString kRaiz = QStringLiteral(VV_SOURCE_DIR);

// The module: the only files that may touch a file by path.
const QSet<QString> kModulo = {
    QStringLiteral("core/carpeta.cpp"),         QStringLiteral("core/carpeta.h"),
    QStringLiteral("core/descriptor.h"),        QStringLiteral("core/atomicfile.cpp"),
    QStringLiteral("core/atomicfile.h"),        QStringLiteral("core/bloqueodocumento.cpp"),
    QStringLiteral("core/bloqueodocumento.h"),  QStringLiteral("core/fileutil.cpp"),
    QStringLiteral("core/fileutil.h"),
    // The Java tools' own: the one place where they write, rename and delete their files.
    QStringLiteral("tools/java/src/zenda/conversores/paginacionpdf/Salida.java"),
};

// Still to be moved onto the module, with the annex tools' own files (the work of another branch
// under way): each is taken off this list as it is moved. A file listed here that no longer
// breaks the rule fails too, so that the list only shrinks.
const QSet<QString> kPendientes = {};

// Calls that create, rename or delete a file or folder by path, or open one by path to write.
const QRegularExpression &llamadaCpp()
{
    static const QRegularExpression re(QStringLiteral(
        R"(QFile::(remove|rename|copy|link|resize)\s*\()"
        R"(|\.(remove|rename|copy|link|resize)\s*\(\s*\))"
        R"(|\.rename\s*\()"
        R"(|\.(removeRecursively|rmdir|rmpath|mkdir|mkpath)\s*\()"
        R"(|QDir\s*\([^;]*\)\s*\.remove\s*\()"
        R"(|QDir::remove)"
        R"(|(?<![\w.>:])(::)?(unlink|unlinkat|rename|renameat|renameat2|rmdir|mkdir|mkdirat|remove|creat|truncate|symlink|symlinkat|link|linkat|mkfifo|mknod)\s*\()"
        R"(|filesystem::(remove|remove_all|rename|copy|copy_file|create_directory|create_directories|create_symlink|resize_file))"
        R"(|\bQSaveFile\b|\bQTemporaryFile\b|\bQTemporaryDir\b|\bQLockFile\b|\bofstream\b|(?<!i)\bfstream\b)"
        R"(|\bfopen\s*\([^;]*"[^"]*[wa+])"
        R"(|\.open\s*\(\s*(QIODevice|QFile|QFileDevice)::[^;]*(WriteOnly|ReadWrite|Append|Truncate|NewOnly))"
        R"(|\bopen(at)?\s*\([^;]*O_(CREAT|WRONLY|RDWR|TRUNC|APPEND))"));
    return re;
}

const QRegularExpression &llamadaJava()
{
    static const QRegularExpression re(QStringLiteral(
        R"(\.delete\s*\(\s*\)|\.renameTo\s*\(|\.mkdirs?\s*\(\s*\)|new\s+(FileOutputStream|FileWriter|PrintWriter)\s*\()"
        R"(|new\s+RandomAccessFile\s*\([^;]*"rw|Files\.(delete|deleteIfExists|move|copy|write|writeString|newOutputStream|newBufferedWriter|createFile|createDirector))"));
    return re;
}

// The text without its comments, line by line (a string holding "//" loses the rest of its line,
// which only hides, never adds).
QStringList sinComentarios(const QString &texto)
{
    QString limpio = texto;
    limpio.replace(QRegularExpression(QStringLiteral(R"(/\*.*?\*/)"), QRegularExpression::DotMatchesEverythingOption),
                   QString());
    QStringList lineas = limpio.split(QLatin1Char('\n'));
    static const QRegularExpression comentario(QStringLiteral(R"(//.*$)"));
    for (QString &l : lineas)
        l.remove(comentario);
    return lineas;
}

// `file:line: text` of each call that breaks the rule in `relativa`.
QStringList llamadasEn(const QString &relativa)
{
    QFile f(kRaiz + QLatin1Char('/') + relativa);
    if (!f.open(QIODevice::ReadOnly))
        return {relativa + QStringLiteral(": cannot be read")};
    const QString texto = QString::fromUtf8(f.readAll());
    const QRegularExpression &re = relativa.endsWith(QLatin1String(".java")) ? llamadaJava() : llamadaCpp();
    // A buffer in memory is opened to write too; it is no file.
    static const QRegularExpression buffer(QStringLiteral(R"(\bQBuffer\s+\*?(\w+))"));
    QSet<QString> buffers;
    for (auto it = buffer.globalMatch(texto); it.hasNext();)
        buffers.insert(it.next().captured(1));
    static const QRegularExpression receptor(QStringLiteral(R"((\w+)(\.|->)open\s*\()"));
    QStringList out;
    const QStringList lineas = sinComentarios(texto);
    for (int i = 0; i < lineas.size(); ++i) {
        const QRegularExpressionMatch m = re.match(lineas[i]);
        if (!m.hasMatch())
            continue;
        if (const auto r = receptor.match(lineas[i]); r.hasMatch() && buffers.contains(r.captured(1)))
            continue;
        out << QStringLiteral("%1:%2: %3").arg(relativa).arg(i + 1).arg(lineas[i].trimmed());
    }
    return out;
}

QStringList fuentes()
{
    QStringList out;
    for (const char *carpeta : {"core", "shell", "form", "dialogs", "export", "annex", "submission", "tools", "app"}) {
        QDirIterator it(kRaiz + QLatin1Char('/') + QLatin1String(carpeta), {"*.cpp", "*.h", "*.java"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next().mid(kRaiz.size() + 1);
    }
    out.sort();
    return out;
}

TEST(UnSoloCaminoTest, NoFileIsCreatedRenamedOrDeletedByPathOutsideTheModule)
{
    const QStringList todas = fuentes();
    ASSERT_TRUE(todas.contains(QStringLiteral("core/carpeta.cpp"))) << "the sources were not found";
    QStringList fuera;
    for (const QString &f : todas)
        if (!kModulo.contains(f) && !kPendientes.contains(f))
            fuera << llamadasEn(f);
    EXPECT_EQ(fuera, QStringList());
}

TEST(UnSoloCaminoTest, EveryPendingFileStillNeedsMoving)
{
    for (const QString &f : kPendientes)
        EXPECT_FALSE(llamadasEn(f).isEmpty()) << f.toStdString() << " keeps the rule now: take it off the list";
}

// The scan itself: each kind of call it must see, and what it must let be.
TEST(UnSoloCaminoTest, TheScanSeesEachKindOfCall)
{
    const QStringList vistas = {
        "QFile::remove(ruta);", "f.remove();", "QFile::rename(a, b);", "f.rename(b);", "QDir(c).removeRecursively();",
        "QDir().mkpath(c);", "dir.rmdir(x);", "QDir(c).remove(n);", "::unlink(n);", "unlink(n);", "::rename(a, b);",
        "std::filesystem::remove_all(p);", "QFile::copy(a, b);", "QSaveFile s(p);", "std::ofstream o(p);",
        "FILE *f = fopen(p, \"wb\");", "f.open(QIODevice::WriteOnly);", "f.open(QIODevice::ReadOnly | QIODevice::Append);",
        "::open(p, O_WRONLY | O_CREAT, 0600);", "::openat(d, n, O_RDWR);", "::mkdir(p, 0777);", "QTemporaryDir t;",
    };
    for (const QString &l : vistas)
        EXPECT_TRUE(llamadaCpp().match(l).hasMatch()) << l.toStdString();
    const QStringList dejadas = {
        "carpeta.borrar(n);", "c.renombrar(a, b);", "f.open(QIODevice::ReadOnly);", "lista.removeAt(0);",
        "texto.remove(QLatin1Char('x'));", "std::remove(v.begin(), v.end(), 0);", "::open(p, O_RDONLY);",
        "archivo.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);", "std::ifstream i(p);",
    };
    for (const QString &l : dejadas)
        EXPECT_FALSE(llamadaCpp().match(l).hasMatch()) << l.toStdString();
    for (const char *l : {"f.delete();", "tmp.renameTo(out);", "new FileOutputStream(f)", "Files.move(a, b)"})
        EXPECT_TRUE(llamadaJava().match(QString::fromUtf8(l)).hasMatch()) << l;
}

} // namespace
