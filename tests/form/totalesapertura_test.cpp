// A document whose stored totals are blank while its rows hold amounts: the totals the opening
// writes from the rows are no change of the user's; an edit still is.
#include "common/documentoprueba.h"
#include "common/fakeprompter.h"
#include "common/hostformulario.h"
#include "common/partesinertes.h"
#include "common/testsupport.h"
#include "core/griddata.h"
#include "core/identidad.h"
#include "core/solicitud.h"
#include "core/tcrypto.h"
#include "core/utf8.h"
#include "core/widgets/controls.h"
#include "form/partesformulario.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"

#include <functional>

#include <gtest/gtest.h>

using namespace vv;
using namespace vv::form;

namespace {

// Wraps `vvtest::campoPrueba` so each field can be named by a C string; `empresaTotales` and
// `escribirTotalesEnBlanco` join its results into a `<campos>` block.
QString campoTotales(const char *nombre, const QString &valor)
{
    return vvtest::campoPrueba(QLatin1String(nombre), valor);
}

// A collaboration row of `dcd2` or `dcd3`: description, type, activity, hours, amount, key.
QString filaTotales(const char *descripcion, const char *tipo, const char *importe, int clave)
{
    // The third and fourth columns are fixed at 1, so a row differs from another only in its
    // description, type, amount and key; the amounts are what the opening adds up into the blank
    // totals.
    return QStringLiteral("<fila><columna>%1</columna><columna>%2</columna><columna>1</columna><columna>1</columna>"
                          "<columna>%3</columna><columna>%4</columna></fila>")
        .arg(QLatin1String(descripcion), QLatin1String(tipo), QLatin1String(importe), QString::number(clave));
}

// A validated company whose collaboration rows add up to 300,00 while its total `Imp5` is blank.
QString empresaTotales(int id)
{
    // The NIF is built from the id, so id 2 gives B00000002, which the company-switch test reads
    // back; `Imp5` is stored empty so that only the opening can fill it, with 100,00 + 200,00 =
    // 300,00.
    const QString campos = campoTotales("fitxemnif", QStringLiteral("B0000000%1").arg(id))
        + campoTotales("fitxempnom", QStringLiteral("EMPRESA %1").arg(id)) + campoTotales("validada", utf8("SÍ"))
        + campoTotales("fitxempsoltip", QStringLiteral("0")) + campoTotales("fitxempsoltip2", QStringLiteral("micro"))
        + campoTotales("fitxemppj1", QStringLiteral("S")) + campoTotales("Imp5", QString());
    // The two collaboration rows are followed by an empty `<fila/>`, the same layout the
    // applicant's `dcd2` table uses below.
    return QStringLiteral("<anexo><id>%1</id><datos_anexo><campos>%2</campos><tablas><tabla><id>dcd3</id><filas>"
                          "%3%4<fila/></filas></tabla></tablas></datos_anexo></anexo>")
        .arg(QString::number(id), campos, filaTotales("E1", "R", "100,00", 1), filaTotales("E2", "D", "200,00", 2));
}

// The document `nombre` in state `estado`, with a digest that is its own, as a save writes it.
void escribirTotalesEnBlanco(const QString &nombre, const QString &estado)
{
    // The applicant's rows add up to 1.000,00 + 234,50 = 1.234,50, the value the first test
    // expects in `Imp3`, which is stored empty; companies 1 and 2 each carry their own blank
    // `Imp5`.
    const QString datos = QStringLiteral("<campos>%1%2%3</campos><tablas><tabla><id>dcd2</id><filas>%4%5<fila/>"
                                         "</filas></tabla></tablas><anexos>%6%7</anexos>")
                              .arg(campoTotales("projtipus", utf8("Col·laboratius Empresa + Desenvolupador")),
                                   campoTotales("solemp", QStringLiteral("SOL·LICITANT SL")),
                                   campoTotales("Imp3", QString()), filaTotales("a", "R", "1.000,00", 1),
                                   filaTotales("b", "D", "234,50", 2), empresaTotales(1), empresaTotales(2));
    vvtest::escribirDocumentoPrueba(nombre, datos);
    const QString ruta = identidad::ficheroSolicitud(nombre);
    // The written document is loaded again so its header can be changed; `updateHash` runs after
    // the changes and before the save, so the stored digest covers the new state and code.
    XmlDocument doc = FicheroDatos::loadEncryptedDocument(ruta);
    const FicheroDatos::TXMLSolicitudType raiz = FicheroDatos::GetSolicitud(doc);
    raiz.Get_Cabecera().Set_Estado(estado);
    // An empty state leaves the code empty as well; any other state gets a fixed 15-digit code.
    raiz.Get_Cabecera().Set_CodigoZEVEZ(estado.isEmpty() ? QString() : QStringLiteral("123456789012345"));
    FicheroDatos::updateHash(raiz);
    FicheroDatos::saveEncryptedDocument(doc, ruta);
}

// Each test body holds its form in a local `unique_ptr`, so the form is destroyed before the
// fixture's `host` that it points to, and before the temporary folder.
class TotalesAperturaTest : public ::testing::Test {
protected:
    // Each call writes the document `Totals` again, so every form opens the same blank totals.
    // Both host setters receive the same `host`, and the parts are installed before
    // `AbrirSolicitud`, so the opening runs with them in place.
    std::unique_ptr<TFPIC> abrir(const QString &estado)
    {
        escribirTotalesEnBlanco(QStringLiteral("Totals"), estado);
        auto f = std::make_unique<TFPIC>();
        f->setHost(&host);
        f->setFormHost(&host);
        vvtest::instalarPartesInertes(*f);
        instalarPartes(*f);
        f->AbrirSolicitud(QStringLiteral("Totals"));
        return f;
    }
    static TPBEditEx *editForm(TFPIC &f, const char *n) { return f.registry().get<TPBEditEx>(QLatin1String(n)); }
    static TPBEditEx *editEmpresa(TFPIC &f, const char *n)
    {
        // Company fields sit in the `Frame_empresas1` frame's own registry, not in the form's,
        // which is why `Imp5` and `fitxemnif` are looked up there.
        return f.Frame_empresas1()->registry().get<TPBEditEx>(QLatin1String(n));
    }

