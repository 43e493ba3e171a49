#pragma once
// The pickers and help buttons of the application form. A picked field is a disabled edit with
// a "..." button beside it: the button opens a selection list, the activity or technology codes,
// or the months or years, preselects the field's value and writes the accepted value back. The
// project-type button also switches the form between individual and collaborative projects.
// The "AJUDA" buttons show a help text of the help folder.
#include <QPair>
#include <QString>

class QObject;

namespace vv::form {

class TFPIC;

// Selection-list button: opens `lista` at `alto` pixels with the field's value preselected and
// writes the accepted value into `campo`. Nothing is written when cancelled or on a failure.
void ElegirListaCampo(TFPIC &form, const QString &lista, const QString &campo, int alto);

// The legal entity: the intermediate bodies ("organisme" in `dadesmida2`) have their own list.
void BitBtnTipusClick(TFPIC &form);
// The company or entity type, required from the moment its list is opened.
void BitBtndadesempresaClick(TFPIC &form);
// The project type and what it switches: leaving the collaborative kind asks first, empties the
// management grids and deletes every participant company; the collaborative kind opens the
// participants area again.
void Btipus_projecteClick(TFPIC &form);

void BitBtncnaeClick(TFPIC &form);
void BitBtncnae2Click(TFPIC &form);
void BitBtniaeClick(TFPIC &form);
// `codi_sic` := code + " - " + description; `codi_sic_xml` := the code alone.
void Bcodi_sicClick(TFPIC &form);

void BitBtnMesClick(TFPIC &form);
void btnAnyClick(TFPIC &form);

// The help buttons that share one handler: "Ajuda" + the button's help number + ".rvf", at the
// size of that number.
void BitBtn11Click(QObject *boton);
// (height, width) of the shared help buttons' window; (0, 0) for a number without a size.
QPair<int, int> TamanoAyudaBoton(int numero);

// Connects every picker and help button of the form to its handler, inside the guard.
void instalarSelectores(TFPIC &form);

} // namespace vv::form
