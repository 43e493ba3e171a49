/*
 * Tests the document form's lifecycle against encrypted documents in a temporary program folder:
 * opening, filling, saving and reopening, the unsaved-changes question on close, refusals of
 * damaged files and of late saves, the set-up done at opening, and the paths the shell's panel and
 * services take into the form. The fixture wires each form to a recording host that stands for the
 * main window and installs inert parts, so only the behaviour under test runs. The fake prompter
 * supplies queued answers and records every text shown. Helpers write documents either through the
 * document API or as hand-written XML encrypted with TCrypto. They read back decrypted text or raw
 * bytes to check what a save wrote or left untouched.
 */
#include "form/tfpic.h"

#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/canonada.h"
#include "common/documentoempresas.h"
#include "common/otroprograma.h"
#include "common/partesinertes.h"
#include "common/sololectura.h"
#include "common/testsupport.h"
#include "core/bloqueodocumento.h"
#include "core/fileutil.h"
#include "core/griddata.h"
#include "core/solicitud.h"
#include "core/tcrypto.h"
#include "core/vverror.h"
#include "core/widgets/controls.h"
#include "core/widgets/gridview.h"
#include "core/widgets/mostrarcontrol.h"
#include "form/carpetadocumento.h"
#include "form/crearfpic.h"
#include "form/declaraciones.h"
#include "form/formwiring.h"
#include "form/partesformulario.h"
#include "form/tframe_empresas.h"
#include "form/validacion.h"
#include "core/identidad.h"
#include "shell/importexport.h"
#include "shell/panelwiring.h"
#include "shell/tfprincipal.h"
#include "shell/tfrenombre.h"
#include "shell/tupanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QMdiArea>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

using namespace vv;
using namespace vv::form;
using namespace vv::FicheroDatos;

namespace {

// The main window as the form sees it: records what the form tells it.
class HostPruebaCiclo : public DocumentHost, public FormHost {
public:
    // One reported error: the document's name, the message and the control it points at. The int
    // argument of AnadirError is dropped, so tests can check only these three.
    struct Entrada {
        QString documento, mensaje;
        QObject *control;
    };
    // Errors in the order the form reported them. LimpiarErrores empties the list, and HayErrores
    // answers whether it holds anything.
    QList<Entrada> entradas;
    // Holds the last value the form set. Tests read it after FormClose to tell whether the form
    // held back the program's exit.
    bool cierreCancelado = false;
    // Stands for the docked error list being shown. AcoplarErrores sets it, OcultarErrores clears
    // it, and ErroresVisibles reports it back to the form.
    bool acopladas = false;
    // Starts true, so a wait bar's disabling shows up as a change to false.
    bool principalHabilitada = true;
    // Every value passed to SetPrincipalHabilitada, in order. The wait-bar test uses it to check
    // that the main window was disabled once and enabled once, not merely that it ends enabled.
    QList<bool> cambiosHabilitada;

    void AnadirError(const QString &d, const QString &m, QObject *c, int) override
    {
        entradas.append({d, m, c});
    }
    void SetCierreCancelado(bool v) override { cierreCancelado = v; }
    bool ErroresVisibles() const override { return acopladas; }
    void OcultarErrores() override { acopladas = false; }
    void ActualizarAcciones() override {}
    void LimpiarErrores() override { entradas.clear(); }
    bool HayErrores() const override { return !entradas.isEmpty(); }
    void AcoplarErrores() override { acopladas = true; }
    void SetPrincipalHabilitada(bool h) override
    {
        principalHabilitada = h;
        cambiosHabilitada.append(h);
    }
};

// Path of a document's file for a given name, as the program computes it. Every helper and test
// goes through this, so they look at the same file the form reads and writes.
QString ruta(const QString &nombre) { return identidad::ficheroSolicitud(nombre); }

// Writes any bytes encrypted, with no check that they form a document. This lets tests place
// damaged or hand-written trees that the document API would not produce.
void escribirCifrado(const QString &nombre, const QByteArray &plano)
{
    // The temporary program folder may not have a documents folder yet, and the encrypted write
    // needs one.
    QDir().mkpath(identidad::GetRutaSolicitudes());
    TCrypto().encryptToFile(plano, ruta(nombre));
}

// A document as the documents panel creates it, with its folder.
void crearDocumento(const QString &nombre)
{
    QDir().mkpath(identidad::GetRutaSolicitudes());
    // Writes the same new document the panel would, with the fixed form version, project date and
    // version used throughout these tests.
    saveEncryptedDocument(newSolicitudDocument(QStringLiteral("DIR19"), QStringLiteral("23/07/2019"),
                                               QStringLiteral("1.0")),
                          ruta(nombre));
    // Also makes the document's own folder, where its attachment lives, as a panel-created
    // document has one.
    QDir().mkpath(identidad::carpetaSolicitud(nombre));
}

// Decrypted text of a document. Comparing it shows whether two saves wrote the same XML, whatever
// the encrypted bytes look like.
QByteArray plano(const QString &nombre) { return TCrypto().decryptFile(ruta(nombre)); }

// Raw bytes on disk, or empty when the file cannot be opened, so a missing file and an empty one
// read the same. Tests use it to prove a file was not touched at all.
QByteArray bytesCiclo(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A document with the given header and data, written encrypted.
QByteArray documentoXml(const QString &cabeceraExtra, const QString &estado, const QString &datos)
{
    // %1 is the state, %2 extra header elements and %3 the content of datos. The hash element is
    // empty. For example, documentoXml({}, "Presentada", {}) yields a header with estado
    // Presentada and no fields or grids.
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<solicitud><cabecera>"
                           "<versionform>DIR19</versionform><versionproy>23/07/2019</versionproy>"
                           "<version>1.0</version><hash/><estado>%1</estado>"
                           "<codigoZEVEZ>123456789012345</codigoZEVEZ>%2</cabecera><datos>%3</datos>"
                           "</solicitud>")
                .arg(estado, cabeceraExtra, datos))
        .toUtf8();
}

// Each test gets a fresh temporary folder, prompter and host. The forms live in locals of the test
// and are destroyed before these members.
class TFPICTest : public ::testing::Test {
protected:
    // No document is open yet. Both host interfaces point at the same recorder, and the inert
    // parts make every hook do nothing unless a test adopts its own part.
    std::unique_ptr<TFPIC> nuevoFormulario()
    {
        auto f = std::make_unique<TFPIC>();
        f->setHost(&host);
        f->setFormHost(&host);
        vvtest::instalarPartesInertes(*f);
        return f;
    }
    // Any exception from AbrirSolicitud reaches the test itself.
    std::unique_ptr<TFPIC> abrir(const QString &nombre)
    {
        auto f = nuevoFormulario();
        f->AbrirSolicitud(nombre);
        return f;
    }
    // A new form shown on its participants page (at its default size unless given), with
    // `empresas` companies in the list in the given state.
    std::unique_ptr<TFPIC> paginaParticipants(int empresas, const QString &estado, QSize mida = {})
    {
        auto f = nuevoFormulario();
        // An invalid (default) size leaves the form at its own default size, which two layout
        // tests rely on.
        if (mida.isValid())
            f->resize(mida);
        f->show();
        // The form is shown before the page is switched, so the participants page lays out at the
        // real window size.
        f->AdvPageControl1()->setCurrentWidget(f->registry().widget(QStringLiteral("pagina5")));
        GridData &lista = *f->grid(QStringLiteral("empresaspp"));
        for (int i = 1; i <= empresas; ++i)
            AnadirFila(lista, {QStringLiteral("B%1").arg(i), QStringLiteral("EMPRESA %1").arg(i), estado});
        // A few rounds of events let pending layout and paint work finish before tests measure
        // geometry or grab pixels.
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
        return f;
    }
    // Defined below the helpers it uses.
    std::unique_ptr<TFPIC> abrirSinBloqueoYOtroDesa(QByteArray &guardadoB);
    template <class T>
    static T *control(TFPIC &f, const char *nombre)
    {
        // The lookup is by name and by type. A missing control is reported with its name as a
        // non-fatal failure, and the test still receives whatever the registry returned.
        T *c = f.registry().get<T>(QString::fromUtf8(nombre));
        EXPECT_NE(c, nullptr) << nombre;
        return c;
    }

    // The program's folders are rooted here for the life of each test, so documents from one test
    // never meet another's.
    vvtest::TempProgramFolder carpeta;
    // Answers are queued with answer() before the action that asks. records() and texts() show
    // what was asked.
    vvtest::FakePrompter prompter;
    HostPruebaCiclo host;
};

// ---- Round trip ----

struct Contenido {
    // Accented letters check that text round-trips as UTF-8.
    QString empresa = QString::fromUtf8("ACME INDÚSTRIES SL");
    // CRLF breaks and an empty line check that the memo keeps its line breaks exactly.
    QString memo = QStringLiteral("Primera línia\r\nSegona línia\r\n\r\nQuarta");
    bool sol2 = true;
    int mida = 1;
    // Each row holds six values. The last one is the grid's hidden key column, and the second row
    // has an empty fourth cell, so empty cells must survive too.
    QList<QStringList> aep = {
        {QStringLiteral("Universitat A"), QStringLiteral("Girona"), QStringLiteral("U"),
         QStringLiteral("UdG"), QStringLiteral("C1"), QStringLiteral("1")},
        {QStringLiteral("Centre B"), QStringLiteral("Reus"), QStringLiteral("C"), QString(),
         QStringLiteral("C2"), QStringLiteral("2")}};
};

// Fills one edit, memo, check box and combo box plus a grid. This covers each kind of stored value
// the round-trip tests compare.
void omplir(TFPIC &f, const Contenido &c)
{
    f.registry().get<TPBEditEx>(QStringLiteral("solemp"))->setText(c.empresa);
    f.registry().get<TMemoEx>(QStringLiteral("dadgmem"))->setText(c.memo);
    f.registry().get<TCheckBoxEx>(QStringLiteral("sol2"))->setChecked(c.sol2);
    f.registry().get<TComboBoxExt>(QStringLiteral("dadesmida"))->setCurrentIndex(c.mida);
    GridData &aep = *f.grid(QStringLiteral("aep"));
    for (const QStringList &fila : c.aep)
        AnadirFila(aep, fila);
}

// Closing right after a save must ask nothing. Reopening must show every value back, including the
// grid's hidden key column.
TEST_F(TFPICTest, ShowsAfterReopeningWhatWasFilledAndSaved)
{
    crearDocumento(QStringLiteral("Prova"));
    const Contenido c;
    {
        auto f = abrir(QStringLiteral("Prova"));
        omplir(*f, c);
        f->GuardarSolicitud();
        EXPECT_TRUE(f->SinCambios());
        EXPECT_TRUE(f->FormClose());
    }
    // No question at any point, so the close in the block above did not ask about saving.
    EXPECT_TRUE(prompter.records().isEmpty());

    auto f = abrir(QStringLiteral("Prova"));
    EXPECT_EQ(control<TPBEditEx>(*f, "solemp")->text(), c.empresa);
    EXPECT_EQ(control<TMemoEx>(*f, "dadgmem")->text(), c.memo);
    EXPECT_TRUE(control<TCheckBoxEx>(*f, "sol2")->isChecked());
    // sol1 was never touched, so it must still read as unchecked after the reopen.
    EXPECT_FALSE(control<TCheckBoxEx>(*f, "sol1")->isChecked());
    EXPECT_EQ(control<TComboBoxExt>(*f, "dadesmida")->currentIndex(), c.mida);
    const GridData &aep = *f->grid(QStringLiteral("aep"));
    // Row 0 holds the titles and rows 1 and 2 the two filled rows.
    ASSERT_EQ(aep.RowCount(), 3);
    for (int r = 0; r < c.aep.size(); ++r)
        for (int col = 0; col <= aep.ColCount(); ++col)
            EXPECT_EQ(aep.cell(col, r + 1), c.aep[r].value(col)) << r << "," << col;
    // The key column's title cell reads ID, which tells it apart from the shown columns.
    EXPECT_EQ(aep.cell(aep.ColCount(), 0), QStringLiteral("ID"));
    // A freshly opened saved document starts with no unsaved changes.
    EXPECT_TRUE(f->SinCambios());
}

