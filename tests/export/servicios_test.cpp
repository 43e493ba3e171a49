// The services of the core, the shell and the form that the dialogs, the export, the annex and
// the online route rely on, checked against what those callers expect of them: texts, results
// and failures.
#include "common/fixturadades.h"
#include "common/testsupport.h"
#include "core/atomicfile.h"
#include "core/base64.h"
#include "core/fileutil.h"
#include "core/ini.h"
#include "core/mensajes.h"
#include "core/processrunner.h"
#include "core/solicitud.h"
#include "core/tcrypto.h"
#include "core/textutil.h"
#include "core/tfuncion.h"
#include "core/validators.h"
#include "core/vverror.h"
#include "core/widgets/controls.h"
#include "core/xmltree.h"
#include "export/generarxml.h"
#include "form/codigo.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"
#include "core/identidad.h"
#include "shell/tfprincipal.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace vv;
using namespace vvtest;

namespace {

// One table row: a label, a deferred call that produces the observed text, and the text it must
// equal.
struct Caso {
    // Streamed into the failure message, because every row is checked by the same EXPECT_EQ line
    // and this label is the only thing that shows which row failed.
    const char *servicio;
    // Only called when comprobar reaches the row, so rows that share state, such as a file or a
    // form, see the effects of the rows before them.
    std::function<QString()> obtenido;
    QString esperado;
};

// Runs every row in vector order and uses EXPECT_EQ rather than ASSERT_EQ, so one mismatch is
// reported and the remaining rows still run.
void comprobar(const std::vector<Caso> &casos)
{
    for (const Caso &c : casos)
        EXPECT_EQ(c.obtenido(), c.esperado) << c.servicio;
}

// Puts numeric results into the all-QString table through NumeroATexto, so 1234.5 is written as
// "1234,5" in the expectations.
QString d(double v) { return NumeroATexto(v); }

// Each row's expected text is what the service returns or, for rows wrapped in textoDelFallo, the
// text of the failure it raises. Amounts use a comma for decimals and a dot every three digits.
// "2,5" and "2,58" match 2 + 6/12 and 2 + 7/12 years, rounded to two places, so the day after the
// half-year counts a seventh month.
TEST(ServiciosCoreTest, AmountsDatesAndTexts)
{
    // Edge rows pin down several rules. A half cent rounds up to "0,01". NumeroATexto prints 0.1 +
    // 0.2 as "0,3", since the binary error lies beyond 15 digits. Padding leaves longer text as it
    // is and empty text empty. SepararTab2 and SepararTab3 split at the first tabs and keep any
    // further tabs in the last part. With too few tabs the missing parts come first and are empty,
    // and the whole text goes last.
    comprobar({
        {"AnosEntreFechas", [] { return AnosEntreFechas("15/07/2019", "01/01/2017"); }, "2,5"},
        {"AnosEntreFechas a day more adds a month", [] { return AnosEntreFechas("16/07/2019", "01/01/2017"); }, "2,58"},
        {"AnosEntreFechas empty", [] { return AnosEntreFechas("", "01/01/2017"); }, "-1"},
        {"AnosEntreFechas not a date", [] { return AnosEntreFechas("31/02/2019", "01/01/2017"); }, "-1"},
        {"FormatImporte", [] { return FormatImporte(1234567.5); }, "1.234.567,50"},
        {"FormatImporte zero", [] { return FormatImporte(0); }, "0,00"},
        {"FormatImporte rounds", [] { return FormatImporte(0.005); }, "0,01"},
        {"ImporteATexto", [] { return ImporteATexto(-1234.5); }, "-1.234,50"},
        {"LimpiarImporte", [] { return LimpiarImporte("1.234,00"); }, "1234"},
        {"LimpiarImporte decimals", [] { return LimpiarImporte("1.234,50"); }, "1234,50"},
        {"NormalizarImporte", [] { return NormalizarImporte("1.234,00"); }, "1234"},
        {"NormalizarImporte decimals", [] { return NormalizarImporte("1.234,50"); }, "1234,50"},
        {"NumeroATexto", [] { return NumeroATexto(2.5); }, "2,5"},
        {"NumeroATexto 15 digits", [] { return NumeroATexto(0.1 + 0.2); }, "0,3"},
        {"QuitarPuntosImporte", [] { return QuitarPuntosImporte("1.2.3,4"); }, "123,4"},
        {"RellenarCerosIzquierda", [] { return RellenarCerosIzquierda("123", 5); }, "00123"},
        {"RellenarCerosIzquierda long", [] { return RellenarCerosIzquierda("123456", 5); }, "123456"},
        {"RellenarCerosIzquierda empty", [] { return RellenarCerosIzquierda("", 5); }, ""},
        {"SepararTab2", [] { auto p = SepararTab2("a\tb\tc"); return p.first + "|" + p.second; }, "a|b\tc"},
        {"SepararTab2 no tab", [] { auto p = SepararTab2("abc"); return p.first + "|" + p.second; }, "|abc"},
        {"SepararTab3", [] { auto p = SepararTab3("a\tb\tc\td"); return p[0] + "|" + p[1] + "|" + p[2]; }, "a|b|c\td"},
        {"SepararTab3 one tab", [] { auto p = SepararTab3("a\tb"); return p[0] + "|" + p[1] + "|" + p[2]; }, "a||b"},
        {"SepararTab3 no tab", [] { auto p = SepararTab3("abc"); return p[0] + "|" + p[1] + "|" + p[2]; }, "||abc"},
        {"StrToImporte", [] { return d(StrToImporte("1.234,5")); }, "1234,5"},
        {"StrToImporte empty", [] { return d(StrToImporte("")); }, "0"},
        {"StrToImporte not a number", [] { return vvtest::textoDelFallo([] { StrToImporte("x"); }); }, "1001"},
        {"TextoAImporte", [] { return d(TextoAImporte("1.234,5")); }, "1234,5"},
        {"TextoAImporte empty", [] { return d(TextoAImporte("")); }, "0"},
        {"TextoAImporte not a number", [] { return vvtest::textoDelFallo([] { TextoAImporte("1,2,3"); }); }, "1001"},
        {"TextoAFecha", [] { return FechaATexto(TextoAFecha("5-3-2019")); }, "05/03/2019"},
        {"TextoAFecha invalid", [] { return vvtest::textoDelFallo([] { TextoAFecha("32/01/2019"); }); }, "1002"},
        {"EscaparXML", [] { return EscaparXML("\"&'<>x"); }, "&quot;&amp;&apos;&lt;&gt;x"},
    });
}

// Most validators take the text and a code by reference. On success they may rewrite the text into
// its display form, and on failure they leave a message code.
TEST(ServiciosCoreTest, Validators)
{
    // Reports ok or no, the text after the call and the code. "ok  " for empty input means the
    // text stayed empty and no code was set.
    const auto validar = [](bool (*v)(QString &, QString &), const char *texto) {
        QString t = QString::fromUtf8(texto), codigo;
        const bool ok = v(t, codigo);
        return QStringLiteral("%1 %2 %3").arg(ok ? "ok" : "no", t, codigo);
    };
    // Unlike the code validators, this one clears the text on failure and returns a full message.
    // A maximum of 6 allows "999,99", six characters, so "1000" is rejected against that value. A
    // maximum of 0 sets no limit.
    const auto longitud = [](const char *texto, int maximo) {
        QString t = QString::fromUtf8(texto), mensaje;
        const bool ok = vLongitudMaxima(t, maximo, mensaje);
        return QStringLiteral("%1 [%2] %3").arg(ok ? "ok" : "no", t, mensaje);
    };
    // The text goes in as a temporary, so only the verdict and code are shown. Above 100, letters,
    // and a point instead of a comma are all rejected with the same code.
    const auto porcentaje = [](const char *texto) {
        QString codigo;
        return QStringLiteral("%1 %2").arg(vPorcentaje(QString::fromUtf8(texto), codigo) ? "ok" : "no", codigo);
    };
    // Dates are rewritten as dd/mm/yyyy with zero padding. The earliest accepted date is in 1900,
    // or in 2000 for ValidarFecha2000. vImporte adds thousands dots and two decimals and rejects
    // negatives. The last row only checks that code 2015 has a non-empty text in "cat".
    comprobar({
        {"ValidarFecha empty", [&] { return validar(ValidarFecha, ""); }, "ok  "},
        {"ValidarFecha rewrites", [&] { return validar(ValidarFecha, "1-2-2019"); }, "ok 01/02/2019 "},
        {"ValidarFecha unreadable", [&] { return validar(ValidarFecha, "x"); }, "no x 2008"},
        {"ValidarFecha early", [&] { return validar(ValidarFecha, "31/12/1899"); }, "no 31/12/1899 2007"},
        {"ValidarFecha2000 limit", [&] { return validar(ValidarFecha2000, "01/01/2000"); }, "ok 01/01/2000 "},
        {"ValidarFecha2000 early", [&] { return validar(ValidarFecha2000, "31/12/1999"); }, "no 31/12/1999 2007"},
        {"vImporte empty", [&] { return validar(vImporte, ""); }, "ok  "},
        {"vImporte rewrites", [&] { return validar(vImporte, "1234,5"); }, "ok 1.234,50 "},
        {"vImporte negative", [&] { return validar(vImporte, "-1"); }, "no -1 2015"},
        {"vLongitudMaxima fits", [&] { return longitud("999,99", 6); }, "ok [999,99] "},
        {"vLongitudMaxima too large", [&] { return longitud("1000", 6); },
         u8("no [] El valor introduït ha de ser menor o igual que 999,99.")},
        {"vLongitudMaxima not an amount", [&] { return longitud("x", 6); },
         u8("no [] Error en la comprobación vLongitudMaxima")},
        {"vLongitudMaxima no limit", [&] { return longitud("99999", 0); }, "ok [99999] "},
        {"vPorcentaje", [&] { return porcentaje("100"); }, "ok "},
        {"vPorcentaje empty", [&] { return porcentaje(""); }, "ok "},
        {"vPorcentaje above", [&] { return porcentaje("100,01"); }, "no 2011"},
        {"vPorcentaje letters", [&] { return porcentaje("abc"); }, "no 2011"},
        {"vPorcentaje point", [&] { return porcentaje("5.5"); }, "no 2011"},
        {"ObtenerMensajeError", [] { return QString::number(!ObtenerMensajeError("2015", "cat").isEmpty()); }, "1"},
    });
}

// The entry controls keep a required flag, a field name, a focus target and a length limit. Check
// boxes joined to a group are listed by that group.
TEST(ServiciosCoreTest, DataEntryControlsCarryTheirMetadata)
{
    TPBEditEx edit;
    edit.SetObligado(true);
    edit.NombreCampo = QStringLiteral("Camp");
    QAbstractButton *boto = nullptr;
    // A null focus target is accepted.
    edit.CompoFoco = boto;
    edit.setMaxLength(12);
    TMemoEx memo;
    memo.SetObligado(true);
    memo.NombreCampo = QStringLiteral("Memo");
    TGrupoEx grup;
    grup.Nombre = QStringLiteral("Grup");
    grup.SetObligado(true);
    TCheckBoxEx a, b;
    a.setGrupo(&grup);
    b.setGrupo(&grup);
    EXPECT_TRUE(edit.Obligado());
    EXPECT_EQ(edit.maxLength(), 12);
    EXPECT_TRUE(memo.Obligado());
    EXPECT_EQ(a.Grupo(), &grup);
    // The group lists its boxes in the order setGrupo was called, a then b.
    EXPECT_EQ(grup.Casillas(), (QList<TCheckBoxEx *>{&a, &b}));
}

// The rows share one folder and one TCrypto, and their order matters: DesencriptarStream reads the
// xifrat.bd file written by the first row.
TEST(ServiciosCoreTest, EncryptionDigestsEncodingsFilesAndProcesses)
{
    TempProgramFolder carpeta;
    carpeta.write("pla.txt", "dades");
    const QString pla = carpeta.file("pla.txt"), xifrat = carpeta.file("xifrat.bd"),
                  falta = carpeta.file("falta.bd");
    TCrypto crypto;
    // For the missing-file row, the fixed start is "No es pot obrir el fitxer \"" (27 characters),
    // then the path, then "\".\n" (3), hence falta.size() + 30. B64AStream skips '=' and any
    // character outside the alphabet. StreamB64Alt writes '-', '*' and '.' where StreamB64 writes
    // '+', '/' and '='. TextoZlib output begins with the zlib header byte 0x78.
    comprobar({
        {"EncriptarFichero and DesencriptarFichero", [&] {
             // Encrypts, then decrypts into a third file, so the round trip is compared with the
             // original text.
             crypto.EncriptarFichero(pla, xifrat);
             crypto.DesencriptarFichero(xifrat, carpeta.file("tornat.txt"));
             return QString::fromLatin1(carpeta.read("tornat.txt"));
         }, "dades"},
        {"DesencriptarFichero missing", [&] {
             // The failure text is cut to its fixed start, 26 characters. The appended
             // QFile::exists result, 0, shows that a failed decryption creates no output file.
             return vvtest::textoDelFallo([&] { crypto.DesencriptarFichero(falta, carpeta.file("res.txt")); }).left(26)
                 + QString::number(QFile::exists(carpeta.file("res.txt")));
         }, "No es pot obrir el fitxer 0"},
        {"DesencriptarStream", [&] { return QString::fromLatin1(crypto.DesencriptarStream(readWholeFile(xifrat))); }, "dades"},
        {"HashMD5Stream no leading zeros", [&] { return crypto.HashMD5Stream(QByteArray("x83")); },
         "832731E98C486829FC618E71D0B60B"},
        {"HashMD5Stream from position", [&] { return crypto.HashMD5Stream(QByteArray("xxabc"), 2); },
         "900150983CD24FB0D6963F7D28E17F72"},
        {"HashSHA256Texto", [&] { return crypto.HashSHA256Texto(u"abc"); },
         "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
        {"B64AStream skips padding and strangers", [] { return QString::fromLatin1(B64AStream("YW=Jj*")); }, "abc"},
        {"StreamB64", [] { return QString::fromLatin1(StreamB64("\xfb\xff")); }, "+/8="},
        {"StreamB64Alt", [] { return QString::fromLatin1(StreamB64Alt("\xfb\xff")); }, "-*8."},
        {"TextoB64 empty", [] { return QString::fromLatin1(TextoB64("")); }, ""},
        {"TextoZlib is zlib", [] { return QString::number(quint8(TextoZlib("abc").at(0)), 16); }, "78"},
        {"TextoZlibB64 round trip", [] { return QString::fromLatin1(ZlibB64AStream(TextoZlibB64("abc"))); }, "abc"},
        {"ZlibB64AStream broken", [] { return vvtest::textoDelFallo([] { ZlibB64AStream("YWJj"); }).left(34); },
         "Error al descomprimir cadena ZLIB:"},
        {"FicheroZlibB64 round trip", [&] { return QString::fromLatin1(ZlibB64AStream(FicheroZlibB64(pla))); }, "dades"},
        // The cause follows on the next line; only the start is fixed here.
        {"FicheroZlibB64 missing", [&] { return vvtest::textoDelFallo([&] { FicheroZlibB64(falta); }).left(falta.size() + 30); },
         QStringLiteral("No es pot obrir el fitxer \"%1\".\n").arg(falta)},
        {"LeerFichero", [&] { return QString::fromLatin1(LeerFichero(pla)); }, "dades"},
        {"LeerFichero missing", [&] { return vvtest::textoDelFallo([&] { LeerFichero(falta); }); },
         QStringLiteral("Error leyendo archivo: ") + falta + QString::fromUtf8("\nEl fitxer \"") + falta
             + QString::fromUtf8("\" no existeix.")},
        {"EjecutarYEsperar cannot start", [&] {
             // A program that cannot be started fails with this fixed text. No arguments are
             // passed, and the working folder exists.
             return vvtest::textoDelFallo([&] { EjecutarYEsperar(carpeta.file("no-programa"), {}, carpeta.path()); });
         }, "Error ejecutando comando."},
        {"XMLNodo", [] {
             // With true, XMLNodo writes the node's own tag; with false, only its children; a null
             // node gives an empty text.
             XmlDocument doc = XmlDocument::parse("<a><b>x</b></a>");
             return XMLNodo(doc.root(), true) + "|" + XMLNodo(doc.root(), false) + "|" + XMLNodo(nullptr, true);
         }, "<a><b>x</b></a>|<b>x</b>|"},
        {"GetSolicitud header", [] {
             // The value is written through one GetSolicitud call and read through another, so the
             // accessor works on the document itself.
             XmlDocument doc = FicheroDatos::newSolicitudDocument("1", "2", "3");
             FicheroDatos::GetSolicitud(doc).Get_Cabecera().Set_CodigoZEVEZ("C");
             return FicheroDatos::GetSolicitud(doc).Get_Cabecera().Get_CodigoZEVEZ();
         }, "C"},
        {"GetIni servlet", [] {
             // GetIni reads nested elements by name from the document's root.
             XmlDocument doc = XmlDocument::parse("<ini><servlet><servidor>s</servidor></servlet></ini>");
             return GetIni(doc).Get_Servlet().Get_Servidor();
         }, "s"},
    });
}

// The shell's identity values are constants. The requests path is the program folder joined with
// the requests folder name, plus a trailing slash.
TEST(ServiciosShellTest, IdentityAndFolders)
{
    // Sets up the program folder that GetRutaSolicitudes resolves against; the expected path is
    // built from its path, so it must exist before the rows run.
    TempProgramFolder carpeta;
    using P = shell::TFPrincipal;
    comprobar({
        {"GetAplicacion", [] { return P::GetAplicacion(); }, "DIR19"},
        {"GetDirAyuda", [] { return P::GetDirAyuda(); }, "Ajuda/"},
        {"GetDirListados", [] { return P::GetDirListados(); }, "Llistats/"},
        {"GetDirSolicitudes", [] { return P::GetDirSolicitudes(); }, u8("Sol·licituds/")},
        {"GetEncriptar", [] { return QString::number(P::GetEncriptar()); }, "1"},
        {"GetExtension", [] { return P::GetExtension(); }, ".qvd"},
        {"GetProyecto", [] { return P::GetProyecto(); }, "DODIZ_2010"},
        {"GetVersion", [] { return P::GetVersion(); }, "1.0"},
        {"GetRutaSolicitudes", [] { return P::GetRutaSolicitudes(); },
         QDir(carpeta.path()).filePath(u8("Sol·licituds")) + QLatin1Char('/')},
    });
}

// The presentation helpers the annex and the online route call on the form.
TEST(ServiciosFormTest, CodeFieldsAndWaitBar)
{
    // One form is shared by all rows, in order. TieneCodigo is true because the row before it
    // showed a code, and LimpiarCodigo clears what MostrarCodigo set.
    form::TFPIC f;
    // Reads every code field and drops duplicates, so one text means all fields agree. After
    // clearing, the single remaining "" joins to an empty text.
    const auto campos = [&] {
        QStringList t;
        // The fields are named from 1 to kCamposCodigo inclusive.
        for (int i = 1; i <= form::kCamposCodigo; ++i)
            t << f.registry().get<TPBEditEx>(QStringLiteral("codZEVEZ_S_%1").arg(i))->text();
        t.removeDuplicates();
        return t.join('|');
    };
    comprobar({
        {"MostrarCodigoSinBarras", [&] { form::MostrarCodigoSinBarras(f, "123456789012345"); return campos(); },
         "VEVERIVOV 123456789012345"},
        {"TieneCodigo", [&] { return QString::number(f.TieneCodigo()); }, "1"},
        {"MostrarCodigo", [&] { form::MostrarCodigo(f, "9"); return campos(); }, "VEVERIVOV 9"},
        {"LimpiarCodigo", [&] { form::LimpiarCodigo(f); return campos(); }, ""},
        {"OcultarEspera without a wait bar", [&] { f.OcultarEspera(); return QString::number(f.FBarraEspera == nullptr); }, "1"},
        {"MostrarEspera then OcultarEspera", [&] {
             // MostrarEspera creates the wait bar and OcultarEspera sets the pointer back to null;
             // "11" checks both. Called with no bar, OcultarEspera leaves the pointer null.
             f.MostrarEspera("Generant PDF");
             const bool mostrada = f.FBarraEspera != nullptr;
             f.OcultarEspera();
             return QString::number(mostrada) + QString::number(f.FBarraEspera == nullptr);
         }, "11"},
    });
}

// The company record as the company pages store it, read back by the participant export:
// check boxes "S"/"N", combo boxes their item index, one table per grid with an empty entry for
// the row below the grid.
TEST(ServiciosFormTest, CompanyPagesStoreTheRecordTheExportReads)
{
    // Values typed into the pages are stored in an annex of the test source and then read back
    // through the export.
    form::TFrame_empresas paginas;
    const auto &reg = paginas.registry();
    // Text fields are set through the DataControl interface.
    DataControl::of(reg.widget("fitxempnom"))->setFieldText("Empresa Dos");
    // The amount is kept in display form and comes out as "9.000,00" in pressupost.
    DataControl::of(reg.widget("fitxempact"))->setFieldText("9.000,00");
    DataControl::of(reg.widget("persrecerca"))->setFieldText("100,00");
    // Combo boxes store their item index; this index is exported as "OI" in midaempresa.
    reg.get<TComboBoxExt>("fitxempsoltip")->setItemIndex(4);
    reg.get<TCheckBoxEx>("fitxemppj2")->setChecked(false);
    reg.get<TCheckBoxEx>("fep1")->setChecked(true);
    // Row 1 is filled; even so, the export writes "-" as the shareholder name for this kind of
    // company.
    reg.gridData("GridCapital_par")->setRowCells(1, {"Soci", "1", "2,00", "100"});
    reg.gridData("dpc2")->setRowCells(1, {"Persona", "Cap", "R", "1", "2", "3", "100,00"});

    // Its textos map holds field values that the export reads by name; documento holds the XML the
    // annex is added to.
    FuentePrueba f;
    f.textos["dadgnemp"] = "1";
    // The annex is given id 1 under datos/anexos, and its fields and tables are stored under
    // datos_anexo.
    XmlElement &anexo = f.documento.root()->child("datos").child("anexos").appendChild("anexo");
    anexo.setChildText("id", "1");
    XmlElement &datos = anexo.child("datos_anexo");
    // Fields are saved first, then the grid tables, into the same datos_anexo element.
    paginas.GuardarCampos(FicheroDatos::TXMLCamposType(&datos.child("campos")), true);
    paginas.GuardarTablas(FicheroDatos::TXMLTablasType(&datos.child("tablas")));

    // ConstruirDades builds the export from the source, and leer parses it, so valor and hijos can
    // read it by path; empresa[1] is the first company.
    const XmlDocument doc = leer(exportacion::ConstruirDades(f));
    const QString e = "projecte/empreses/empresa[1]/";
    // The export writes the company name in capitals.
    EXPECT_EQ(valor(doc, e + "nom"), "EMPRESA DOS");
    EXPECT_EQ(valor(doc, e + "midaempresa"), "OI");
    EXPECT_EQ(valor(doc, e + "pressupost"), "9.000,00");
    EXPECT_EQ(valor(doc, e + "animlucre"), "S");
    // Exactly one distribcapital element is written for the company.
    EXPECT_EQ(hijos(doc, e + "distribcapital").size(), 1);
    // An "organisme intermedi" states no shareholders, whatever its grid holds.
    EXPECT_EQ(valor(doc, e + "distribcapital/accionista/dcnom"), "-");
    // The value typed in persrecerca comes out as costsubvenprevist, and row 1 of dpc2 as the
    // first cost detail.
    EXPECT_EQ(valor(doc, e + "fases/fase/pressupost/catcon/costsubvenprevist"), "100,00");
    EXPECT_EQ(valor(doc, e + "fases/fase/pressupost/catcon/detallscostos/detallcost/detallnom"), "Persona");
}

} // namespace
