#pragma once
// Form fields: one record per entry of the form's "Fields", with its widgets (the dictionaries
// its "Kids" refer to), and the table of records by name.
#include "annex/pdf/hashtables.h"
#include "annex/pdf/objetopdf.h"

namespace vv::pdf {

class TInfoCampoPDF : public TObjetoPDF {
public:
    explicit TInfoCampoPDF(TDiccionario *campo) : m_campo(campo) {}

    const QByteArray &nombre() const { return m_nombre; }
    const QByteArray &tipo() const { return m_tipo; }
    const QByteArray &clase() const { return m_clase; }
    const double *rectangulo() const { return m_rect; }
    TDiccionario *campo() const { return m_campo; }
    const std::vector<TDiccionario *> &widgets() const { return m_widgets; }

    void ponerNombreLeido(QByteArray n) { m_nombre = std::move(n); }
    void ponerTipo(QByteArray t) { m_tipo = std::move(t); }
    void anadirWidget(TDiccionario *w) { m_widgets.push_back(w); }

    // Classifies the field from "FT" and the "Ff" bits and reads "Rect".
    void tipoCampo();
    void ponerValor(const QByteArray &valor);
    void ponerFondo(double rojo, double verde, double azul);
    void renombrar(const QByteArray &nombre);
    void quitarApariencias();
    bool esSoloIcono() const;

    void imprimir(TSalidaPDF &) const override;
    PObjeto copiar(TTablaRefCru &) const override;

private:
    int64_t ff() const;
    QByteArray m_nombre;
    QByteArray m_tipo;
    QByteArray m_clase;
    double m_rect[4] = {-1, -1, -1, -1};
    TDiccionario *m_campo;
    std::vector<TDiccionario *> m_widgets;
};

class TCamposPDF {
public:
    void anadir(std::unique_ptr<TInfoCampoPDF> campo);
    TInfoCampoPDF *buscar(const QByteArray &nombre) const;
    void ponerValor(const QByteArray &nombre, const QByteArray &valor);
    void ponerFondo(const QByteArray &nombre, double rojo, double verde, double azul);
    // Every record of the other table gets the suffix on its name and moves here.
    void renombrarYAnadir(TCamposPDF &otra, const QByteArray &sufijo);
    int cuenta() const { return static_cast<int>(m_campos.size()); }
    TInfoCampoPDF *item(int i) const { return m_campos.at(static_cast<size_t>(i)).get(); }

private:
    std::vector<std::unique_ptr<TInfoCampoPDF>> m_campos;
    THashObj m_indice;
};

} // namespace vv::pdf