// A second save with nothing changed must write the same text. The digest stored in the header
// must match a recomputation from the saved tree.
TEST_F(TFPICTest, SavingAgainWithoutChangesWritesTheSameText)
{
    crearDocumento(QStringLiteral("Igual"));
    {
        auto f = abrir(QStringLiteral("Igual"));
        omplir(*f, Contenido());
        f->GuardarSolicitud();
    }
    // Taken after the block has closed the first window, so the file holds the first save's text.
    const QByteArray primera = plano(QStringLiteral("Igual"));
    auto f = abrir(QStringLiteral("Igual"));
    EXPECT_TRUE(f->SinCambios());
    f->GuardarSolicitud();
    EXPECT_EQ(plano(QStringLiteral("Igual")), primera);

    // The saved digest is the one of the tree with an empty hash.
    XmlDocument doc = loadEncryptedDocument(ruta(QStringLiteral("Igual")));
    const TXMLSolicitudType raiz = GetSolicitud(doc);
    const QString hash = raiz.Get_Cabecera().Get_Hash();
    // The saved hash is filled in, with 64 characters.
    EXPECT_EQ(hash.size(), 64);
    // Recomputing the digest from the tree that was read gives back the stored one.
    EXPECT_EQ(updateHash(raiz), hash);
    EXPECT_EQ(doc.toBytes(), primera); // the file holds the tree's own text
}

// Each entry makes exactly one kind of edit on a freshly reopened, saved document, and that edit
// alone must make SinCambios false. The memo case adds only a line break, and the hidden-key case
// writes column 5 of the aep grid, which is not shown.
TEST_F(TFPICTest, CountsEveryKindOfEditAsAChange)
{
    const std::vector<std::pair<const char *, std::function<void(TFPIC &)>>> cambios = {
        {"edit", [](TFPIC &f) { f.registry().get<TPBEditEx>(QStringLiteral("solnif"))->setText(QStringLiteral("B1")); }},
        {"memo line break", [](TFPIC &f) {
             auto *m = f.registry().get<TMemoEx>(QStringLiteral("dadgmem"));
             m->setText(m->text() + QStringLiteral("\r\n"));
         }},
        {"check box", [](TFPIC &f) { f.registry().get<TCheckBoxEx>(QStringLiteral("sol1"))->setChecked(true); }},
        {"combo box", [](TFPIC &f) { f.registry().get<TComboBoxExt>(QStringLiteral("dadesmida"))->setCurrentIndex(2); }},
        {"hidden key", [](TFPIC &f) { f.grid(QStringLiteral("aep"))->setCell(5, 1, QStringLiteral("9")); }},
        {"grid row", [](TFPIC &f) { AnadirFila(*f.grid(QStringLiteral("act")), {QStringLiteral("1"), QStringLiteral("A")}); }},
    };
    crearDocumento(QStringLiteral("Canvis"));
    {
        auto f = abrir(QStringLiteral("Canvis"));
        omplir(*f, Contenido());
        f->GuardarSolicitud();
    }
    // A new window for each edit, so earlier edits never count for a later case.
    for (const auto &[nom, canviar] : cambios) {
        auto f = abrir(QStringLiteral("Canvis"));
        // Checked first, so a failure points at the baseline rather than at the edit.
        ASSERT_TRUE(f->SinCambios()) << nom;
        canviar(*f);
        EXPECT_FALSE(f->SinCambios()) << nom;
    }
}

// ---- Closing ----

TEST_F(TFPICTest, ClosingAChangedDocumentAsksAndSavesOnlyOnYes)
{
    crearDocumento(QStringLiteral("Tanca"));
    {
        auto f = abrir(QStringLiteral("Tanca"));
        f->GuardarSolicitud();
    }
    // Raw bytes, so the No pass is checked to write nothing at all, not merely the same text.
    const QByteArray guardat = bytesCiclo(ruta(QStringLiteral("Tanca")));

    // No comes first. If the No pass had saved, the final reopen would still show SÍ, so the byte
    // comparison is what proves it wrote nothing.
    for (const bool si : {false, true}) {
        prompter.clear();
        auto f = abrir(QStringLiteral("Tanca"));
        control<TPBEditEx>(*f, "solemp")->setText(si ? QStringLiteral("SÍ") : QStringLiteral("NO"));
        prompter.answer(si);
        EXPECT_TRUE(f->FormClose());
        // Exactly one question, whose text names the document.
        EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Desitja guardar les dades de Tanca?")});
        EXPECT_FALSE(host.cierreCancelado);
        if (!si) {
            EXPECT_EQ(bytesCiclo(ruta(QStringLiteral("Tanca"))), guardat);
        }
    }
    auto f = abrir(QStringLiteral("Tanca"));
    // Only the Yes pass's value is in the file.
    EXPECT_EQ(control<TPBEditEx>(*f, "solemp")->text(), QString::fromUtf8("SÍ"));
}

// A document just made ("Nova") holds nothing a save would change: closing it untouched asks
// nothing, at every reopening; an edit still asks.
TEST_F(TFPICTest, ADocumentJustMadeClosesUntouchedWithoutAsking)
{
    // Two rounds of opening and closing untouched, then the file's decrypted text compared to what
    // was created: neither round wrote anything.
    crearDocumento(QStringLiteral("Nova"));
    // Decrypted text of the document as it was created.
    const QByteArray creat = plano(QStringLiteral("Nova"));
    for (int vez = 0; vez < 2; ++vez) {
        auto f = abrir(QStringLiteral("Nova"));
        EXPECT_TRUE(f->SinCambios()) << vez;
        EXPECT_TRUE(f->FormClose()) << vez;
        EXPECT_TRUE(prompter.records().isEmpty()) << vez << ": " << prompter.lastText().toStdString();
    }
    EXPECT_EQ(plano(QStringLiteral("Nova")), creat);
    auto f = abrir(QStringLiteral("Nova"));
    control<TPBEditEx>(*f, "solemp")->setText(QStringLiteral("NOVA SL"));
    // The edit makes the close ask, and the No answer keeps the file as created.
    prompter.answer(false);
    EXPECT_TRUE(f->FormClose());
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Desitja guardar les dades de Nova?")});
}

// What the validation writes itself (the research flag that follows its amount) makes no
// change of the user's; a real edit after it still asks.
TEST_F(TFPICTest, ValidatingAloneDoesNotMakeClosingAsk)
{
    // The stored document has an amount in a1 and an empty C_700. Validation then sets C_700 on
    // its own, which is the case under test.
    crearDocumento(QStringLiteral("Valida"));
    {
        auto f = abrir(QStringLiteral("Valida"));
        control<TPBEditEx>(*f, "a1")->setText(QStringLiteral("1.000,00"));
        control<TPBEditEx>(*f, "C_700")->setText(QString()); // stored before the flag followed it
        f->GuardarSolicitud();
    }
    auto f = abrir(QStringLiteral("Valida"));
    // Only validation is installed on this window; the other parts stay inert.
    instalarValidacion(*f);
    ASSERT_TRUE(f->SinCambios());
    f->ValidarSolicitud();
    // Shows that validation really wrote the flag, so the next lines test a real write and not an
    // idle one.
    ASSERT_EQ(control<TPBEditEx>(*f, "C_700")->text(), QStringLiteral("1"));
    EXPECT_TRUE(f->SinCambios());
    EXPECT_TRUE(f->FormClose());
    EXPECT_TRUE(prompter.records().isEmpty()) << prompter.lastText().toStdString();

    // Second window: a user's edit made before validating must still count after validation has
    // run.
    auto g = abrir(QStringLiteral("Valida"));
    instalarValidacion(*g);
    control<TPBEditEx>(*g, "solemp")->setText(QStringLiteral("CANVI"));
    g->ValidarSolicitud();
    EXPECT_FALSE(g->SinCambios()) << "an edit before the validation still counts";
}

// A failed save must keep the changes pending, and so must a close whose save fails. Once the file
// is writable again, closing asks again and writes.
TEST_F(TFPICTest, AFailedWriteKeepsTheChangesUnsavedUntilAWriteSucceeds)
{
    crearDocumento(QStringLiteral("Bloquejat"));
    {
        auto f = abrir(QStringLiteral("Bloquejat"));
        f->GuardarSolicitud();
    }
    auto f = abrir(QStringLiteral("Bloquejat"));
    control<TPBEditEx>(*f, "solemp")->setText(QStringLiteral("CANVI"));
    // A folder in the file's place: the document cannot be replaced.
    const QString fitxer = ruta(QStringLiteral("Bloquejat"));
    // The file is replaced by a folder of the same name, so any attempt to replace it fails.
    ASSERT_TRUE(QFile::remove(fitxer));
    ASSERT_TRUE(QDir().mkpath(fitxer));

    // The failure comes out of GuardarSolicitud as a VvError.
    EXPECT_THROW(f->GuardarSolicitud(), VvError);
    EXPECT_FALSE(f->SinCambios());

    // Closing asks; the save on Yes fails again, so the window and the exit stay.
    prompter.answer(true);
    // Yes is answered, the save fails, and FormClose returns false while setting the host's cancel
    // flag.
    EXPECT_FALSE(f->FormClose());
    EXPECT_TRUE(host.cierreCancelado);
    // The question and one more text that follows it.
    ASSERT_EQ(prompter.texts().size(), 2);
    EXPECT_EQ(prompter.texts().first(), QStringLiteral("Desitja guardar les dades de Bloquejat?"));

    // Once the file can be written, closing asks again and the changes reach the file.
    ASSERT_TRUE(QDir().rmdir(fitxer));
    prompter.clear();
    // A fresh answer is needed, because the earlier one was used by the failed close.
    prompter.answer(true);
    EXPECT_TRUE(f->FormClose());
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Desitja guardar les dades de Bloquejat?")});
    EXPECT_FALSE(host.cierreCancelado);
    auto g = abrir(QStringLiteral("Bloquejat"));
    EXPECT_EQ(control<TPBEditEx>(*g, "solemp")->text(), QStringLiteral("CANVI"));
    // The reopened file shows the edit and starts with no changes.
    EXPECT_TRUE(g->SinCambios());
}

