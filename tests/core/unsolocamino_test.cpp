// Every create, rename and delete of a file, and every open of one for writing, goes through the
// file module (core/carpeta.h and the files it is made of), which works from an opened folder and
// never through a link. This reads every source file of the tree and names each call that could
// create, write, rename or delete a file by path anywhere else, so that the next writer or deleter
// cannot miss the rule.
//
// The scan works by what is allowed: every call whose name has the stem of a file operation
// (remove, rename, copy, link, open, mkdir, trash, truncate, resize...), every type that writes a
// file by itself, and every string that names a shell command of files is a finding, unless it
// has one of the shapes listed below as touching no file by path, each with its reason. A new
// kind of call is then caught until someone says why it is harmless.
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>
#include <vector>

namespace vvtest_unsolocamino {

const QString kRaiz = QStringLiteral(VV_SOURCE_DIR);

// ---- What may touch a file by path, and why ----

struct Excepcion {
    const char *ruta;
    const char *porque;
};

// The module: the only files that may touch a file by path. One line per file.
const Excepcion kModulo[] = {
    {"core/carpeta.cpp", "the module"},
    {"core/carpeta.h", "the module"},
    {"core/descriptor.h", "the module: closes what it opened"},
    {"core/atomicfile.cpp", "the module: atomic writes, the primitives of opening"},
    {"core/atomicfile.h", "the module"},
    {"core/bloqueodocumento.cpp", "the module: the document's lock file"},
    {"core/bloqueodocumento.h", "the module"},
    {"core/fileutil.cpp", "the module"},
    {"core/fileutil.h", "the module"},
    {"tools/java/src/zenda/conversores/paginacionpdf/Salida.java",
     "the Java tools' one place where they write, rename and delete their files"},
};

// Top-level folders not scanned. The build folders (those holding a CMakeCache.txt) and hidden
// folders are passed over as well: generated code and tools' state, not the program's sources.
const Excepcion kCarpetasFuera[] = {
    {"tests", "the suites build their fixtures and plant hostile files on purpose, in temporary "
              "folders of their own"},
    {"bench", "the benchmarks lay out their fixtures in temporary folders of their own, as the suites do"},
    {"fuzz", "the fuzz targets are test harnesses: they put each input in a temporary folder of their "
             "own before the code under test reads it"},
};

// ---- The text of a source ----

// A source with its comments blanked (newlines kept), and a mask of the same length where the
// contents of every string and character literal are blanked too, so that brackets and commas
// inside a literal are not taken for code. Offsets are those of the file.
struct Texto {
    QString codigo;
    QString mascara;
};

Texto leerFuente(const QString &contenido)
{
    Texto t{contenido, contenido};
    const qsizetype n = contenido.size();
    auto blanquear = [&](qsizetype a, qsizetype b, bool tambienCodigo) {
        for (qsizetype k = a; k < b && k < n; ++k) {
            if (contenido[k] == QLatin1Char('\n'))
                continue;
            t.mascara[k] = QLatin1Char(' ');
            if (tambienCodigo)
                t.codigo[k] = QLatin1Char(' ');
        }
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = contenido[i];
        const QChar d = i + 1 < n ? contenido[i + 1] : QChar();
        if (c == QLatin1Char('/') && d == QLatin1Char('/')) {
            const qsizetype fin = contenido.indexOf(QLatin1Char('\n'), i);
            const qsizetype e = fin < 0 ? n : fin;
            blanquear(i, e, true);
            i = e;
        } else if (c == QLatin1Char('/') && d == QLatin1Char('*')) {
            const qsizetype fin = contenido.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype e = fin < 0 ? n : fin + 2;
            blanquear(i, e, true);
            i = e;
        } else if (c == QLatin1Char('R') && d == QLatin1Char('"') && (i == 0 || !contenido[i - 1].isLetterOrNumber())) {
            // A raw string: R"delim( ... )delim"
            const qsizetype abre = contenido.indexOf(QLatin1Char('('), i + 2);
            if (abre < 0) {
                ++i;
                continue;
            }
            const QString cierre = QLatin1Char(')') + contenido.mid(i + 2, abre - i - 2) + QLatin1Char('"');
            const qsizetype fin = contenido.indexOf(cierre, abre);
            const qsizetype e = fin < 0 ? n : fin + cierre.size();
            blanquear(abre + 1, e - cierre.size(), false);
            i = e;
        } else if (c == QLatin1Char('"') || (c == QLatin1Char('\'') && !(i > 0 && contenido[i - 1].isDigit()))) {
            // A literal; a quote between digits is a digit separator (1'000).
            qsizetype k = i + 1;
            while (k < n && contenido[k] != c && contenido[k] != QLatin1Char('\n'))
                k += contenido[k] == QLatin1Char('\\') ? 2 : 1;
            blanquear(i + 1, k, false);
            i = k + 1;
        } else {
            ++i;
        }
    }
    // Preprocessor lines name headers, not calls.
    static const QRegularExpression directiva(QStringLiteral(R"(^[ \t]*#[^\n]*)"),
                                              QRegularExpression::MultilineOption);
    for (auto it = directiva.globalMatch(t.mascara); it.hasNext();) {
        const auto m = it.next();
        blanquear(m.capturedStart(), m.capturedEnd(), true);
    }
    return t;
}

// The offset just past the bracket that closes the one at `abre` (in the mask); -1 when none.
qsizetype cierreDe(const QString &mascara, qsizetype abre)
{
    int hondo = 0;
    for (qsizetype k = abre; k < mascara.size(); ++k) {
        const QChar c = mascara[k];
        if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{'))
            ++hondo;
        else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}'))
            if (--hondo == 0)
                return k + 1;
    }
    return -1;
}

QString plano(const QString &s) { return s.simplified(); }

// ---- A call and the shapes that are let be ----

struct Llamada {
    QString receptor; // what comes before the name: "QFile::", "f.", "texto.trimmed().", "::", ""
    QString nombre;
    QStringList argumentos; // each with its whitespace collapsed
    bool nuevo = false;     // Java: a `new` of the name
};

// The last name of the receptor ("m_rows" of "this->m_rows.", "texto" of "texto.trimmed().").
QString ultimoNombre(const QString &receptor)
{
    static const QRegularExpression re(QStringLiteral(R"((\w+)\s*(\.|->)$)"));
    const auto m = re.match(receptor);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Whether `nombre` is declared in `texto` as a text, a container or a widget: its remove, resize
// and the like work in memory.
bool declaradoEnMemoria(const QString &texto, const QString &nombre)
{
    if (nombre.isEmpty())
        return false;
    static const QString tipos = QStringLiteral(
        R"((?:QString|QByteArray|QStringList|QList|QVector|QSet|QHash|QMap|QMultiHash|QMultiMap|QVarLengthArray)"
        R"(|std::(?:vector|map|set|unordered_map|unordered_set|deque|list|string|u16string|basic_string)|std::array)"
        R"(|Map|Set|List|HashMap|HashSet|TreeMap|TreeSet|ArrayList|LinkedList|LinkedHashMap|ArrayDeque|Deque|Queue)"
        R"(|StringBuilder|QWidget|QDialog|QMainWindow|QMdiSubWindow|QFrame|QScrollArea))");
    const QRegularExpression re(QStringLiteral(R"(\b%1\b(?:\s*<[^;{}()]*>)?\s*[&*]?\s*(?:const\s+)?%2\s*[;=({,)\[])")
                                    .arg(tipos, QRegularExpression::escape(nombre)));
    return re.match(texto).hasMatch();
}

// Whether the receptor was declared a QBuffer (opened to write, it is memory).
bool esBuffer(const QString &texto, const QString &nombre)
{
    if (nombre.isEmpty())
        return false;
    const QRegularExpression re(
        QStringLiteral(R"(\bQBuffer\s*[&*]?\s*%1\b)").arg(QRegularExpression::escape(nombre)));
    return re.match(texto).hasMatch();
}

// The open modes that only read.
bool soloLectura(const QString &modo)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^(QIODevice(Base)?::|QFile::|QFileDevice::)ReadOnly(\s*\|\s*(QIODevice(Base)?::|QFile::|QFileDevice::)(Text|Unbuffered))*$)"));
    return re.match(modo).hasMatch();
}
bool banderasSoloLectura(const QString &flags)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^O_RDONLY(\s*\|\s*O_(CLOEXEC|NOFOLLOW|NONBLOCK|DIRECTORY|NOCTTY|PATH|LARGEFILE|NOATIME))*$)"));
    return re.match(flags).hasMatch();
}

