// The applicant's staff list on its own tab beside the budget: a person added there is offered by
// the picker of the management staff costs, their row counts in every total of the budget, and
// deleting the person asks and takes their rows with them.
#include "common/documentoempresas.h"
#include "common/fakedialogs.h"
#include "common/fakeprompter.h"
#include "common/formulariopresupuesto.h"
#include "common/testsupport.h"
#include "core/griddata.h"
#include "core/textutil.h"
#include "core/utf8.h"
#include "core/widgets/controls.h"
#include "dialogs/tfgridcopia.h"
#include "dialogs/tfgridfila.h"
#include "form/tfpic.h"
#include "form/tframe_empresas.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace vv;
using namespace vv::form;

namespace {

using vv::utf8;

// Each test opens a document written into a temporary program folder, together with its budget. It
// then drives the form through its actions, while FakePrompter and FakeDialogs answer the
// questions and dialogs those actions open.
class PersonalInternTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Writes the document Doc, which the next line opens with its budget.
        vvtest::escribirDocumentoEmpresas(QStringLiteral("Doc"), 1);
        form = vvtest::abrirConPresupuesto(QStringLiteral("Doc"));
        // Activity 1 must exist in the activity grid, because the management row below enters 1 in
        // its nactivitat field.
        form->grid(QStringLiteral("act"))->setRowCells(1, {utf8("1"), utf8("Disseny del prototip")});
    }
    // Totals are compared as the text their edit shows, read by name through the form's registry.
    QString campo(const char *n) const { return form->registry().get<TPBEditEx>(QLatin1String(n))->text(); }
    // With VV_FORM_SHOTS set, a picture of the budget's tab `pestana` under that folder.
    void retratar(const char *pestana)
    {
        // Without VV_FORM_SHOTS nothing is resized or shown, so ordinary runs never put the form
        // on screen.
        if (!qEnvironmentVariableIsSet("VV_FORM_SHOTS"))
            return;
        auto *principal = form->findChild<QTabWidget *>(QStringLiteral("AdvPageControl1"));
        auto *pressupost = form->findChild<QTabWidget *>(QStringLiteral("AdvPageControl3"));
        form->resize(1100, 700);
        form->show();
        principal->setCurrentWidget(form->findChild<QWidget *>(QStringLiteral("pagina4")));
        pressupost->setCurrentWidget(pressupost->findChild<QWidget *>(QLatin1String(pestana))); // names repeat on the company pages
        QCoreApplication::processEvents();
        // The picture is saved under the tab's object name plus .png, in the folder the variable
        // names.
        form->grab().save(qEnvironmentVariable("VV_FORM_SHOTS") + "/" + pestana + ".png");
    }
    void ejecutar(const char *accion)
    {
        // The action is looked up by object name; a missing one fails the test with that name
        // instead of triggering through a null pointer.
        QAction *a = form->findChild<QAction *>(QLatin1String(accion));
        ASSERT_NE(a, nullptr) << accion;
        a->trigger();
        // Every dialog expected before the action must have been shown by it; a leftover
        // expectation means the action never opened it.
        EXPECT_EQ(dialogos.pending(), 0u) << accion;
    }
    // "Afegir" on the staff list, as the user types the person.
    void anadirPersona(const QString &nom, const QString &carrec)
    {
        // The job title goes into the row dialog's field named provincia, which the dpcp row later
        // shows in its second column.
        vvtest::anadirFila(dialogos, *form, "per", "FGridPersonalSimple", {{"nom", nom}, {"provincia", carrec}});
    }

    // Members are destroyed in reverse order of declaration, so the form goes first and the
    // temporary folder it worked in outlives it.
    vvtest::TempProgramFolder carpeta;
    vvtest::FakePrompter prompts;
    vvtest::FakeDialogs dialogos;
    std::unique_ptr<TFPIC> form;
};

} // namespace

TEST_F(PersonalInternTest, TheStaffListIsTheFirstTabOfTheApplicantsBudgetAndTheCompanysStaysHidden)
{
    auto *pagina = form->findChild<QWidget *>(QStringLiteral("AdvTabSheet16"));
    auto *pressupost = form->findChild<QTabWidget *>(QStringLiteral("AdvPageControl3"));
    ASSERT_TRUE(pagina && pressupost);
    // The staff page must be the first tab of the budget control, visible and labelled Personal
    // intern.
    const int i = pressupost->indexOf(pagina);
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(pressupost->isTabVisible(i));
    EXPECT_EQ(pressupost->tabText(i), utf8("Personal intern"));
    // The grid per and the controls rolActivitat, rolActivitatGes and curriculum must all sit
    // inside that page.
    for (const char *n : {"per", "rolActivitat", "rolActivitatGes", "curriculum"})
        EXPECT_TRUE(pagina->isAncestorOf(form->registry().widget(QLatin1String(n)))) << n;

    QWidget *deEmpresa = form->findChild<QWidget *>(QStringLiteral("AdvTabSheet9")); // the company pages' only
    ASSERT_NE(deEmpresa, nullptr);
    // In a QTabWidget a page's parent is the internal stacked widget, so the tab widget holding
    // the company page is two parents up.
    auto *pestanas = qobject_cast<QTabWidget *>(deEmpresa->parentWidget()->parentWidget());
    ASSERT_NE(pestanas, nullptr);
    EXPECT_FALSE(pestanas->isTabVisible(pestanas->indexOf(deEmpresa)));
}