// A stored document whose `solemp` holds `empresa`, written at `path`.
void guardarConEmpresa(const QString &path, const QString &empresa)
{
    XmlDocument doc = newSolicitudDocument(QStringLiteral("DIR19"), QStringLiteral("23/07/2019"), QStringLiteral("1.0"));
    const TXMLSolicitudType raiz = GetSolicitud(doc);
    const TXMLCampoType campo = raiz.Get_Datos().Get_Campos().Add();
    campo.Set_Nombre(QStringLiteral("solemp"));
    campo.Set_Valor(empresa);
    updateHash(raiz);
    saveEncryptedDocument(doc, path);
}

// The open windows a panel sees: one.
struct UnaVentana : shell::DocumentWindowList {
    shell::DocumentWindow *ventana = nullptr;
    QList<shell::DocumentWindow *> ventanas() const override { return {ventana}; }
    shell::DocumentWindow *activa() const override { return ventana; }
    void activar(shell::DocumentWindow *) override {}
    void agregar(shell::DocumentWindow *) override {}
};

// Renames `nombre` to `nuevo` in the documents panel, with `ventana` open.
void renombrarEnPanel(shell::DocumentWindow &ventana, const QString &nombre, const QString &nuevo)
{
    vvtest::FakeDialogs dialogos;
    dialogos.expect(QStringLiteral("FRenombre"), [nuevo](QDialog &d) {
        auto &r = static_cast<shell::TFRenombre &>(d);
        r.nombre->setText(nuevo);
        r.Accepta->click();
        return r.result();
    });
    UnaVentana lista;
    lista.ventana = &ventana;
    shell::TUPanel panel(&lista);
    // An ASSERT in a void helper only returns from the helper; the calling test goes on.
    ASSERT_TRUE(panel.seleccionar(nombre));
    panel.RenombrarExecute();
    EXPECT_EQ(dialogos.pending(), 0u);
}

// "Doc" opened while its folder took no files (so without its lock), then opened, saved (with
// `solemp` "EDICIO B", whose file's bytes go to `guardadoB`) and closed by another program. Null
// where no folder can be made read-only.
std::unique_ptr<TFPIC> TFPICTest::abrirSinBloqueoYOtroDesa(QByteArray &guardadoB)
{
    crearDocumento(QStringLiteral("Doc"));
    const QString doc = ruta(QStringLiteral("Doc"));
    std::unique_ptr<TFPIC> a;
    {
        // The read-only state lasts only for this block, which ends before the other program
        // saves.
        vvtest::SoloLectura ro(QFileInfo(doc).absolutePath());
        // The caller skips the test when the platform cannot make the folder read-only.
        if (!ro.ok())
            return nullptr;
        a = abrir(QStringLiteral("Doc"));
    }
    // No lock file was made at opening.
    EXPECT_FALSE(QFileInfo::exists(rutaBloqueo(doc)));
    // Edition B is built in its own folder and copied over the document by otroProgramaDesa.
    const QString edicionB = carpeta.file(QStringLiteral("B/Doc.qvd"));
    guardarConEmpresa(edicionB, QStringLiteral("EDICIO B"));
    // Raw bytes of edition B. Later checks compare the document's file with these to see that
    // nothing overwrote them.
    guardadoB = bytesCiclo(edicionB);
    EXPECT_TRUE(vvtest::otroProgramaDesa(doc, edicionB));
    return a;
}

// Opened while its folder took no files, a document holds no lock. Another program that opens
// it once the folder takes files, saves an edit and closes keeps its work: this window's save,
// which takes the lock late, finds the file changed since it was read here and writes nothing.
TEST_F(TFPICTest, ASaveThatTakesTheLockLateKeepsWhatAnotherProgramSavedMeanwhile)
{
    QByteArray guardadoB;
    std::unique_ptr<TFPIC> a = abrirSinBloqueoYOtroDesa(guardadoB);
    if (!a)
        GTEST_SKIP() << "cannot make a folder read-only here";
    const QString doc = ruta(QStringLiteral("Doc"));

    control<TPBEditEx>(*a, "solemp")->setText(QStringLiteral("EDICIO A"));
    // textoDelFallo runs the call and gives back the text of its failure, compared here with the
    // program's own message for the document.
    EXPECT_EQ(vvtest::textoDelFallo([&] { a->GuardarSolicitud(); }), textoDocumentoCambiadoFuera(QStringLiteral("Doc")));
    EXPECT_EQ(bytesCiclo(doc), guardadoB);
    // The refused save leaves A's edit pending, so the user can still decide what to do with it.
    EXPECT_FALSE(a->SinCambios());
    // The refused save holds nothing: the lock it took is let go.
    EXPECT_FALSE(QFileInfo::exists(rutaBloqueo(doc)));
    // A separate window opened now sees edition B.
    EXPECT_EQ(control<TPBEditEx>(*abrir(QStringLiteral("Doc")), "solemp")->text(), QStringLiteral("EDICIO B"));
}

// A document another program deleted (or renamed) since this window opened it unlocked is not
// made again by this window's save, and the refusal says what happened to it.
TEST_F(TFPICTest, ALateSaveOfADocumentAnotherProgramDeletedSaysSoAndWritesNothing)
{
    QByteArray guardadoB;
    std::unique_ptr<TFPIC> a = abrirSinBloqueoYOtroDesa(guardadoB);
    if (!a)
        GTEST_SKIP() << "cannot make a folder read-only here";
    const QString doc = ruta(QStringLiteral("Doc"));
    ASSERT_TRUE(QFile::remove(doc));

    // An edit is made so the save has something to write.
    control<TPBEditEx>(*a, "solemp")->setText(QStringLiteral("EDICIO A"));
    EXPECT_EQ(vvtest::textoDelFallo([&] { a->GuardarSolicitud(); }), textoDocumentoDesaparecido(QStringLiteral("Doc")));
    // No file was recreated.
    EXPECT_FALSE(QFileInfo::exists(doc));
    EXPECT_FALSE(a->SinCambios());
    EXPECT_FALSE(QFileInfo::exists(rutaBloqueo(doc)));
}

// Renamed in the panel, a window opened unlocked still knows what it read: another program that
// saved the document meanwhile keeps its work, the renamed window's save being refused as any
// late save is. A window that holds its lock holds the new name's after the rename.
TEST_F(TFPICTest, ARenamedWindowsLateSaveKeepsWhatAnotherProgramSavedMeanwhile)
{
    QByteArray guardadoB;
    std::unique_ptr<TFPIC> a = abrirSinBloqueoYOtroDesa(guardadoB);
    if (!a)
        GTEST_SKIP() << "cannot make a folder read-only here";

    // Renamed through the panel with the window in the panel's list, so the window follows the new
    // name.
    renombrarEnPanel(*a, QStringLiteral("Doc"), QStringLiteral("Doc1r"));
    ASSERT_EQ(a->NombreSolicitud(), QStringLiteral("Doc1r"));
    const QString renombrado = ruta(QStringLiteral("Doc1r"));
    // The rename moved edition B's file whole.
    ASSERT_EQ(bytesCiclo(renombrado), guardadoB);
    control<TPBEditEx>(*a, "solemp")->setText(QStringLiteral("EDICIO A"));
    // The refusal names the document by its new name.
    EXPECT_EQ(vvtest::textoDelFallo([&] { a->GuardarSolicitud(); }), textoDocumentoCambiadoFuera(QStringLiteral("Doc1r")));
    EXPECT_EQ(bytesCiclo(renombrado), guardadoB);
    EXPECT_FALSE(QFileInfo::exists(rutaBloqueo(renombrado)));

    // Opened with its lock, the window holds the new name's, and the old name is free.
    a.reset();
    auto b = abrir(QStringLiteral("Doc1r"));
    renombrarEnPanel(*b, QStringLiteral("Doc1r"), QStringLiteral("Doc2r"));
    EXPECT_EQ(b->NombreSolicitud(), QStringLiteral("Doc2r"));
    // Another program cannot take the new name's lock, so window b holds it.
    EXPECT_FALSE(vvtest::OtroPrograma(ruta(QStringLiteral("Doc2r"))).ok());
    // Nothing is left at the old name's lock path.
    EXPECT_FALSE(QFileInfo::exists(rutaBloqueo(renombrado)));
    control<TPBEditEx>(*b, "solemp")->setText(QStringLiteral("EDICIO B2"));
    // Holding its lock, window b's save goes through.
    EXPECT_NO_THROW(b->GuardarSolicitud());
}

// The user's case: A has "Doc" open with its report; an import of another "Doc" is answered yes
// to every question. A's document stays whole, file and report, and A's next save still
// points at its report.
TEST_F(TFPICTest, AnImportOverAnOpenDocumentLeavesItWholeAndItsSaveKeepsItsReport)
{
    // Window A has Doc open, with memoria.pdf as its attachment. An import of another Doc carrying
    // a different report must change neither A's file nor A's folder.
    crearDocumento(QStringLiteral("Doc"));
    // Full path of A's report inside the document's folder. The next line writes it through the
    // temporary folder's relative path.
    const QString informe = identidad::carpetaSolicitud(QStringLiteral("Doc")) + QStringLiteral("/memoria.pdf");
    carpeta.write(QString::fromUtf8("Sol·licituds/Doc/memoria.pdf"), "informe A");
    auto a = abrir(QStringLiteral("Doc"));
    control<TPBEditEx>(*a, "ruta")->setText(QStringLiteral("memoria.pdf"));
    a->GuardarSolicitud();
    const QByteArray guardadoA = bytesCiclo(ruta(QStringLiteral("Doc")));

    const QString importado = carpeta.file(QStringLiteral("fora/Doc.qvd"));
    guardarConEmpresa(importado, QStringLiteral("IMPORTADA"));
    carpeta.write(QStringLiteral("fora/Doc/altre.pdf"), "informe B");
    // The import's file chooser is replaced with one that returns the prepared file. The previous
    // chooser is kept so it can be put back after the panel is gone.
    const shell::SelectorImportacion anterior =
        shell::setSelectorImportacion([importado](QWidget *) { return QStringList{importado}; });
    UnaVentana lista;
    lista.ventana = a.get();
    {
        shell::TUPanel panel(&lista);
        // Three Yes answers queued ahead of the import.
        for (int i = 0; i < 3; ++i)
            prompter.answer(true);
        panel.ImportarExecute();
    }
    shell::setSelectorImportacion(anterior);
    // The last question says that the document is open in this program.
    EXPECT_TRUE(prompter.lastText().contains(QString::fromUtf8("està oberta en aquest programa")))
        << prompter.lastText().toStdString();
    EXPECT_EQ(bytesCiclo(ruta(QStringLiteral("Doc"))), guardadoA);
    EXPECT_EQ(bytesCiclo(informe), QByteArray("informe A"));
    // Only A's report is in the folder; the imported altre.pdf did not get in.
    EXPECT_EQ(QDir(identidad::carpetaSolicitud(QStringLiteral("Doc"))).entryList(QDir::Files), QStringList{QStringLiteral("memoria.pdf")});

    control<TPBEditEx>(*a, "solemp")->setText(QStringLiteral("CANVI A"));
    // A's next save still keeps its report, and reopening shows the attachment field and the edit.
    a->GuardarSolicitud();
    EXPECT_EQ(bytesCiclo(informe), QByteArray("informe A"));
    a.reset();
    auto reabierta = abrir(QStringLiteral("Doc"));
    EXPECT_EQ(control<TPBEditEx>(*reabierta, "ruta")->text(), QStringLiteral("memoria.pdf"));
    EXPECT_EQ(control<TPBEditEx>(*reabierta, "solemp")->text(), QStringLiteral("CANVI A"));
}