// The names of the functions the scanned sources and the module declare: a call of one of them
// is held to the rule where that function is written.
QSet<QString> &funcionesPropias()
{
    static QSet<QString> nombres;
    return nombres;
}

struct Forma {
    const char *porque;
    std::function<bool(const Llamada &, const QString &texto)> deja;
};

bool calificadoStd(const Llamada &l)
{
    return l.receptor == QLatin1String("std::") || l.receptor == QLatin1String("std::ranges::");
}

const std::vector<Forma> &formasCpp()
{
    static const std::vector<Forma> formas = {
        {"a read-only open of a file",
         [](const Llamada &l, const QString &) {
             return (l.nombre == QLatin1String("open") && l.argumentos.size() == 1 && soloLectura(l.argumentos[0]));
         }},
        {"a QFile given a descriptor the module opened (open(fd, mode, handleFlags))",
         [](const Llamada &l, const QString &) {
             return l.nombre == QLatin1String("open") && l.argumentos.size() == 3
                 && (l.receptor.endsWith(QLatin1Char('.')) || l.receptor.endsWith(QLatin1String("->")))
                 && l.argumentos[2].contains(QLatin1String("Handle"));
         }},
        {"a buffer in memory",
         [](const Llamada &l, const QString &t) {
             return l.nombre == QLatin1String("open") && esBuffer(t, ultimoNombre(l.receptor));
         }},
        {"a system open or openat that only reads",
         [](const Llamada &l, const QString &) {
             const bool libre = l.receptor.isEmpty() || l.receptor == QLatin1String("::");
             if (!libre)
                 return false;
             if (l.nombre == QLatin1String("open") && l.argumentos.size() == 2)
                 return banderasSoloLectura(l.argumentos[1]);
             if (l.nombre == QLatin1String("openat") && l.argumentos.size() == 3)
                 return banderasSoloLectura(l.argumentos[2]);
             return false;
         }},
        {"fopen to read",
         [](const Llamada &l, const QString &) {
             static const QRegularExpression lee(QStringLiteral(R"(^"r[bt]?"$)"));
             return l.nombre == QLatin1String("fopen") && l.argumentos.size() == 2 && lee.match(l.argumentos[1]).hasMatch();
         }},
        {"whether a device is open; the desktop showing a page",
         [](const Llamada &l, const QString &) {
             return l.nombre == QLatin1String("isOpen") || l.nombre == QLatin1String("openUrl");
         }},
        {"the algorithms of the standard library (iterators: memory)",
         [](const Llamada &l, const QString &) {
             static const QStringList algoritmos = {"copy", "copy_n", "copy_if", "copy_backward", "remove", "remove_if",
                                                    "remove_copy", "remove_copy_if"};
             return calificadoStd(l) && algoritmos.contains(l.nombre) && l.argumentos.size() >= 3;
         }},
        {"containers, texts and widgets remove, resize and take their own elements",
         [](const Llamada &l, const QString &) {
             static const QRegularExpression re(QStringLiteral(
                 R"(^(remove(At|All|One|First|Last|If|Row|Rows|Column|Columns|Widget|Item|Tab|EventFilter|Action|Page|Button|)"
                 R"(DockWidget|ToolBar|SubWindow|Ref|Child|Children|SelectedText)|truncateChildren|)"
                 R"(resize(Event|Section|ColumnsToContents|RowsToContents|Docks)|openFileName|openPersistentEditor|)"
                 R"(linkActivated|linkHovered|copyAvailable)$)"));
             return re.match(l.nombre).hasMatch();
         }},
        {"a span of a text or a list (position and count)",
         [](const Llamada &l, const QString &) {
             return l.nombre == QLatin1String("remove") && l.argumentos.size() == 2
                 && !l.receptor.contains(QLatin1String("::")) && !l.receptor.isEmpty();
         }},
        {"characters or a pattern taken out of a text",
         [](const Llamada &l, const QString &) {
             static const QRegularExpression re(QStringLiteral(R"re(^(QLatin1Char|QChar|QRegularExpression|u?'))re"));
             return l.nombre == QLatin1String("remove") && l.argumentos.size() == 1 && !l.receptor.isEmpty()
                 && !l.receptor.contains(QLatin1String("::")) && re.match(l.argumentos[0]).hasMatch();
         }},
        {"the result of a text function",
         [](const Llamada &l, const QString &) {
             static const QRegularExpression re(QStringLiteral(
                 R"((\.(trimmed|simplified|toLower|toUpper|mid|left|right|arg)\(.*\)|^QString::from\w+\(.*\)|^QByteArray\(.*\))\.$)"));
             return (l.nombre == QLatin1String("remove") || l.nombre == QLatin1String("resize"))
                 && re.match(l.receptor).hasMatch();
         }},
        {"a text, container or widget declared as such in this file or its header",
         [](const Llamada &l, const QString &t) {
             return (l.nombre == QLatin1String("remove") || l.nombre == QLatin1String("resize")
                     || l.nombre == QLatin1String("truncate"))
                 && declaradoEnMemoria(t, ultimoNombre(l.receptor));
         }},
        {"a window's size (width and height)",
         [](const Llamada &l, const QString &) {
             return l.nombre == QLatin1String("resize") && l.argumentos.size() == 2
                 && !l.receptor.contains(QLatin1String("::"));
         }},
        {"a descriptor's length, not a path's",
         [](const Llamada &l, const QString &) { return l.nombre == QLatin1String("ftruncate"); }},
        {"a function of the program's own, held to the rule where it is written (never a bare name of "
         "the system's: remove, open, copy...)",
         [](const Llamada &l, const QString &) {
             static const QRegularExpression desnudo(QStringLiteral(
                 R"(^(remove|rename|copy|link|unlink|symlink|mkdir|rmdir|truncate|resize|open|fopen|chmod|chown|creat)$)"));
             return !desnudo.match(l.nombre).hasMatch() && funcionesPropias().contains(l.nombre);
         }},
    };
    return formas;
}

