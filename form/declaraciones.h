#pragma once
// The declarations of the application form: the yes/no pairs that show, hide and empty a page,
// the switches that enable or empty a table (prototypes, management expenses of a non-profit
// applicant) and the memo of other measures.
#include "form/partes.h"

#include <QObject>
#include <QString>

class QWidget;

namespace vv {
class TCheckBoxEx;
}

namespace vv::form {

class TFPIC;

// One yes/no declaration: the page shown while "yes" is checked and what its withdrawal empties.
struct ParDeclaracion {
    const char *no;
    const char *si;
    const char *pagina;
    int ayuda;            // help number of "yes"
    const char *pregunta; // asked before the page is withdrawn
    const char *grid;     // emptied on withdrawal; nullptr: the group `mesures` instead
    const char *bandera;  // hidden stored flag, "1" while shown; nullptr for none
};
// The four pairs, in the order of the form.
const ParDeclaracion (&ParesDeclaracion())[4];

class DeclaracionesPIC : public QObject, public ParteDeclaraciones {
    Q_OBJECT
public:
    explicit DeclaracionesPIC(TFPIC &form);
    static DeclaracionesPIC *de(const TFPIC &form);

    // Row heights of a declaration grid: every row fitted to its lines.
    void AjustarAltoFilasDeclaracion(GridData &grid) override;

    // The handler of both boxes of a pair.
    void ParClick(const ParDeclaracion &par);
    void mesura1Click(TCheckBoxEx *box);
    void prop1Click(TCheckBoxEx *box);
    void sieranetClick(TCheckBoxEx *box);

    // The page so named is shown (its tab visible).
    bool PaginaVisible(const QString &pagina) const;
    void MostrarPagina(const QString &pagina, bool mostrar);

protected:
    // The help window of a declaration (200 x 350); a missing file shows nothing.
    virtual void MostrarAyuda(int numero);

private:
    TFPIC &m_form;
};

// Installs the declarations as the form's declarations part and binds their boxes.
DeclaracionesPIC &instalarDeclaraciones(TFPIC &form);
// Binds the boxes to an already created part (tests use their own).
void enlazarDeclaraciones(TFPIC &form, DeclaracionesPIC &partes);

} // namespace vv::form