// ---- Damaged and foreign documents ----

struct Danyat {
    const char *cas;
    std::function<void(const QString &nombre)> escribir;
};

TEST_F(TFPICTest, RefusesDamagedOrForeignFilesAndNeverWritesThem)
{
    // Files the form must refuse, or, for the combo value, open without using the bad value. None
    // of them may be written by opening, saving or closing.
    const std::vector<Danyat> casos = {
        {"truncated", [](const QString &n) {
             crearDocumento(n);
             QFile f(ruta(n));
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // Cuts the encrypted file to half its length.
             f.resize(f.size() / 2);
         }},
        {"plain text", [](const QString &n) {
             QDir().mkpath(identidad::GetRutaSolicitudes());
             QFile f(ruta(n));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // Unencrypted XML where an encrypted document belongs.
             f.write("<?xml version=\"1.0\"?><solicitud/>");
         }},
        {"too short", [](const QString &n) {
             QDir().mkpath(identidad::GetRutaSolicitudes());
             QFile f(ruta(n));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("abc");
         }},
        {"other root", [](const QString &n) {
             // A well-formed encrypted XML tree whose root is not solicitud.
             escribirCifrado(n, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ini><proxy/></ini>");
         }},
        {"not xml", [](const QString &n) { escribirCifrado(n, "PK\x03\x04 no xml"); }},
        {"combo value not a number", [](const QString &n) {
             // The combo box field holds a letter where its value should be a number.
             escribirCifrado(n, documentoXml({}, {}, QStringLiteral(
                 "<campos><campo><nombre>dadesmida</nombre><valor>x</valor></campo></campos>")));
         }},
        {"amount not a number", [](const QString &n) {
             // An amount column holds a word instead of a number.
             escribirCifrado(n, documentoXml({}, {}, QStringLiteral(
                 "<tablas><tabla><id>dcd2</id><filas><fila><columna>a</columna><columna>R</columna>"
                 "<columna/><columna/><columna>mil</columna><columna/></fila><fila/></filas>"
                 "</tabla></tablas>")));
         }},
    };
    for (const Danyat &c : casos) {
        // Spaces become underscores so each case's name is also its document's name.
        const QString nombre = QString::fromUtf8(c.cas).replace(QLatin1Char(' '), QLatin1Char('_'));
        c.escribir(nombre);
        // Raw bytes before the open, compared at the end to prove nothing was written.
        const QByteArray abans = bytesCiclo(ruta(nombre));
        auto f = nuevoFormulario();
        bool fallo = false;
        try {
            // A failed open shows up as a VvError; other exceptions would fail the test.
            f->AbrirSolicitud(nombre);
        } catch (const VvError &) {
            fallo = true;
        }
        prompter.clear();
        // A refused document leaves the window not open. A save on it throws, and closing asks
        // nothing.
        if (fallo) {
            EXPECT_FALSE(f->Abierta()) << c.cas;
            EXPECT_THROW(f->GuardarSolicitud(), VvError) << c.cas;
            EXPECT_TRUE(f->FormClose()) << c.cas;
            EXPECT_TRUE(prompter.records().isEmpty()) << c.cas;
        } else {
            // A damaged value that opens is read as nothing selected; never saved by opening.
            EXPECT_EQ(c.cas, std::string("combo value not a number"));
            // The bad value loads as no selection, index -1.
            EXPECT_EQ(control<TComboBoxExt>(*f, "dadesmida")->currentIndex(), -1);
        }
        EXPECT_EQ(bytesCiclo(ruta(nombre)), abans) << c.cas;
        // No file whose name starts with t_ is left in the documents folder after any case.
        const QStringList resto = QDir(identidad::GetRutaSolicitudes()).entryList(QDir::Files);
        for (const QString &fichero : resto)
            EXPECT_FALSE(fichero.startsWith(QLatin1String("t_"))) << c.cas;
    }
}

// Trees the form does not fully know must open as they are. After a save, and after a reopen, they
// must still compare as unchanged.
TEST_F(TFPICTest, OpensTreesWithUnknownOrMissingElementsAsTheyAre)
{
    struct Caso {
        const char *cas;
        QString extra;
        QString datos;
        bool sinCambiosTrasGuardar;
    };
    // Once saved, each compares as the save writes it: the unsaved-changes test asks nothing.
    const std::vector<Caso> casos = {
        {"unknown header element", QStringLiteral("<cdnumrefdocum>R1</cdnumrefdocum>"), {}, true},
        {"unknown field", {}, QStringLiteral("<campos><campo><nombre>inexistent</nombre><valor>1</valor></campo>"
                                             "<campo><nombre>SOLEMP</nombre><valor>X</valor></campo></campos>"), true},
        // Stored tables are never dropped, and the save keeps their order.
        {"unknown grid", {}, QStringLiteral("<tablas><tabla><id>inexistent</id><filas><fila><columna>1</columna>"
                                            "</fila></filas></tabla></tablas>"), true},
        {"grids in another order", {}, QStringLiteral(
             "<tablas><tabla><id>lliu</id><filas><fila><columna>L</columna><columna>01/01/2019</columna>"
             "<columna>1</columna></fila><fila><columna/><columna/><columna/></fila></filas></tabla>"
             "<tabla><id>aep</id><filas><fila><columna>A</columna><columna/><columna/><columna/>"
             "<columna/><columna>1</columna></fila></filas></tabla></tablas>"), true},
        {"no data", {}, {}, true},
    };
    for (const Caso &c : casos) {
        const QString nombre = QString::fromUtf8(c.cas).replace(QLatin1Char(' '), QLatin1Char('_'));
        // Written with an empty state and an empty hash, plus the case's extra header or data.
        escribirCifrado(nombre, documentoXml(c.extra, {}, c.datos));
        const QByteArray abans = bytesCiclo(ruta(nombre));
        auto f = abrir(nombre);
        EXPECT_TRUE(f->Abierta()) << c.cas;
        // None of these was saved by a window (empty digest, or a header of its own), yet a save
        // would change nothing that it holds: closing it untouched asks nothing.
        EXPECT_TRUE(f->SinCambios()) << c.cas;
        EXPECT_EQ(bytesCiclo(ruta(nombre)), abans) << c.cas;
        // The save writes the tree in the form's own way.
        f->GuardarSolicitud();
        EXPECT_EQ(f->SinCambios(), c.sinCambiosTrasGuardar) << c.cas;
        prompter.clear();
        // Closing right after the save asks nothing.
        EXPECT_TRUE(f->FormClose()) << c.cas;
        EXPECT_TRUE(prompter.texts().isEmpty()) << c.cas << ": " << prompter.lastText().toStdString();
        auto g = abrir(nombre);
        EXPECT_EQ(g->SinCambios(), c.sinCambiosTrasGuardar) << c.cas;
        // The field stored as SOLEMP reaches the solemp edit.
        if (QString(c.cas) == QLatin1String("unknown field")) {
            EXPECT_EQ(control<TPBEditEx>(*g, "solemp")->text(), QStringLiteral("X"));
        }
    }
}

// A stored row with more, fewer or exactly as many columns as the grid must load into the shown
// columns and the key, and save back at the grid's own width.
TEST_F(TFPICTest, LoadsGridsWithMoreOrFewerColumnsThanTheForm)
{
    // `lliu` shows two columns and keeps its key in the third.
    struct Caso {
        const char *cas;
        QStringList guardadas;
        // Values expected in columns 0, 1 and 2 of row 1.
        QStringList vistas; // columns 0, 1 and the key after loading
    };
    const std::vector<Caso> casos = {
        {"more", {"Informe", "01/01/2020", "7", "sobrant", "més"}, {"Informe", "01/01/2020", "7"}},
        {"fewer", {"Informe"}, {"Informe", "", ""}},
        {"exact", {"Informe", "02/02/2020", "3"}, {"Informe", "02/02/2020", "3"}},
    };
    for (const Caso &c : casos) {
        QString columnas;
        for (const QString &v : c.guardadas)
            columnas += QStringLiteral("<columna>%1</columna>").arg(v);
        const QString nombre = QString::fromUtf8(c.cas);
        escribirCifrado(nombre, documentoXml({}, {}, QStringLiteral(
            "<tablas><tabla><id>lliu</id><filas><fila>%1</fila><fila/></filas></tabla></tablas>")
            .arg(columnas)));
        auto f = abrir(nombre);
        const GridData &g = *f->grid(QStringLiteral("lliu"));
        // The stored row plus the empty fila give two rows.
        EXPECT_EQ(g.RowCount(), 2) << c.cas;
        EXPECT_EQ((QStringList{g.cell(0, 1), g.cell(1, 1), g.cell(2, 1)}), c.vistas) << c.cas;
        f->GuardarSolicitud();
        XmlDocument doc = loadEncryptedDocument(ruta(nombre));
        const TXMLTablasType tablas = GetSolicitud(doc).Get_Datos().Get_Tablas();
        bool vista = false;
        // The saved tree is searched by grid id, since the grids' order in the tree is not what
        // this test checks.
        for (int i = 0; i < tablas.Count(); ++i)
            if (tablas.Get_Tabla(i).Get_Id() == QLatin1String("lliu")) {
                vista = true;
                const TXMLFilaType fila = tablas.Get_Tabla(i).Get_Filas().Get_Fila(0);
                // Whatever was stored, the saved row has three columns.
                EXPECT_EQ(fila.Count(), 3) << c.cas; // ColCount + 1, as every stored grid
            }
        EXPECT_TRUE(vista) << c.cas;
    }
}

// ---- State, hooks and the set-up at opening ----

TEST_F(TFPICTest, OpensPresentedDocumentsLockedAndOthersEditable)
{
    struct Caso {
        const char *estado;
        QStringList llamadas;
    };
    const std::vector<Caso> casos = {
        {"Presentada", {"Deshabilitar", "Bloquear", "MostrarCodigo 123456789012345"}},
        {"PresentadaM", {"Deshabilitar", "Bloquear", "SinBarras 123456789012345"}},
        {"", {"Limpiar", "Deshabilitar", "dadesmida"}},
        {"presentada", {"Limpiar", "Deshabilitar", "dadesmida"}},
    };
    for (const Caso &c : casos) {
        const QString nombre = QStringLiteral("E_") + QString::fromUtf8(c.estado);
        escribirCifrado(nombre, documentoXml({}, QString::fromUtf8(c.estado), {}));
        auto f = nuevoFormulario();
        QStringList llamadas;
        // Stays true only while every recorded call happens with FAbriendoSolicitud set.
        bool abriendoSiempre = true;
        const auto anota = [&](const QString &que) {
            llamadas << que;
            abriendoSiempre = abriendoSiempre && f->FAbriendoSolicitud;
        };
        // Overrides only the calls this test records; every other hook stays inert.
        struct Codigo : vvtest::CodigoInerte {
            std::function<void(const QString &)> anota;
            void DeshabilitarCamposTipo() override { anota(QStringLiteral("Deshabilitar")); }
            void BloquearFormulario() override { anota(QStringLiteral("Bloquear")); }
            void MostrarCodigo(const QString &k) override { anota(QStringLiteral("MostrarCodigo ") + k); }
            void MostrarCodigoSinBarras(const QString &k) override { anota(QStringLiteral("SinBarras ") + k); }
            void LimpiarCodigo() override { anota(QStringLiteral("Limpiar")); }
        };
        struct Comprobaciones : vvtest::ComprobacionesInertes {
            std::function<void(const QString &)> anota;
            void dadesmidaChange() override { anota(QStringLiteral("dadesmida")); }
        };
        // The adopted part is given the recorder after adoption, before the open runs the hooks.
        f->partes().adoptar<ParteCodigo>(std::make_unique<Codigo>()).anota = anota;
        f->partes().adoptar<ParteComprobaciones>(std::make_unique<Comprobaciones>()).anota = anota;
        f->AbrirSolicitud(nombre);
        EXPECT_EQ(llamadas, c.llamadas) << c.estado;
        EXPECT_TRUE(abriendoSiempre) << c.estado;
        // The flag is cleared once the open is done.
        EXPECT_FALSE(f->FAbriendoSolicitud);
        EXPECT_EQ(f->Estado(), QString::fromUtf8(c.estado));
        // A presented document without a sub-sector asks the annex to shade that cell.
        const bool presentada = QString(c.estado).startsWith(QLatin1String("Presentada"));
        EXPECT_EQ(f->component(QStringLiteral("projsubsector"))->property("Tag").toInt() == 5, presentada)
            << c.estado;
    }
}

// The window's state, set after opening, must reach the header's estado on save, and the save
// leaves no pending change.
TEST_F(TFPICTest, SavesTheWindowStateIntoTheHeader)
{
    crearDocumento(QStringLiteral("Estat"));
    auto f = abrir(QStringLiteral("Estat"));
    f->SetEstado(QStringLiteral("PresentadaM"));
    f->GuardarSolicitud();
    XmlDocument doc = loadEncryptedDocument(ruta(QStringLiteral("Estat")));
    EXPECT_EQ(GetSolicitud(doc).Get_Cabecera().Get_Estado(), QStringLiteral("PresentadaM"));
    EXPECT_TRUE(f->SinCambios());
}

// Before any document the participants controls are all disabled. After opening, they are enabled
// only for the collaborative project type in an editable state.
TEST_F(TFPICTest, OpensTheParticipantsAreaOnlyForCollaborativeEditableProjects)
{
    // A new form, before any document: the area is out of reach.
    {
        auto f = nuevoFormulario();
        for (const char *n : {"M_maa", "maa", "ddg", "dpcp", "empresaspp", "panelabajo"})
            EXPECT_FALSE(control<QWidget>(*f, n)->isEnabled()) << n;
    }
    struct Caso {
        const char *tipus;
        const char *estado;
        bool habilitada;
    };
    const std::vector<Caso> casos = {
        {"Projectes Col·laboratius", "", true},
        {"projectes COL·LABORATIUS", "", true},
        {"Projectes individuals", "", false},
        {"Projectes Col·laboratius", "PresentadaM", false},
    };
    int i = 0;
    for (const Caso &c : casos) {
        const QString nombre = QStringLiteral("T%1").arg(i++);
        escribirCifrado(nombre, documentoXml({}, QString::fromUtf8(c.estado), QStringLiteral(
            "<campos><campo><nombre>projtipus</nombre><valor>%1</valor></campo></campos>")
            .arg(QString::fromUtf8(c.tipus))));
        auto f = abrir(nombre);
        auto *nemp = control<TPBEditEx>(*f, "dadgnemp");
        EXPECT_EQ(nemp->isEnabled(), c.habilitada) << c.tipus << c.estado;
        for (const char *n : {"M_maa", "maa", "ddg", "dpcp", "empresaspp", "BAnyadir", "BEditar",
                              "BEliminar", "ActionToolBar1", "panelabajo"})
            EXPECT_EQ(control<QWidget>(*f, n)->isEnabled(), c.habilitada) << n << " " << c.tipus;
        // The company-count field is also required exactly when the area is enabled.
        EXPECT_EQ(nemp->Obligado(), c.habilitada) << c.tipus << c.estado;
        if (c.habilitada) {
            // An enabled field starts in the idle colour.
            EXPECT_EQ(nemp->Color(), kColorIdle);
        }
    }
}

// A long company list scrolls inside itself; the upper box of the participants page never
// scrolls as well (no scroll bar inside a scroll bar).
TEST_F(TFPICTest, TheCompanyListScrollsAloneOnTheParticipantsPage)
{
    // Twelve rows in a 1200 by 820 window: more than the list shows at once.
    auto f = paginaParticipants(12, QStringLiteral("validada"), QSize(1200, 820));
    auto *sc5 = control<QScrollArea>(*f, "sc5");
    auto *vista = control<QAbstractScrollArea>(*f, "empresaspp");
    EXPECT_FALSE(sc5->verticalScrollBar()->isVisible());
    EXPECT_TRUE(vista->verticalScrollBar()->isVisible());
    // The list's geometry is moved by the inner widget's position into the box's viewport
    // coordinates, where it must fit whole.
    EXPECT_TRUE(sc5->viewport()->rect().contains(
        vista->geometry().translated(sc5->widget()->pos())))
        << "the list stands whole inside the box";
}

// At the form's default size the company list shows several companies and "<nova empresa>"
// without the splitter being moved, and its states read whole.
TEST_F(TFPICTest, TheCompanyListShowsItsRowsAtTheDefaultSize)
{
    // Three companies at the form's default size.
    auto f = paginaParticipants(3, QStringLiteral("No validada"));
    auto *vista = control<GridView>(*f, "empresaspp");
    ASSERT_EQ(vista->model()->rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(vista->viewport()->rect().contains(vista->visualRect(vista->model()->index(r, 0))))
            << "row " << r + 1 << " shows whole";
    // Bold 9-point Courier New is the font the state column is measured against.
    QFont negreta(QStringLiteral("Courier New"), 9);
    negreta.setBold(true);
    // The width includes a leading space, so the state column is wide enough for the text of No
    // validada plus that space.
    EXPECT_GE(vista->columnWidth(2), QFontMetrics(negreta).horizontalAdvance(QStringLiteral(" No validada")));
}

// The company list draws its own cells: rows of 20 pixels, odd rows white, even rows cream,
// the selected row blue-grey, black lines between cells; no tab stop.
TEST_F(TFPICTest, TheCompanyListDrawsAlternateRowsAndTheSelectedOne)
{
    // setRow(3, false) leaves row 3 the one drawn in the selected colour that the checks below
    // expect.
    auto f = paginaParticipants(3, QStringLiteral("validada"), QSize(1200, 820));
    f->grid(QStringLiteral("empresaspp"))->setRow(3, false);
    QApplication::processEvents();
    auto *vista = control<GridView>(*f, "empresaspp");
    // The list cannot be reached with Tab.
    EXPECT_FALSE(vista->focusPolicy() & Qt::TabFocus);
    const QImage img = vista->viewport()->grab().toImage();
    // Grabbed images may be scaled by the screen's pixel ratio, so logical points are multiplied
    // by it before sampling.
    const qreal dpr = img.devicePixelRatio();
    auto color = [&](int fila, int dy) {
        const QRect r = vista->visualRect(vista->model()->index(fila - 1, 1));
        EXPECT_EQ(r.height(), 20) << fila;
        // Samples 10 pixels left of the cell's right edge at dy below its top. With 20-pixel rows,
        // dy 10 is the middle and dy 19 the last line.
        return img.pixelColor(QPoint(r.right() - 10, r.top() + dy) * dpr);
    };
    EXPECT_EQ(color(1, 10), QColor(Qt::white));
    EXPECT_EQ(color(2, 10), QColor(255, 251, 240));
    EXPECT_EQ(color(3, 10), QColor(216, 213, 249));
    EXPECT_EQ(color(1, 19), QColor(Qt::black)) << "the line under a row";
}

// Every amount output of a new document reads "0,00" from the first moment, on the form and on
// the company pages, and the ones that copy a total or a stored amount keep it once rows come.
TEST_F(TFPICTest, ANewDocumentShowsEveryAmountAsZero)
{
    QStringList form;
    for (const char *c : {"pers", "col", "adq", "alt", "colext"})
        for (const char *s : {"recercasol", "desensol", "recercaanesol", "desenanesol", "gensol", "totalsol"})
            if (QLatin1String(c) != QLatin1String("colext") || QLatin1String(s) != QLatin1String("gensol"))
                form << QLatin1String(c) + QLatin1String(s);
    for (const char *c : {"des", "aud", "ind"})
        for (const char *s : {"recercasol", "desensol", "gensol", "totalsol"})
            form << QLatin1String(c) + QLatin1String(s);
    form << QStringList{"desperrecercasol", "desperdesensol", "desgenpersol", "despertotalsol", "a1", "a2", "a3",
                        "a4", "totcostsub"};
    for (const char *c : {"pers", "col", "alt", "colext"})
        for (const char *s : {"recercatot", "desentot", "recercaanetot", "desenanetot", "gentot", "tot"})
            if (QLatin1String(c) != QLatin1String("colext") || QLatin1String(s) != QLatin1String("gentot"))
                form << QLatin1String(c) + QLatin1String(s);
    form << QStringList{"adqecercatot", "adqdesentot", "adqrecercaanetot", "adqdesenanetot", "adqgentot", "adqtot",
                        "desrecercatot", "desdesentot", "desgentot", "destot", "desperrecercatot",
                        "desperdesentot", "desgentot_p", "despertot"};
    for (const char *c : {"ind", "viat", "aud"})
        for (const char *s : {"recercatot", "desentot", "gentot", "tot"})
            form << QLatin1String(c) + QLatin1String(s);
    form << QStringList{"recercatot", "desentot", "recercaanetot", "desenanetot", "gentot", "totaltot"};
    form << QStringList{"finperstotal", "fincoltotal", "fincolexttotal", "finalttotal", "findertotal",
                        "finderpertotal", "finindtotal", "finadqtotal", "fintotal"};
    for (const char *s : {"total_ppc", "total_ce", "total_ae", "total_ad", "total_dg", "total_dgper", "total_ind",
                          "total_da"})
        form << QLatin1String(s) << QLatin1String(s) + QLatin1Char('s');
    form << QStringList{"total_resumActivitats", "total_resActSol", "Imp2", "Imp3", "Imp4", "Imp5", "Imp6", "Imp7",
                        "Imp8", "Imp9", "Imp_gesper", "edt_totppp_1", "edt_totppp_2"};

    // Uses the installed parts rather than inert ones, so the real totals fill the outputs.
    crearDocumento(QStringLiteral("Nou"));
    auto f = std::make_unique<TFPIC>();
    f->setHost(&host);
    f->setFormHost(&host);
    instalarPartes(*f);
    f->AbrirSolicitud(QStringLiteral("Nou"));
    // Reads the field text through the control's data side. A control with no data side is
    // reported by name and read as empty.
    auto texto = [](const ComponentRegistry &r, const QString &n) {
        DataControl *d = DataControl::of(r.widget(n));
        EXPECT_NE(d, nullptr) << qPrintable(n);
        return d ? d->fieldText() : QString();
    };
    for (const QString &n : form)
        EXPECT_EQ(texto(f->registry(), n), QStringLiteral("0,00")) << qPrintable(n);
    for (const char *n : kTotalesPaginasEmpresa)
        EXPECT_EQ(texto(f->Frame_empresas1()->registry(), QLatin1String(n)), QStringLiteral("0,00")) << n;

    // A personnel row: the copies of the other totals and the indirect costs stay "0,00".
    GridData &dpc = *f->grid(QStringLiteral("dpc"));
    AnadirFila(dpc, {QStringLiteral("Persona"), QStringLiteral("Tècnic"), QStringLiteral("R"), QStringLiteral("1"),
                     QStringLiteral("10"), QStringLiteral("10,00"), QStringLiteral("100,00")});
    // Imp2 gets the column's total, as the budget does.
    control<TPBEditEx>(*f, "Imp2")->setText(TotalColumna(dpc, 6));
    // The personnel total and the subsidised cost both follow Imp2, while the copies of other
    // totals stay at 0,00.
    EXPECT_EQ(texto(f->registry(), QStringLiteral("perstotalsol")), QStringLiteral("100,00"));
    EXPECT_EQ(texto(f->registry(), QStringLiteral("totcostsub")), QStringLiteral("100,00"));
    for (const char *n : {"desgenpersol", "despertotalsol", "audtotalsol", "indgensol", "indtotalsol"})
        EXPECT_EQ(texto(f->registry(), QLatin1String(n)), QStringLiteral("0,00")) << n;
}

// Renders the budget and participants pages of a document with three companies and no amount
// yet, at the form's default size, when VV_FORM_SHOTS names a folder.
TEST_F(TFPICTest, RendersTheBudgetAndParticipantsPagesWhenAsked)
{
    // Only writes images when a folder is named, so ordinary runs skip it.
    const QString dir = qEnvironmentVariable("VV_FORM_SHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "set VV_FORM_SHOTS to a folder to render the pages";
    QDir().mkpath(dir);
    vvtest::escribirDocumentoEmpresas(QStringLiteral("Shots"), 3, 2);
    auto f = std::make_unique<TFPIC>();
    f->setHost(&host);
    f->setFormHost(&host);
    instalarPartes(*f);
    f->AbrirSolicitud(QStringLiteral("Shots"));
    f->show();
    // A few rounds of events before each grab let the page lay out and paint.
    auto shoot = [&](const QString &nombre) {
        for (int k = 0; k < 4; ++k)
            QApplication::processEvents();
        f->grab().save(dir + QLatin1Char('/') + nombre + QStringLiteral(".png"));
    };
    const ComponentRegistry &r = f->registry();
    f->AdvPageControl1()->setCurrentWidget(r.widget(QStringLiteral("pagina4")));
    for (const char *p : {"AdvTabSheet1", "AdvTabSheet5", "AdvTabSheet4"}) {
        r.get<QTabWidget>(QStringLiteral("AdvPageControl3"))->setCurrentWidget(r.widget(QLatin1String(p)));
        shoot(QStringLiteral("new_pagina4_") + QLatin1String(p));
    }
    f->AdvPageControl1()->setCurrentWidget(r.widget(QStringLiteral("pagina5")));
    const ComponentRegistry &e = f->Frame_empresas1()->registry();
    shoot(QStringLiteral("new_pagina5"));
    // Scrolls the company page so the capital grid is in view, with margins of 50 and 200 pixels
    // around it.
    e.get<QScrollArea>(QStringLiteral("sc4"))->ensureWidgetVisible(e.widget(QStringLiteral("GridCapital_par")), 50, 200);
    shoot(QStringLiteral("new_pagina5_capital"));
    for (const char *p : {"AdvTabSheet2", "advtbsht1"}) {
        f->Frame_empresas1()->pageControl()->setCurrentWidget(e.widget(QLatin1String(p)));
        shoot(QStringLiteral("new_pagina5_") + QLatin1String(p));
    }
}

// Checks column titles and widths that opening sets up on the form's grids and on the company
// frame's grids. An ancho of -1 means only the title is checked.
TEST_F(TFPICTest, SetsUpTheGridsAsTheFormDefinesThem)
{
    struct Caso {
        bool empresa;
        const char *grid;
        int columna;
        const char *titulo;
        int ancho;
    };
    const std::vector<Caso> casos = {
        {false, "dce", 4, "Import(€)", 117},
        {true, "dce2", 4, "Import (€)", 117},
        {false, "act", 7, "ID", -1},
        {false, "act", 6, "Resultat / Lliurables", 0},
        {false, "gridResActSol", 6, "Despeses de gestió personal(€)", 87},
        {false, "dsp", 9, "Total despesa (€)", 125},
        {false, "GridCapital", 0, "Nom de l'accionista", 352},
        {true, "GridCapital_par", 0, "Nom de l'accionista", 349},
        {false, "mem2_5", 2, "Títol projecte o programa al qual s'acull", 109},
        {true, "mem2_9", 6, "Subvenció Bruta Equivalent (SBE)", 105},
        {true, "gridResActPar", 8, "ID", -1},
        {false, "empresaspp", 2, "ESTAT", -1},
    };
    // A very long text in the financing grid. The last check shows its row still keeps the fixed
    // height.
    escribirCifrado(QStringLiteral("Grids"), documentoXml({}, {}, QStringLiteral(
        "<tablas><tabla><id>dsp</id><filas><fila><columna>Una empresa amb un nom molt llarg que "
        "ocupa més d'una línia de la columna del nom de l'empresa, i encara més text per "
        "assegurar-ho del tot</columna></fila><fila/></filas></tabla></tablas>")));
    auto f = abrir(QStringLiteral("Grids"));
    for (const Caso &c : casos) {
        const ComponentRegistry &reg = c.empresa ? f->Frame_empresas1()->registry() : f->registry();
        const GridData *g = reg.gridData(QString::fromUtf8(c.grid));
        ASSERT_NE(g, nullptr) << c.grid;
        EXPECT_EQ(g->cell(c.columna, 0), QString::fromUtf8(c.titulo)) << c.grid << c.columna;
        if (c.ancho >= 0) {
            EXPECT_EQ(g->colWidth(c.columna), c.ancho) << c.grid << c.columna;
        }
    }
    // The financing grid keeps single-line rows whatever their text.
    EXPECT_EQ(f->grid(QStringLiteral("dsp"))->rowHeight(1), 18);
}

// Imp3 is stored as 99,00 but opening recomputes it from the loaded dcd2 rows: 1.000,00 plus
// 234,50 gives 1.234,50. The budget part here only counts calls, so the sum itself is not done by
// these overrides.
TEST_F(TFPICTest, RecomputesTheBreakdownTotalsFromTheLoadedGrids)
{
    escribirCifrado(QStringLiteral("Totals"), documentoXml({}, {}, QStringLiteral(
        "<campos><campo><nombre>Imp3</nombre><valor>99,00</valor></campo></campos>"
        "<tablas><tabla><id>dcd2</id><filas>"
        "<fila><columna>a</columna><columna>R</columna><columna/><columna/><columna>1.000,00</columna><columna>1</columna></fila>"
        "<fila><columna>b</columna><columna>D</columna><columna/><columna/><columna>234,50</columna><columna>2</columna></fila>"
        "<fila/></filas></tabla></tablas>")));
    auto f = nuevoFormulario();
    // The solicitant breakdown sum is counted and every other budget step does nothing, so only
    // opening's own work sets the amounts.
    struct Presupuesto : PartePresupuesto {
        int sumas = 0;
        void SumarDesglosesSolicitante() override { ++sumas; }
        void SumarDesglosesParticipante() override {}
        void TotalesParticipantes() override {}
        void CalcularPresupuesto() override {}
    };
    // The reference points into the part the form owns, so it is valid while f lives.
    const int &sumas = f->partes().adoptar<PartePresupuesto>(std::make_unique<Presupuesto>()).sumas;
    f->AbrirSolicitud(QStringLiteral("Totals"));
    EXPECT_EQ(control<TPBEditEx>(*f, "Imp3")->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(control<TPBEditEx>(*f, "Imp6")->text(), QStringLiteral("0,00"));
    // Opening asks for the solicitant breakdown sum exactly once.
    EXPECT_EQ(sumas, 1);
}

// The fields written by GuardarCampos with true and by GuardarCamposPaginas must give the same
// tree, in the same order.
TEST_F(TFPICTest, StoresThePagesFieldsInTheSameOrderAsTheWindowsFields)
{
    crearDocumento(QStringLiteral("Ordre"));
    auto f = abrir(QStringLiteral("Ordre"));
    omplir(*f, Contenido());
    XmlDocument a, b;
    // Each side writes into its own empty solicitud root.
    const TXMLCamposType pa = TXMLSolicitudType(&a.setRoot(QStringLiteral("solicitud"))).Get_Datos().Get_Campos();
    const TXMLCamposType pb = TXMLSolicitudType(&b.setRoot(QStringLiteral("solicitud"))).Get_Datos().Get_Campos();
    f->GuardarCampos(pa, true);
    f->GuardarCamposPaginas(pb);
    // More than 100 fields, so the equality below compares a real list and not two empty ones.
    EXPECT_GT(pa.Count(), 100);
    EXPECT_EQ(a.root()->toXml(), b.root()->toXml());
}

// ---- The document's folder and the attachment ----

TEST_F(TFPICTest, KeepsOnlyTheAttachmentInTheDocumentsFolderWhenSaving)
{
    crearDocumento(QStringLiteral("Carpeta"));
    // Three files in the folder before the save; only memoria.pdf is named by the field.
    for (const char *n : {"memoria.pdf", "brossa.txt", "altre.pdf"})
        carpeta.write(QString::fromUtf8("Sol·licituds/Carpeta/") + QString::fromLatin1(n), "x");
    auto f = abrir(QStringLiteral("Carpeta"));
    control<TPBEditEx>(*f, "ruta")->setText(QStringLiteral("memoria.pdf"));
    f->GuardarSolicitud();
    // The other two files are gone after the save.
    EXPECT_EQ(f->ObtenerFicherosDeDirectorio(), QStringList{QStringLiteral("memoria.pdf")});

    // Closing without saving after emptying the field keeps the stored attachment.
    control<TPBEditEx>(*f, "ruta")->setText(QString());
    // No to the question, so the cleared field is never saved and the stored attachment stays.
    prompter.answer(false);
    EXPECT_TRUE(f->FormClose());
    EXPECT_EQ(f->ObtenerFicherosDeDirectorio(), QStringList{QStringLiteral("memoria.pdf")});
}

// Opening a document whose attachment is missing reports one error on the ruta control and docks
// the list. Checking again after the file appears empties and hides the list.
TEST_F(TFPICTest, ReportsAMissingAttachmentInTheDockedErrorList)
{
    escribirCifrado(QStringLiteral("SenseMemoria"), documentoXml({}, {}, QStringLiteral(
        "<campos><campo><nombre>ruta</nombre><valor>informe.pdf</valor></campo></campos>")));
    auto f = abrir(QStringLiteral("SenseMemoria"));
    // Exactly one entry, from opening alone.
    ASSERT_EQ(host.entradas.size(), 1);
    EXPECT_EQ(host.entradas[0].mensaje,
              QStringLiteral("El arxiu informe.pdf no es troba al directori de treball."));
    EXPECT_EQ(host.entradas[0].documento, QStringLiteral("SenseMemoria"));
    EXPECT_EQ(host.entradas[0].control, f->component(QStringLiteral("ruta")));
    EXPECT_TRUE(host.acopladas);

    // With the file in place the list is emptied and hidden.
    carpeta.write(QString::fromUtf8("Sol·licituds/SenseMemoria/informe.pdf"), "%PDF");
    f->VerificarMemoria();
    EXPECT_TRUE(host.entradas.isEmpty());
    EXPECT_FALSE(host.acopladas);
}

// ---- Focus, wait bar, wheel ----

TEST_F(TFPICTest, RefusesToGoOnWhileAFieldKeepsTheFocusAfterAFailedCheck)
{
    crearDocumento(QStringLiteral("Focus"));
    auto f = abrir(QStringLiteral("Focus"));
    f->show();
    // The window must be active for the focus to reach the field.
    QApplication::setActiveWindow(f.get());
    auto *nif = control<TPBEditEx>(*f, "solnif");
    // The check always fails, whatever the text.
    nif->exitCheck = [](QString &) { return QStringLiteral("NIF incorrecte"); };
    // The focus goes to the field first, so it is the one that must be left.
    f->IrAControl(nif);
    QApplication::processEvents();
    nif->setText(QStringLiteral("X"));
    EXPECT_FALSE(f->PuedeContinuar());
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("NIF incorrecte")});
    // The refused text is gone, so the next attempt leaves the empty field.
    EXPECT_TRUE(f->PuedeContinuar());
}

// The wait bar disables the main window while it lives. Leaving its scope through an exception
// still clears the bar and enables the window again.
TEST_F(TFPICTest, DisablesTheMainWindowWhileTheWaitBarShowsEvenOnFailure)
{
    crearDocumento(QStringLiteral("Espera"));
    auto f = abrir(QStringLiteral("Espera"));
    try {
        // The bar lives only inside the try block.
        EsperaFormulario espera(*f, QStringLiteral("Generant..."));
        EXPECT_NE(f->FBarraEspera, nullptr);
        EXPECT_FALSE(host.principalHabilitada);
        throw VvError(QStringLiteral("falla"));
    } catch (const VvError &) {
    }
    EXPECT_EQ(f->FBarraEspera, nullptr);
    EXPECT_TRUE(host.principalHabilitada);
    // Exactly one disable followed by one enable.
    EXPECT_EQ(host.cambiosHabilitada, (QList<bool>{false, true}));
}

namespace {

// Turns the wheel over the scroll box (negative: towards the end) and answers its position.
int rodar(QScrollArea *box, int notches)
{
    // 120 units of angle per notch, one standard wheel step. The event goes to the viewport at
    // point 10,10 with no phase.
    QWheelEvent e(QPointF(10, 10), box->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120 * notches),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box->viewport(), &e);
    return box->verticalScrollBar()->value();
}

} // namespace

// Each notch moves five pixels. Starting at 0, one notch down gives 5 and three more give 20; two
// up give 10, and five up would give -15, which stops at the top at 0.
TEST_F(TFPICTest, ScrollsFivePixelsPerWheelNotch)
{
    crearDocumento(QStringLiteral("Roda"));
    auto f = abrir(QStringLiteral("Roda"));
    f->resize(900, 500);
    f->show();
    QApplication::processEvents();
    auto *sc1 = f->registry().get<QScrollArea>(QStringLiteral("sc1"));
    ASSERT_NE(sc1, nullptr);
    // The page must be taller than the window, or wheel steps could not move it.
    ASSERT_GT(sc1->verticalScrollBar()->maximum(), 100);
    const auto roda = [&](int notches) { return rodar(sc1, notches); };
    EXPECT_EQ(roda(-1), 5);
    EXPECT_EQ(roda(-3), 20);
    EXPECT_EQ(roda(2), 10);
    EXPECT_EQ(roda(5), 0); // never above the top

    // A focused combo box keeps the first page still; other pages scroll on.
    QApplication::setActiveWindow(f.get());
    // A combo box placed on the first page and given the focus.
    auto *combo = new TComboBoxExt(sc1->widget());
    combo->show();
    combo->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), combo);
    // With the combo box focused, two notches leave the page at 0.
    EXPECT_EQ(roda(-2), 0);
}