const std::vector<Forma> &formasJava()
{
    static const std::vector<Forma> formas = {
        {"Files that only read",
         [](const Llamada &l, const QString &) {
             static const QStringList lee = {"exists", "notExists", "isDirectory", "isRegularFile", "isSymbolicLink",
                                             "isReadable", "size", "readAllBytes", "readString", "readAllLines",
                                             "newInputStream", "newBufferedReader", "getLastModifiedTime",
                                             "readAttributes", "lines", "list", "walk", "newDirectoryStream"};
             return l.receptor.endsWith(QLatin1String("Files.")) && lee.contains(l.nombre);
         }},
        {"a stream printed to the program's own output",
         [](const Llamada &l, const QString &) {
             static const QRegularExpression re(QStringLiteral(R"(^(new\s+\w+\()?System\.(out|err)\b)"));
             return l.nuevo && (l.nombre.endsWith(QLatin1String("PrintStream")) || l.nombre.endsWith(QLatin1String("PrintWriter")))
                 && !l.argumentos.isEmpty() && re.match(l.argumentos[0]).hasMatch();
         }},
        {"a writer over a stream in memory or one already open",
         [](const Llamada &l, const QString &t) {
             if (!l.nuevo || l.argumentos.isEmpty()
                 || !(l.nombre.endsWith(QLatin1String("PrintStream")) || l.nombre.endsWith(QLatin1String("PrintWriter"))))
                 return false;
             static const QRegularExpression enMemoria(QStringLiteral(R"(^new\s+(ByteArrayOutputStream|StringWriter)\b)"));
             if (enMemoria.match(l.argumentos[0]).hasMatch())
                 return true;
             const QRegularExpression declarado(
                 QStringLiteral(R"(\b(ByteArrayOutputStream|StringWriter|OutputStream|Writer)\s+%1\b)")
                     .arg(QRegularExpression::escape(l.argumentos[0])));
             return declarado.match(t).hasMatch();
         }},
        {"a RandomAccessFile opened to read",
         [](const Llamada &l, const QString &) {
             return l.nuevo && l.nombre == QLatin1String("RandomAccessFile") && l.argumentos.size() == 2
                 && l.argumentos[1] == QLatin1String("\"r\"");
         }},
        {"a container taking out one of its elements",
         [](const Llamada &l, const QString &t) {
             return l.nombre == QLatin1String("remove") && declaradoEnMemoria(t, ultimoNombre(l.receptor));
         }},
    };
    return formas;
}