TEST_F(PersonalInternTest, APersonOfTheListIsPickedForManagementCostsThatCountEverywhereAndGoWithThem)
{
    // Management costs count where the application says it has them.
    form->registry().get<TCheckBoxEx>(QStringLiteral("sieranet"))->setChecked(true);
    // The investment total is kept before any cost is added, so the exact rise can be checked
    // later.
    const QString antes = campo("solinvpre");
    anadirPersona(utf8("Anna Puig"), utf8("Directora"));
    anadirPersona(utf8("Joan Vila"), utf8("Tècnic"));

    // The management staff row: the picker offers the list, the row takes the one picked.
    QStringList ofrecidos;
    // The outer handler drives the management staff row. Clicking Btipo inside it opens the
    // picker, whose nested handler records every name from row 1 down and accepts the first.
    dialogos.expect(QStringLiteral("FGridPersonalPropiGestio"), [&](QDialog &d) {
        auto &fila = static_cast<dialogs::TFGridFila &>(d);
        dialogos.expect(QStringLiteral("FGridCopia"), [&](QDialog &p) {
            auto &picker = static_cast<dialogs::TFGridCopia &>(p);
            for (int r = 1; r < picker.StringGrid1->RowCount(); ++r)
                ofrecidos << picker.StringGrid1->cell(0, r);
            picker.StringGrid1->setRow(1);
            picker.aceptarExecute();
            return int(QDialog::Accepted);
        });
        fila.findChild<QAbstractButton *>(QStringLiteral("Btipo"))->click();
        fila.edit(QStringLiteral("nactivitat"))->setText(utf8("1"));
        fila.edit(QStringLiteral("Horas"))->setText(utf8("10"));
        fila.edit(QStringLiteral("CosteHoras"))->setText(utf8("25,00"));
        // Triggering Aceptar stores the row; the dialog then returns Rejected, yet the row stays
        // in dpcp, as the checks below show.
        fila.Aceptar()->trigger();
        return int(QDialog::Rejected);
    });
    ejecutar("dpcp_nuevo");
    EXPECT_TRUE(prompts.records().isEmpty()) << prompts.lastText().toStdString();
    // Only the people on the staff list are offered, in the order they were added.
    EXPECT_EQ(ofrecidos, (QStringList{utf8("Anna Puig"), utf8("Joan Vila")}));
    const GridData &dpcp = *form->grid(QStringLiteral("dpcp"));
    EXPECT_EQ(dpcp.RowCount(), 2); // the header and the one row
    EXPECT_EQ(dpcp.cell(0, 1), utf8("Anna Puig"));
    EXPECT_EQ(dpcp.cell(1, 1), utf8("Directora"));
    EXPECT_EQ(dpcp.cell(2, 1), utf8("GE"));
    // 10 hours at 25,00 give the 250,00 in column 6. The person's job title fills column 1 and the
    // type GE fills column 2.
    EXPECT_EQ(dpcp.cell(6, 1), utf8("250,00"));
    EXPECT_EQ(campo("Imp_gesper"), utf8("250,00"));
    EXPECT_EQ(campo("despertotalsol"), utf8("250,00"));
    EXPECT_EQ(campo("totcostsub"), utf8("250,00"));
    EXPECT_EQ(form->grid(QStringLiteral("dsp"))->cell(9, 1), utf8("250,00"));
    // The investment total rises by exactly 250,00, that is 25000 cents, above its value before
    // the row.
    EXPECT_EQ(campo("solinvpre"), CentimosATexto(TextoACentimos(antes) + 25000));
    retratar("AdvTabSheet16");
    retratar("AdvTabSheet5");

    // Deleting the person asks; "No" keeps everything, "Sí" takes their row too.
    form->grid(QStringLiteral("per"))->setRow(1);
    // With the prompt answered No, the deletion leaves both the person and their management row in
    // place.
    prompts.answer(false);
    ejecutar("per_eliminar");
    EXPECT_EQ(form->grid(QStringLiteral("per"))->cell(0, 1), utf8("Anna Puig"));
    EXPECT_EQ(dpcp.cell(0, 1), utf8("Anna Puig"));
    prompts.answer(true);
    ejecutar("per_eliminar");
    // Each of the two deletions asked the same confirmation, so the text appears twice.
    EXPECT_EQ(prompts.texts(),
              QStringList(2, utf8("Aquest canvi suposa esborrar les dades introduides de la persona i els seus desglossaments "
                               "associats, desitja continuar?")));
    EXPECT_EQ(form->grid(QStringLiteral("per"))->cell(0, 1), utf8("Joan Vila"));
    // Joan Vila moves up to row 1 of the staff list, Anna Puig's management row is gone, and every
    // total drops back to its earlier value.
    EXPECT_TRUE(dpcp.cell(0, 1).isEmpty());
    EXPECT_EQ(campo("Imp_gesper"), utf8("0,00"));
    EXPECT_EQ(campo("despertotalsol"), utf8("0,00"));
    EXPECT_EQ(campo("solinvpre"), antes);
}