// The company frame's first page also stays still under the wheel while a combo box on it has the
// focus.
TEST_F(TFPICTest, AFocusedComboBoxKeepsTheCompanysFirstPageStill)
{
    crearDocumento(QStringLiteral("RodaEmpresa"));
    auto f = abrir(QStringLiteral("RodaEmpresa"));
    f->resize(900, 500);
    f->show();
    QApplication::setActiveWindow(f.get());
    auto *sc4 = f->Frame_empresas1()->registry().get<QScrollArea>(QStringLiteral("sc4"));
    ASSERT_NE(sc4, nullptr);
    // Brings the company page's scroll box into view so it has a real height.
    mostrarControl(sc4);
    QApplication::processEvents();
    ASSERT_GT(sc4->verticalScrollBar()->maximum(), 100);
    const auto roda = [&](int notches) { return rodar(sc4, notches); };
    // One notch first shows the page can scroll here, so staying still later is due to the combo
    // box.
    const int abans = roda(-1);
    EXPECT_GT(abans, 0);
    auto *combo = new TComboBoxExt(sc4->widget());
    combo->show();
    combo->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), combo);
    // Two more notches with the combo box focused leave the position unchanged.
    EXPECT_EQ(roda(-2), abans);
}

// The installer runs once for each form made, with no main window. FPIC() answers the last form
// made until that form is destroyed.
TEST_F(TFPICTest, CreatesTheFormWithTheInstalledPartsAndRemembersTheLastOne)
{
    int instalados = 0;
    // The count starts at 0. Making a and b runs the installer twice, and b's ValidarSolicitud
    // adds one, for 3.
    anadirInstaladorFormulario([&](TFPIC &form, shell::TFPrincipal *principal) {
        ++instalados;
        EXPECT_EQ(principal, nullptr);
        struct Validacion : ParteValidacion {
            int *instalados = nullptr;
            void ValidarSolicitud() override { ++*instalados; }
        };
        form.partes().adoptar<ParteValidacion>(std::make_unique<Validacion>()).instalados = &instalados;
    });
    std::unique_ptr<TFPIC> a(CrearFPIC());
    std::unique_ptr<TFPIC> b(CrearFPIC());
    // Removed before the checks, so later tests make forms without this installer.
    quitarInstaladoresFormulario();
    EXPECT_EQ(FPIC(), b.get());
    b->ValidarSolicitud();
    EXPECT_EQ(instalados, 3);
    b.reset();
    // Null even though a still exists, because b was the last one made.
    EXPECT_EQ(FPIC(), nullptr);
}