// What may write, rename or delete, found by its name. C++: the name of a call; a type that
// writes by itself wherever it stands.
const QRegularExpression &nombreSensibleCpp()
{
    static const QRegularExpression re(QStringLiteral(
        R"(^((remove|rename|copy|link|unlink|symlink|mkdir|mkpath|rmdir|rmpath|truncate|resize|open|fopen|freopen|)"
        R"(chmod|chown|mkfifo|mknod|mkstemp|mkostemp|mkdtemp|tmpfile|tmpnam|setPermissions|setOutputFileName)\w*)"
        R"(|\w*(Trash|trash)\w*|creat|permissions|create_(directory|directories|symlink|hard_link|directory_symlink))$)"));
    return re;
}
const QRegularExpression &tipoSensibleCpp()
{
    static const QRegularExpression re(QStringLiteral(
        R"(\b(QSaveFile|QTemporaryFile|QTemporaryDir|QLockFile|QSettings|QImageWriter|QTextDocumentWriter|)"
        R"(QFileSystemModel|w?ofstream|w?fstream|w?filebuf|QPdfWriter)\b)"));
    return re;
}
// Java: the methods of a File that change the file system, anything of Files, the channels, and
// the types that open a file to write.
const QRegularExpression &nombreSensibleJava()
{
    static const QRegularExpression re(QStringLiteral(
        R"(^(delete|deleteOnExit|renameTo|mkdirs?|createNewFile|createTempFile|setWritable|setReadable|)"
        R"(setExecutable|setLastModified|remove|transferFrom)$)"));
    return re;
}
const QRegularExpression &tipoSensibleJava()
{
    static const QRegularExpression re(QStringLiteral(
        R"(^((java\.io\.)?(FileOutputStream|FileWriter|PrintWriter|PrintStream|RandomAccessFile)|)"
        R"((java\.util\.zip\.)?ZipFile)$)"));
    return re;
}