    vvtest::TempProgramFolder carpeta;
    vvtest::FakePrompter prompter;
    vvtest::HostFormulario host;
};

} // namespace

TEST_F(TotalesAperturaTest, TotalsWrittenOnOpeningAskNothingOnClosing)
{
    // Each state, empty and `PresentadaM`, gets its own freshly written document and a new form.
    for (const QString &estado : {QString(), QStringLiteral("PresentadaM")}) {
        auto f = abrir(estado);
        // The totals were written from the rows.
        ASSERT_EQ(editForm(*f, "Imp3")->text(), QStringLiteral("1.234,50")) << estado.toStdString();
        ASSERT_EQ(editEmpresa(*f, "Imp5")->text(), QStringLiteral("300,00")) << estado.toStdString();
        // The totals written during the opening must leave the form unchanged, or closing would
        // ask to save.
        EXPECT_TRUE(f->SinCambios()) << estado.toStdString();
        // Clearing first means the empty record list afterwards covers only what `FormClose`
        // asked.
        prompter.clear();
        EXPECT_TRUE(f->FormClose()) << estado.toStdString();
        EXPECT_TRUE(prompter.records().isEmpty()) << estado.toStdString() << ": " << prompter.lastText().toStdString();
    }
}

TEST_F(TotalesAperturaTest, SwitchingCompanyAfterOpeningAsksNothing)
{
    auto f = abrir(QString());
    GridData &lista = *f->grid(QStringLiteral("empresaspp"));
    // A snapshot of the annexes' XML before the round trip from company 1 to 2 and back; equality
    // afterwards shows the switch wrote no computed total into the stored records.
    const QString anexos = f->Anexos()->node()->toXml();
    // Row 2 of `empresaspp` is company 2; its NIF B00000002 proves the frame now shows it.
    lista.click(2);
    ASSERT_EQ(editEmpresa(*f, "fitxemnif")->text(), QStringLiteral("B00000002"));
    lista.click(1);
    EXPECT_TRUE(prompter.records().isEmpty()) << prompter.lastText().toStdString();
    // The records keep what they store; closing finds nothing to save.
    EXPECT_EQ(f->Anexos()->node()->toXml(), anexos);
    EXPECT_TRUE(f->FormClose());
    EXPECT_TRUE(prompter.records().isEmpty()) << prompter.lastText().toStdString();
}