// ---- The shell's paths ----

// The shell's main window whose openings make the application form (with inert parts).
struct ShellConFormulario {
    // Adds, for the shell's openings, an installer that makes the form's parts inert; its
    // destructor removes every form installer.
    struct Instalador {
        Instalador()
        {
            anadirInstaladorFormulario([](TFPIC &form, shell::TFPrincipal *) { vvtest::instalarPartesInertes(form); });
        }
        ~Instalador() { quitarInstaladoresFormulario(); }
    } instalador;
    // principal is declared after servicios and enLinea, which it takes by reference, so both are
    // built first.
    std::unique_ptr<shell::ShellServices> servicios = crearServiciosFormulario();
    shell::OnlineRoute enLinea;
    shell::TFPrincipal principal{*servicios, enLinea};
};

// Documents opened from the panel and from the services become form windows. A broken document
// opens none, a failed reopening closes its window unsaved, and the exit asks only about the
// changed document.
TEST_F(TFPICTest, OpensTheShellsDocumentsInTheFormAndClosesThemOnExit)
{
    ShellConFormulario entorno;
    auto &servicios = entorno.servicios;
    shell::TFPrincipal &principal = entorno.principal;
    crearDocumento(QStringLiteral("DesDelPanell"));
    crearDocumento(QStringLiteral("DesDeLaLlista"));

    // The documents panel's "Obrir".
    {
        // The panel is given the shell's form creator, so its Obrir makes a form window.
        shell::TUPanel panel(&principal, creadorFormulario(&principal));
        panel.RefrescarLista();
        ASSERT_TRUE(panel.seleccionar(QStringLiteral("DesDelPanell")));
        panel.ObrirExecute();
    }
    // The services' opening (the error list's path).
    shell::DocumentWindow *segunda =
        servicios->abrirDocumento(QStringLiteral("DesDeLaLlista"), principal);
    ASSERT_EQ(principal.ventanas().size(), 2);
    auto *primera = qobject_cast<TFPIC *>(principal.ventanas().at(0));
    ASSERT_NE(primera, nullptr);
    EXPECT_EQ(primera->NombreSolicitud(), QStringLiteral("DesDelPanell"));
    // The second window is the form made last.
    EXPECT_EQ(qobject_cast<TFPIC *>(segunda), FPIC());
    // The window opened through the panel got a form host.
    EXPECT_NE(primera->formHost(), nullptr);

    // A damaged document opens no window.
    escribirCifrado(QStringLiteral("Trencat"), "no és un document");
    prompter.clear();
    // Opening fails and returns null. The message is the generic open failure followed by the
    // damaged-file text for that path.
    EXPECT_EQ(servicios->abrirDocumento(QStringLiteral("Trencat"), principal), nullptr);
    EXPECT_EQ(prompter.lastText(), QString::fromUtf8(
        "No s'ha pogut obrir el fitxer. Comprovi que el fitxer existeix i té permisos d'accés.\n")
        + textoFicheroMalmes(identidad::ficheroSolicitud(QStringLiteral("Trencat"))));
    EXPECT_EQ(principal.ventanas().size(), 2);

    // A reopening that fails closes that window unsaved and asks nothing.
    crearDocumento(QStringLiteral("Efimer"));
    auto *efimer = qobject_cast<TFPIC *>(servicios->abrirDocumento(QStringLiteral("Efimer"), principal));
    ASSERT_NE(efimer, nullptr);
    control<TPBEditEx>(*efimer, "solemp")->setText(QStringLiteral("NO S'HA DE DESAR"));
    // Cutting the file to 10 bytes makes the next reopening fail.
    QFile::resize(ruta(QStringLiteral("Efimer")), 10);
    const QByteArray trencat = bytesCiclo(ruta(QStringLiteral("Efimer")));
    EXPECT_THROW(efimer->AbrirSolicitud(QStringLiteral("Efimer")), VvError);
    // Two rounds of events let the closing of the failed window happen.
    QApplication::processEvents();
    QApplication::processEvents();
    // Back to the two earlier windows.
    EXPECT_EQ(principal.ventanas().size(), 2);
    // The edit was never written over the broken file.
    EXPECT_EQ(bytesCiclo(ruta(QStringLiteral("Efimer"))), trencat);

    // The exit asks only for the changed one, saves it on Yes, and closes both.
    segunda->GuardarSolicitud();
    control<TPBEditEx>(*primera, "solemp")->setText(QStringLiteral("CANVIADA"));
    prompter.clear();
    prompter.answer(true);
    principal.CerrarSolicitudes();
    QApplication::processEvents();
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Desitja guardar les dades de DesDelPanell?")});
    EXPECT_FALSE(principal.CierreCancelado());
    EXPECT_TRUE(principal.ventanas().isEmpty());
    auto f = abrir(QStringLiteral("DesDelPanell"));
    EXPECT_EQ(control<TPBEditEx>(*f, "solemp")->text(), QStringLiteral("CANVIADA"));
}