// A literal naming a command of files to run (by a QProcess, a shell, a runtime's exec).
const QRegularExpression &ordenDeFicheros()
{
    static const QRegularExpression re(QStringLiteral(
        R"(^((/usr)?/s?bin/)?(rm|mv|cp|ln|mkdir|rmdir|unlink|shred|truncate|install|chmod|chown|dd|tee|touch|rsync|find)(\s|$))"));
    return re;
}

// The arguments of the call whose "(" is at `abre`, split at the commas outside brackets.
QStringList argumentosDe(const Texto &t, qsizetype abre, qsizetype cierre)
{
    QStringList out;
    int hondo = 0;
    qsizetype desde = abre + 1;
    for (qsizetype k = abre + 1; k < cierre - 1; ++k) {
        const QChar c = t.mascara[k];
        if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{'))
            ++hondo;
        else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}'))
            --hondo;
        else if (c == QLatin1Char(',') && hondo == 0) {
            out << plano(t.codigo.mid(desde, k - desde));
            desde = k + 1;
        }
    }
    const QString ultimo = plano(t.codigo.mid(desde, cierre - 1 - desde));
    if (!ultimo.isEmpty() || !out.isEmpty())
        out << ultimo;
    return out;
}

// Whether the parameters say that this is the declaration of a function of that name, not a call:
// a parameter is a type and a name ("const QString &ruta", "QResizeEvent *e", "int n").
bool esDeclaracion(const Llamada &l)
{
    static const QRegularExpression parametro(QStringLiteral(
        R"(^(const\s+[\w:]+|[A-Z][\w:]*(\s*<.*>)?\s*(&&?|\*)|(int|bool|char|unsigned|long|double|qint64|qsizetype|size_t|auto)\s+\w+))"));
    return std::any_of(l.argumentos.begin(), l.argumentos.end(),
                       [](const QString &a) { return parametro.match(a).hasMatch(); });
}

int lineaDe(const QString &texto, qsizetype offset) { return int(texto.left(offset).count(QLatin1Char('\n'))) + 1; }

