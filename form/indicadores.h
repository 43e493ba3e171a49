#pragma once
// The indicator table: 33 indicators with a value for each year 2017 to 2023 and the value
// accumulated up to each year. The form holds one table, the company pages another with the
// field names prefixed by "f"; the rules are the same and are written here once. The checks
// and the accumulation work on texts by field name and know no widgets; enlazarIndicadores
// binds them to the fields of one owner.
#include "core/widgets/controls.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace vv {
class ComponentRegistry;
}

namespace vv::form {

class TFPIC;

// Field names without the owner's prefix: "ind<n><year>" and "acumind<n><year>".
QString nombreIndicador(int n, int anyo);
QString nombreAcumulado(int n, int anyo);

// The exit check of a value of indicator n. Answers the messages to show, in order (an amount
// can fail twice: not an amount, then too long); empty when the text is accepted, possibly
// rewritten into its normal form (amounts with two decimals). The empty text is accepted.
QStringList ComprobarIndicador(int n, QString &texto);

// The texts of one table, read and written by unprefixed field name.
class CamposIndicadores {
public:
    virtual ~CamposIndicadores();
    virtual QString texto(const QString &nombre) const = 0;
    virtual void poner(const QString &nombre, const QString &texto) = 0;
};

// Indicators 7 and 11 as the sums of 5 + 6 and 12 + 13 (empty while both are), then every
// accumulated value, year after year. A value that is no number stops the run with
// VvError("1001"); what was written before stays.
void AcumularIndicadores(CamposIndicadores &campos);

// Binds the table of one owner: key filters, the entry (automatic help on a first-year field,
// amounts shown plain while edited), the exit checks followed by the accumulation, and the two
// five-line memos. `irAControl` brings a refused field back into view; `ayuda` runs on entering
// a first-year field (the company pages show help on every field themselves and pass none).
struct EnlaceIndicadores {
    const ComponentRegistry &registro;
    QString prefijo;
    std::function<void(QWidget *)> irAControl;
    NotifyEvent ayuda;
};
void enlazarIndicadores(const EnlaceIndicadores &enlace);

// Binds the table of the form and that of its company pages. Once per form.
void instalarIndicadores(TFPIC &form);

} // namespace vv::form