// A document another program holds is there and readable: both ways of opening it tell the user
// only that reason, not to look for a missing file, and open no window.
TEST_F(TFPICTest, ADocumentAnotherProgramHoldsIsRefusedWithThatReasonAlone)
{
    ShellConFormulario entorno;
    auto &servicios = entorno.servicios;
    shell::TFPrincipal &principal = entorno.principal;
    crearDocumento(QStringLiteral("Ocupada"));
    // Takes the document's lock as another program would, for the rest of the test.
    vvtest::OtroPrograma otro(ruta(QStringLiteral("Ocupada")));
    ASSERT_TRUE(otro.ok());

    {
        shell::TUPanel panel(&principal, creadorFormulario(&principal));
        panel.RefrescarLista();
        ASSERT_TRUE(panel.seleccionar(QStringLiteral("Ocupada")));
        panel.ObrirExecute();
        EXPECT_NE(panel.result(), QDialog::Accepted); // the panel stays open
    }
    EXPECT_EQ(servicios->abrirDocumento(QStringLiteral("Ocupada"), principal), nullptr);
    // Two identical texts, one from each way of opening.
    EXPECT_EQ(prompter.texts(), QStringList(2, textoDocumentoEnUso(QStringLiteral("Ocupada"))));
    QApplication::processEvents();
    EXPECT_TRUE(principal.ventanas().isEmpty());
}