// `name:line: call` of each finding in the source `contenido` (named `nombre`, which says its
// language); `contexto` is where declarations are looked up (the file and its header).
QStringList hallazgos(const QString &nombre, const QString &contenido, const QString &contexto = {},
                      bool recogerDeclaraciones = false)
{
    const bool java = nombre.endsWith(QLatin1String(".java"));
    const Texto t = leerFuente(contenido);
    const QString donde = t.codigo + QLatin1Char('\n') + leerFuente(contexto).codigo;
    QStringList out;
    auto anotar = [&](qsizetype desde, qsizetype hasta) {
        out << QStringLiteral("%1:%2: %3").arg(nombre).arg(lineaDe(contenido, desde)).arg(plano(t.codigo.mid(desde, hasta - desde)));
    };

    // Calls: a chain of receivers, a name, "(".
    static const QRegularExpression llamada(QStringLiteral(
        R"((?<![\w$~])(?<nuevo>new\s+)?(?<receptor>(?:[A-Za-z_]\w*(?:\s*<[^;(){}<>]*>)?(?:\s*\((?:[^()]|\((?:[^()]|\([^()]*\))*\))*\))?\s*(?:\.|->|::)\s*)*|::\s*)(?<nombre>[A-Za-z_]\w*)\s*\()"));
    for (auto it = llamada.globalMatch(t.mascara); it.hasNext();) {
        const auto m = it.next();
        Llamada l;
        l.nuevo = !m.captured(QStringLiteral("nuevo")).isEmpty();
        l.receptor = plano(t.codigo.mid(m.capturedStart(QStringLiteral("receptor")), m.capturedLength(QStringLiteral("receptor"))))
                         .remove(QLatin1Char(' '));
        l.nombre = m.captured(QStringLiteral("nombre"));
        const qsizetype abre = m.capturedEnd() - 1;
        const qsizetype cierre = cierreDe(t.mascara, abre);
        if (cierre < 0)
            continue;
        l.argumentos = argumentosDe(t, abre, cierre);
        if (esDeclaracion(l) || t.mascara.mid(cierre, 40).contains(QRegularExpression(QStringLiteral(R"(^\s*(const\s*)?(noexcept\s*)?\{)")))) {
            if (recogerDeclaraciones)
                funcionesPropias().insert(l.nombre);
            continue;
        }
        bool sensible = false;
        const std::vector<Forma> *formas = nullptr;
        if (java) {
            const QString tipo = l.receptor + l.nombre;
            sensible = (l.nuevo && tipoSensibleJava().match(tipo).hasMatch())
                || (!l.nuevo && nombreSensibleJava().match(l.nombre).hasMatch())
                || (!l.nuevo && l.receptor.endsWith(QLatin1String("Files.")))
                || (l.receptor.endsWith(QLatin1String("FileChannel.")) && l.nombre == QLatin1String("open"))
                || (l.receptor.endsWith(QLatin1String("Channels.")) && l.nombre.startsWith(QLatin1String("new")));
            formas = &formasJava();
        } else {
            sensible = nombreSensibleCpp().match(l.nombre).hasMatch();
            formas = &formasCpp();
        }
        if (!sensible)
            continue;
        bool dejada = false;
        for (const Forma &f : *formas)
            if (f.deja(l, donde)) {
                dejada = true;
                break;
            }
        if (!dejada)
            anotar(m.capturedStart(), cierre);
    }

    if (!java) {
        for (auto it = tipoSensibleCpp().globalMatch(t.mascara); it.hasNext();) {
            const auto m = it.next();
            // A writer of PDF into a buffer of ours touches no file.
            static const QRegularExpression enBuffer(QStringLiteral(R"(^QPdfWriter\s+\w+\s*[({]\s*&?\s*(\w+)\s*[)}])"));
            const auto b = enBuffer.match(t.mascara.mid(m.capturedStart()));
            if (b.hasMatch() && esBuffer(donde, b.captured(1)))
                continue;
            // The model of a file dialog only reads, unless it is told otherwise.
            if (m.captured(1) == QLatin1String("QFileSystemModel") && !donde.contains(QLatin1String("setReadOnly(false)")))
                continue;
            const qsizetype fin = t.mascara.indexOf(QLatin1Char(';'), m.capturedStart());
            anotar(m.capturedStart(), fin < 0 ? m.capturedEnd() : fin);
        }
    }

    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
    for (auto it = literal.globalMatch(t.codigo); it.hasNext();) {
        const auto m = it.next();
        if (t.mascara[m.capturedStart()] != QLatin1Char('"'))
            continue; // inside a raw string or a character literal
        const QString orden = m.captured(1);
        if (!ordenDeFicheros().match(orden).hasMatch())
            continue;
        // A bare word ("cp", a postal code's tag) is a command only where a process is started.
        static const QRegularExpression proceso(QStringLiteral(
            R"(\b(QProcess|start|startDetached|execute|setProgram|exec\w*|system|popen|posix_spawn\w*|ProcessBuilder|command)\b)"));
        const qsizetype inicio = t.mascara.lastIndexOf(QLatin1Char(';'), m.capturedStart()) + 1;
        const qsizetype fin = t.mascara.indexOf(QLatin1Char(';'), m.capturedEnd());
        const QString sentencia = t.mascara.mid(inicio, (fin < 0 ? t.mascara.size() : fin) - inicio);
        if (orden.contains(QLatin1Char(' ')) || orden.contains(QLatin1Char('/')) || proceso.match(sentencia).hasMatch())
            anotar(m.capturedStart(), m.capturedEnd());
    }
    return out;
}