// The user's edits, of a field or of a total, still count.
TEST_F(TotalesAperturaTest, AnEditAfterOpeningStillAsks)
{
    const QString cierre = QStringLiteral("Desitja guardar les dades de Totals?");
    const QString cambioEmpresa = utf8("Les dades de l'empresa 1 han canviat. ¿Desitja guardar els canvis?");
    const struct {
        const char *cas;
        std::function<void(TFPIC &)> editar;
        bool canviaEmpresa; // a company's pages: the switch asks; else the closing does
    } casos[] = {
        {"applicant field", [](TFPIC &f) { editForm(f, "solemp")->setText(QStringLiteral("ALTRA SL")); }, false},
        {"applicant total", [](TFPIC &f) { editForm(f, "Imp3")->setText(QStringLiteral("1,00")); }, false},
        {"applicant row",
         [](TFPIC &f) { AnadirFila(*f.grid(QStringLiteral("dcd2")), {QStringLiteral("c"), QStringLiteral("R")}); },
         false},
        {"company field", [](TFPIC &f) { editEmpresa(f, "fitxempnom")->setText(QStringLiteral("ALTRA")); }, true},
        {"company total", [](TFPIC &f) { editEmpresa(f, "Imp5")->setText(QStringLiteral("1,00")); }, true},
    };
    // Each case opens a fresh form and clears the prompter after the opening, so only the
    // questions caused by the edit count.
    for (const auto &c : casos) {
        auto f = abrir(QString());
        prompter.clear();
        c.editar(*f);
        // A company edit is asked about when another company is chosen, so the "No" answer is
        // queued before the click on row 2. An applicant edit is asked about on closing instead.
        if (c.canviaEmpresa) {
            prompter.answer(false);
            f->grid(QStringLiteral("empresaspp"))->click(2);
            EXPECT_EQ(prompter.texts(), QStringList{cambioEmpresa}) << c.cas;
        } else {
            EXPECT_FALSE(f->SinCambios()) << c.cas;
            prompter.answer(false);
            // Closing still succeeds after "No": declining to save does not keep the form open.
            EXPECT_TRUE(f->FormClose()) << c.cas;
            EXPECT_EQ(prompter.texts(), QStringList{cierre}) << c.cas;
        }
    }
}

// "No" to the changed-company question drops the edit, and with it the withdrawal of the
// company's validation: the list shows it as its record stores it.
TEST_F(TotalesAperturaTest, ADiscardedCompanyEditRestoresTheCompanysState)
{
    auto f = abrir(QString());
    GridData &lista = *f->grid(QStringLiteral("empresaspp"));
    // Column 2 of row 1 is company 1's validation status in the list; it starts as `validada`
    // because the record stores SÍ.
    ASSERT_EQ(lista.cell(2, 1), QStringLiteral("validada"));
    editEmpresa(*f, "fitxempnom")->setText(QStringLiteral("ALTRA"));
    ASSERT_EQ(lista.cell(2, 1), QStringLiteral("No validada")) << "an edit withdraws it at once";
    prompter.answer(false);
    // Choosing company 2 asks about company 1's edit; answering "No" must restore row 1 to
    // `validada` and leave row 2 as it was.
    lista.click(2);
    EXPECT_EQ(prompter.texts(), QStringList{utf8("Les dades de l'empresa 1 han canviat. ¿Desitja guardar els canvis?")});
    EXPECT_EQ(lista.cell(2, 1), QStringLiteral("validada"));
    EXPECT_EQ(lista.cell(2, 2), QStringLiteral("validada"));
    // Back on company 1, the frame shows the stored name and validation, not the dropped edit.
    lista.click(1);
    EXPECT_EQ(editEmpresa(*f, "fitxempnom")->text(), QStringLiteral("EMPRESA 1"));
    EXPECT_EQ(editEmpresa(*f, "validada")->text(), utf8("SÍ"));
    // After the edit is discarded nothing is left to save, so closing asks no question.
    prompter.clear();
    EXPECT_TRUE(f->FormClose());
    EXPECT_TRUE(prompter.records().isEmpty()) << prompter.lastText().toStdString();
}