// A named pipe in place of a document's lock file: opening the document and duplicating to a name
// whose lock file is one are refused at once with what stands there, and nothing is opened or
// copied.
TEST_F(TFPICTest, ALockFileThatIsNoPlainFileIsRefusedAtOnceOnOpeningAndDuplicating)
{
    ShellConFormulario entorno;
    shell::TFPrincipal &principal = entorno.principal;
    crearDocumento(QStringLiteral("Doc1"));
    vvtest::Canonada tub(rutaBloqueo(ruta(QStringLiteral("Doc1"))));
    vvtest::Canonada tubCopia(rutaBloqueo(ruta(QStringLiteral("Copia de Doc1"))));
    ASSERT_TRUE(tub.ok() && tubCopia.ok());
    // Named first, the document being fine: not "No s'ha pogut obrir el fitxer. Comprovi que el
    // fitxer existeix...".
    const auto noNormal = [](const vvtest::Canonada &t) {
        return QString::fromUtf8("El fitxer de bloqueig \"") + QFileInfo(t.ruta()).absoluteFilePath()
            + QString::fromUtf8("\" no és un fitxer normal (és una canonada amb nom). Aquest fitxer indica si un altre "
                                "programa fa servir la sol·licitud i, mentre no sigui un fitxer normal, no s'hi pot fer res"
                                "; la sol·licitud no s'ha tocat. Esborri aquest element i torni-ho a provar.");
    };

    shell::TUPanel panel(&principal, creadorFormulario(&principal));
    panel.RefrescarLista();
    ASSERT_TRUE(panel.seleccionar(QStringLiteral("Doc1")));
    panel.ObrirExecute();
    // Checked right after the refusal, with a single message shown.
    EXPECT_FALSE(tub.lectorBloqueado());
    EXPECT_NE(panel.result(), QDialog::Accepted);
    EXPECT_EQ(prompter.texts(), QStringList{noNormal(tub)});
    QApplication::processEvents();
    EXPECT_TRUE(principal.ventanas().isEmpty());

    // "Duplica" holds its source first: with the source's lock file a pipe too, that one is met.
    prompter.clear();
    ASSERT_TRUE(panel.seleccionar(QStringLiteral("Doc1")));
    // With the source's pipe in place, duplicating meets that pipe first.
    panel.DuplicarExecute();
    EXPECT_EQ(prompter.texts(), QStringList{noNormal(tub)});
    // Removing the source's pipe lets the duplicate reach the copy's lock path, whose pipe is
    // named next.
    ASSERT_TRUE(QFile::remove(tub.ruta()));
    prompter.clear();
    ASSERT_TRUE(panel.seleccionar(QStringLiteral("Doc1")));
    panel.DuplicarExecute();
    EXPECT_FALSE(tub.lectorBloqueado());
    EXPECT_FALSE(tubCopia.lectorBloqueado());
    EXPECT_EQ(prompter.texts(), QStringList{noNormal(tubCopia)});
    // The panel still lists only Doc1, so no copy was made.
    EXPECT_EQ(panel.nombres(), QStringList{QStringLiteral("Doc1")});
}

} // namespace

// Validation writes derived flags into the form; on a saved document they must not count as a change.
TEST_F(TFPICTest, ValidatingASavedDocumentLeavesItUnchanged)
{
    crearDocumento(QStringLiteral("Prova"));
    auto f = nuevoFormulario();
    instalarPartes(*f);
    f->AbrirSolicitud(QStringLiteral("Prova"));
    EXPECT_TRUE(f->SinCambios()); // never saved by a window, yet nothing a save would change
    f->GuardarSolicitud();
    // The text after the first save; the save after validation must write the same.
    const QByteArray guardado = plano(QStringLiteral("Prova"));
    ASSERT_TRUE(f->SinCambios());
    f->ValidarSolicitud();
    EXPECT_TRUE(f->SinCambios());
    f->GuardarSolicitud();
    EXPECT_EQ(plano(QStringLiteral("Prova")), guardado);
}

// ---- Declarations ----

class AyudasContadas : public DeclaracionesPIC {
public:
    using DeclaracionesPIC::DeclaracionesPIC;
    QList<int> ayudas;

protected:
    void MostrarAyuda(int numero) override { ayudas << numero; }
};

// Checking sol2 and sol4_2 asks for helps 36 and 79 and shows their pages. A reopened document
// shows those pages and values again without any question or help.
TEST_F(TFPICTest, OpensDocumentsWithYesBoxesShowingTheirPagesWithoutQuestionOrHelp)
{
    crearDocumento(QStringLiteral("Decl"));
    {
        auto f = abrir(QStringLiteral("Decl"));
        auto *d = new AyudasContadas(*f);
        enlazarDeclaraciones(*f, *d);
        control<TCheckBoxEx>(*f, "sol2")->setChecked(true);
        control<TCheckBoxEx>(*f, "sol4_2")->setChecked(true);
        // One help for each box, in the order checked.
        EXPECT_EQ(d->ayudas, (QList<int>{36, 79}));
        EXPECT_TRUE(d->PaginaVisible(QStringLiteral("pagina6")));
        AnadirFila(*f->grid(QStringLiteral("mem2_5")), {QStringLiteral("Ajut A")});
        f->GuardarSolicitud();
    }
    auto f = nuevoFormulario();
    auto *d = new AyudasContadas(*f);
    enlazarDeclaraciones(*f, *d);
    // The declarations are linked before opening, so opening itself runs through them.
    f->AbrirSolicitud(QStringLiteral("Decl"));
    EXPECT_TRUE(prompter.records().isEmpty());
    EXPECT_TRUE(d->ayudas.isEmpty());
    EXPECT_TRUE(d->PaginaVisible(QStringLiteral("pagina6")));
    EXPECT_TRUE(d->PaginaVisible(QStringLiteral("AdvTabSheet6")));
    EXPECT_FALSE(d->PaginaVisible(QStringLiteral("pagina7_minimis")));
    // C_152 reads 1 after the reopen.
    EXPECT_EQ(control<TPBEditEx>(*f, "C_152")->text(), QStringLiteral("1"));
    EXPECT_EQ(f->grid(QStringLiteral("mem2_5"))->cell(0, 1), QStringLiteral("Ajut A"));
}

// Checking sol1 while sol2 is checked asks once. No keeps everything; Yes clears sol2, hides the
// page, empties the grid and C_152.
TEST_F(TFPICTest, WithdrawingADeclarationAsksOnceAndEmptiesOnlyOnYes)
{
    auto f = nuevoFormulario();
    auto *d = new AyudasContadas(*f);
    enlazarDeclaraciones(*f, *d);
    auto *no = control<TCheckBoxEx>(*f, "sol1");
    auto *si = control<TCheckBoxEx>(*f, "sol2");
    si->click();
    AnadirFila(*f->grid(QStringLiteral("mem2_5")), {QStringLiteral("Ajut A")});
    // Help 36 came with the first check of sol2.
    EXPECT_EQ(d->ayudas, (QList<int>{36}));

    prompter.answer(false);
    // The click is refused: sol1 stays unchecked and sol2 checked.
    no->click();
    EXPECT_EQ(prompter.records().size(), 1);
    EXPECT_TRUE(si->isChecked());
    EXPECT_FALSE(no->isChecked());
    EXPECT_TRUE(d->PaginaVisible(QStringLiteral("pagina6")));
    EXPECT_EQ(f->grid(QStringLiteral("mem2_5"))->cell(0, 1), QStringLiteral("Ajut A"));

    prompter.answer(true);
    no->click();
    EXPECT_EQ(prompter.records().size(), 2);
    EXPECT_EQ(prompter.lastText(),
              QString::fromUtf8("Ha modificat la declaració de les ajudes rebudes/sol·licitades per a les mateixes "
                                "despeses, això pot afectar a les dades descrites al full adjunt, desitja continuar?"));
    EXPECT_FALSE(si->isChecked());
    EXPECT_FALSE(d->PaginaVisible(QStringLiteral("pagina6")));
    EXPECT_TRUE(GridVacio(f->grid(QStringLiteral("mem2_5"))));
    EXPECT_EQ(control<TPBEditEx>(*f, "C_152")->text(), QString());
    // Checking "yes" again shows the help again, since the page was hidden.
    si->click();
    EXPECT_EQ(d->ayudas, (QList<int>{36, 36}));
}

// The last measure box enables and requires the other-measures memo. Unchecking it disables the
// memo, drops the requirement and empties it without asking.
TEST_F(TFPICTest, OtherMeasuresMemoFollowsTheLastBox)
{
    auto f = nuevoFormulario();
    auto *d = new AyudasContadas(*f);
    enlazarDeclaraciones(*f, *d);
    auto *caja = control<TCheckBoxEx>(*f, "mesura10");
    auto *memo = control<TMemoEx>(*f, "altres_mesures");
    caja->click();
    EXPECT_TRUE(memo->isEnabled());
    EXPECT_TRUE(memo->Obligado());
    memo->setText(QStringLiteral("Protocol"));
    // The memo holds text, yet no question is asked.
    caja->click();
    EXPECT_TRUE(prompter.records().isEmpty());
    EXPECT_FALSE(memo->isEnabled());
    EXPECT_FALSE(memo->Obligado());
    EXPECT_EQ(memo->text(), QString());
}