QString leer(const QString &relativa)
{
    QFile f(kRaiz + QLatin1Char('/') + relativa);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every source of the tree, in every top-level folder found now, but those passed over above.
QStringList fuentes()
{
    QStringList out;
    const QFileInfoList carpetas = QDir(kRaiz).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &c : carpetas) {
        if (QFileInfo::exists(c.filePath() + QStringLiteral("/CMakeCache.txt")))
            continue;
        if (std::any_of(std::begin(kCarpetasFuera), std::end(kCarpetasFuera),
                        [&](const Excepcion &e) { return c.fileName() == QLatin1String(e.ruta); }))
            continue;
        QDirIterator it(c.filePath(), {"*.cpp", "*.h", "*.hpp", "*.cc", "*.java"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next().mid(kRaiz.size() + 1);
    }
    out.sort();
    return out;
}

bool delModulo(const QString &relativa)
{
    return std::any_of(std::begin(kModulo), std::end(kModulo),
                       [&](const Excepcion &e) { return relativa == QLatin1String(e.ruta); });
}

// The header beside a source and the source beside a header: where its members are declared.
QString pareja(const QString &relativa)
{
    const QFileInfo fi(relativa);
    const QString base = fi.path() + QLatin1Char('/') + fi.completeBaseName();
    QString out;
    for (const char *ext : {".h", ".hpp", ".cpp", ".cc"})
        if (base + QLatin1String(ext) != relativa)
            out += leer(base + QLatin1String(ext));
    return out;
}

TEST(UnSoloCaminoTest, NoFileIsCreatedRenamedOrDeletedByPathOutsideTheModule)
{
    const QStringList todas = fuentes();
    ASSERT_TRUE(todas.contains(QStringLiteral("core/carpeta.cpp"))) << "the sources were not found";
    for (const Excepcion &e : kModulo)
        EXPECT_TRUE(todas.contains(QLatin1String(e.ruta))) << e.ruta << " is listed as the module's but is gone";
    // The program's own functions first: what each source and the module declare.
    for (const QString &f : todas)
        hallazgos(f, leer(f), {}, true);
    QStringList fuera;
    for (const QString &f : todas)
        if (!delModulo(f))
            fuera << hallazgos(f, leer(f), pareja(f));
    funcionesPropias().clear();
    EXPECT_EQ(fuera, QStringList());
}

// The scan itself: each shape of call it must see, and what it must let be.
struct CasoEscaneo {
    const char *fichero; // its extension says the language
    const char *codigo;
    bool visto;
};

class EscaneoTest : public ::testing::TestWithParam<CasoEscaneo> {};

TEST_P(EscaneoTest, TheScanSeesWhatTouchesAFileByPathAndLetsTheRestBe)
{
    const CasoEscaneo &c = GetParam();
    const QStringList h = hallazgos(QLatin1String(c.fichero), QString::fromUtf8(c.codigo));
    EXPECT_EQ(!h.isEmpty(), c.visto) << c.codigo << "\n" << h.join(QLatin1Char('\n')).toStdString();
}

const CasoEscaneo kCasosEscaneo[] = {
    // Seen: C++.
    {"a.cpp", "QFile::remove(ruta);", true},
    {"a.cpp", "f.remove();", true},
    {"a.cpp", "QDir(c).remove(n);", true},
    {"a.cpp", "dir.remove(nombre);", true},
    {"a.cpp", "std::remove(ruta.constData());", true},
    {"a.cpp", "QFile::moveToTrash(ruta);", true},
    {"a.cpp", "f.moveToTrash();", true},
    {"a.cpp", "QFile::rename(a, b);", true},
    {"a.cpp", "f.rename(b);", true},
    {"a.cpp", "::rename(a, b);", true},
    {"a.cpp", "std::rename(a, b);", true},
    {"a.cpp", "QFile::copy(a, b);", true},
    {"a.cpp", "f.copy(destino);", true},
    {"a.cpp", "f.link(destino);", true},
    {"a.cpp", "QFile::link(a, b);", true},
    {"a.cpp", "::symlink(a, b);", true},
    {"a.cpp", "namespace fs = std::filesystem;\nfs::remove_all(p);", true},
    {"a.cpp", "std::filesystem::copy_file(a, b);", true},
    {"a.cpp", "fs::create_directories(p);", true},
    {"a.cpp", "QDir(c).removeRecursively();", true},
    {"a.cpp", "QDir().mkpath(c);", true},
    {"a.cpp", "dir.rmdir(x);", true},
    {"a.cpp", "::unlink(n);", true},
    {"a.cpp", "unlinkat(d, n, 0);", true},
    {"a.cpp", "::mkdir(p, 0777);", true},
    {"a.cpp", "::truncate(p, 0);", true},
    {"a.cpp", "QFile::resize(p, 0);", true},
    {"a.cpp", "f.open(QIODevice::WriteOnly);", true},
    {"a.cpp", "f.open(QIODeviceBase::WriteOnly);", true},
    {"a.cpp", "f.open(QIODevice::ReadOnly | QIODevice::Append);", true},
    {"a.cpp", "f.open(modo);", true},
    {"a.cpp", "::open(p, flags, 0600);", true},
    {"a.cpp", "::open(p, O_WRONLY | O_CREAT, 0600);", true},
    {"a.cpp", "::openat(d, n, O_RDWR);", true},
    {"a.cpp", "FILE *f = fopen(p, \"wb\");", true},
    {"a.cpp", "FILE *f = fopen(p, modo);", true},
    {"a.cpp", "if (!f.open(QIODevice::ReadOnly\n          | QIODevice::Truncate))", true},
    {"a.cpp", "QFile::\n    remove(\n        ruta);", true},
    {"a.cpp", "ok = QFile(ruta)\n    .remove();", true},
    {"a.cpp", "QSaveFile s(p);", true},
    {"a.cpp", "QTemporaryDir t;", true},
    {"a.cpp", "std::ofstream o(p);", true},
    {"a.cpp", "QSettings s(ruta, QSettings::IniFormat);", true},
    {"a.cpp", "printer.setOutputFileName(pdf);", true},
    {"a.cpp", "QPdfWriter w(ruta);", true},
    {"a.cpp", "QProcess::execute(QStringLiteral(\"rm\"), {QStringLiteral(\"-rf\"), ruta});", true},
    {"a.cpp", "p.start(\"/bin/rm\", {ruta});", true},
    {"a.cpp", "std::system(\"rm -rf /tmp/x\");", true},
    // Let be: C++.
    {"a.cpp", "carpeta.borrar(n); c.renombrar(a, b);", false},
    {"a.cpp", "f.open(QIODevice::ReadOnly);", false},
    {"a.cpp", "f.open(QIODeviceBase::ReadOnly | QIODevice::Text);", false},
    {"a.cpp", "archivo.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);", false},
    {"a.cpp", "QBuffer b;\nb.open(QIODevice::WriteOnly);", false},
    {"a.cpp", "::open(p, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);", false},
    {"a.cpp", "fopen(p, \"rb\");", false},
    {"a.cpp", "lista.removeAt(0);", false},
    {"a.cpp", "texto.remove(QLatin1Char('x'));", false},
    {"a.cpp", "bytes.remove(0, 3);", false},
    {"a.cpp", "QString texto;\ntexto.remove(otro);", false},
    {"a.cpp", "texto.trimmed().remove(palabra).isEmpty();", false},
    {"a.cpp", "std::remove(v.begin(), v.end(), 0);", false},
    {"a.cpp", "std::copy(v, v + 4, destino);", false},
    {"a.cpp", "resize(320, 240);", false},
    {"a.cpp", "std::vector<int> filas;\nfilas.resize(3);", false},
    {"a.cpp", "QBuffer b;\nQPdfWriter w(&b);", false},
    {"a.cpp", "std::ifstream i(p);", false},
    {"a.cpp", "// QFile::remove(ruta);\n/* f.open(QIODevice::WriteOnly); */", false},
    {"a.cpp", "const char *t = \"QFile::remove(ruta)\";", false},
    {"a.cpp", "p.start(QStringLiteral(\"java\"), {QStringLiteral(\"-jar\"), jar});", false},
    // Seen: the other C++ extensions.
    {"a.hpp", "inline void f() { QFile::remove(ruta); }", true},
    {"a.cc", "void f() { ::unlink(n); }", true},
    // Seen: Java.
    {"A.java", "f.delete();", true},
    {"A.java", "tmp.renameTo(out);", true},
    {"A.java", "dir.mkdirs();", true},
    {"A.java", "new FileOutputStream(f)", true},
    {"A.java", "new java.io.FileOutputStream(f)", true},
    {"A.java", "new FileWriter(f)", true},
    {"A.java", "new PrintStream(\"salida.txt\")", true},
    {"A.java", "new PrintStream(new File(ruta))", true},
    {"A.java", "new RandomAccessFile(f, \"rw\")", true},
    {"A.java", "Files.move(a, b)", true},
    {"A.java", "Files.write(p, bytes)", true},
    {"A.java", "java.nio.file.Files.delete(p)", true},
    {"A.java", "Files.newByteChannel(p, StandardOpenOption.WRITE)", true},
    {"A.java", "FileChannel.open(p, StandardOpenOption.WRITE)", true},
    {"A.java", "java.nio.channels.FileChannel.open(p, modo)", true},
    {"A.java", "File.createTempFile(\"a\", \".pdf\")", true},
    {"A.java", "Files.createTempFile(\"a\", \".pdf\")", true},
    {"A.java", "Files.createSymbolicLink(a, b)", true},
    {"A.java", "Runtime.getRuntime().exec(new String[] {\"rm\", ruta})", true},
    // Let be: Java.
    {"A.java", "Files.readAllBytes(p)", false},
    {"A.java", "new PrintStream(System.out, true)", false},
    {"A.java", "Map<String, Object> page = x;\npage.remove(\"Parent\");", false},
    {"A.java", "Object copy(Object o) { return o; }", false},
};

INSTANTIATE_TEST_SUITE_P(Formas, EscaneoTest, ::testing::ValuesIn(kCasosEscaneo),
                         [](const auto &info) { return vvtest::nombreCaso(info.index, info.param.codigo); });

} // namespace vvtest_unsolocamino
