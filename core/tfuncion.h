#pragma once
// The sum component: keeps a total field of a form equal to the signed sum of other fields,
// plus the amount helpers that the form code calls under their second set of names.
#include <QString>

#include <optional>
#include <vector>

namespace vv {

// ---- Amount helpers under their second names; each behaves exactly as its twin ----

QString FormatImporte(double valor);               // ImporteATexto
QString QuitarPuntosImporte(const QString &texto); // QuitarPuntos
QString QuitarCentimosCero(const QString &texto);  // QuitarDecimalesCero
QString LimpiarImporte(const QString &texto);      // NormalizarImporte
double StrToImporte(const QString &texto);         // TextoAImporte: 0 for "", else VvError("1001")

// What the sum component needs of the form it sits on: the texts of the components the form
// owns (not those owned by its frames), found by name without regard to case.
class ComponentTexts {
public:
    virtual ~ComponentTexts() = default;
    // The text of the owned component so named, or nothing when the form owns none.
    virtual std::optional<QString> componentText(const QString &name) const = 0;
    // Sets the text of the owned component so named; false when there is none.
    virtual bool setComponentText(const QString &name, const QString &text) = 0;
};

enum TSigno { sgPositivo, sgNegativo };

struct TCamposItem {
    QString Campo;               // name of a component owned by the form
    bool CampoResultado = false; // receives the total instead of contributing to it
    bool CampoEncontrado = false;
    TSigno Signo = sgPositivo;

    // `Campo` when it is not empty, otherwise the class name.
    QString DisplayName() const;
};

class TCamposCollection {
public:
    TCamposItem &Add();
    int Count() const { return int(m_items.size()); }
    TCamposItem &Items(int index) { return m_items.at(std::size_t(index)); }
    const TCamposItem &Items(int index) const { return m_items.at(std::size_t(index)); }
    void Clear() { m_items.clear(); }
    // Replaces the items by copies of those of `otra`.
    void Assign(const TCamposCollection &otra) { m_items = otra.m_items; }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<TCamposItem> m_items;
};

class TFuncion {
public:
    // `formActua` is the form the component sits on; it must outlive the component.
    explicit TFuncion(ComponentTexts *formActua = nullptr) : m_formActua(formActua) {}

    TCamposCollection &Campos() { return m_campos; }
    const TCamposCollection &Campos() const { return m_campos; }
    void setCampos(const TCamposCollection &campos) { m_campos.Assign(campos); }

    ComponentTexts *FormActua() const { return m_formActua; }
    void setFormActua(ComponentTexts *form) { m_formActua = form; }

    // Writes the signed sum of the contributing fields, as an amount text, into every result
    // field. Missing and empty fields contribute nothing. A field that is not an amount throws
    // VvError("1001") before any result field is written.
    void Calcular();

private:
    TCamposCollection m_campos;
    ComponentTexts *m_formActua;
};

} // namespace vv
