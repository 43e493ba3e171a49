#pragma once
// Fixtures of the export tests: an application form made of plain values (texts, ticked boxes,
// grids and the document tree with its company records), a complete applicant, stored
// company records written as the company pages store them, and path look-ups in the output.
// Header-only: only targets that link the export library include it (tests and benchmark).
#include "core/griddata.h"
#include "core/xmltree.h"
#include "core/vverror.h"
#include "export/generarxml.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <map>
#include <memory>
#include <utility>

namespace vvtest {

inline QString u8(const char *s) { return QString::fromUtf8(s); }

using Filas = QList<QStringList>;
using Campos = QList<std::pair<QString, QString>>;

// The form as plain values; a text or grid never set reads as empty.
class FuentePrueba : public vv::exportacion::ExportSource {
public:
    FuentePrueba() { documento.setRoot(QStringLiteral("solicitud")); }

    QString text(const QString &c) const override { return textos.value(c); }
    bool checked(const QString &c) const override { return marcas.contains(c); }
    const vv::GridData &grid(const QString &c) const override
    {
        auto &g = m_grids[c];
        if (!g)
            g = std::make_unique<vv::GridData>(c, 12);
        return *g;
    }
    const vv::XmlElement *solicitud() const override { return documento.root(); }

    void marcar(const QString &c, bool on = true)
    {
        if (on)
            marcas.insert(c);
        else
            marcas.remove(c);
    }
    // The grid's data rows (RowCount = rows + 1; none gives the blank row of an empty grid).
    void filas(const QString &c, const Filas &filas)
    {
        auto &g = const_cast<vv::GridData &>(grid(c));
        g.setRowCount(std::max<int>(2, int(filas.size()) + 1));
        for (int r = 0; r < filas.size(); ++r)
            g.setRowCells(r + 1, filas[r]);
    }

    // A stored record as the company pages write it: `id`, the fields, and per table its rows
    // followed by the empty entry of the row below the grid.
    vv::XmlElement &anadirAnexo(const QString &id, const Campos &campos,
                                const QList<std::pair<QString, Filas>> &tablas)
    {
        vv::XmlElement &anexos = documento.root()->child(QStringLiteral("datos")).child(QStringLiteral("anexos"));
        vv::XmlElement &anexo = anexos.appendChild(QStringLiteral("anexo"));
        anexo.setChildText(QStringLiteral("id"), id);
        vv::XmlElement &datos = anexo.child(QStringLiteral("datos_anexo"));
        vv::XmlElement &lista = datos.child(QStringLiteral("campos"));
        for (const auto &[nombre, valor] : campos) {
            vv::XmlElement &campo = lista.appendChild(QStringLiteral("campo"));
            campo.setChildText(QStringLiteral("nombre"), nombre);
            campo.setChildText(QStringLiteral("valor"), valor);
        }
        vv::XmlElement &tablasNodo = datos.child(QStringLiteral("tablas"));
        for (const auto &[tid, filas] : tablas) {
            vv::XmlElement &tabla = tablasNodo.appendChild(QStringLiteral("tabla"));
            tabla.setChildText(QStringLiteral("id"), tid);
            vv::XmlElement &filasNodo = tabla.child(QStringLiteral("filas"));
            Filas todas = filas.isEmpty() ? Filas{QStringList(12, QString())} : filas;
            todas.append(QStringList(12, QString()));
            for (const QStringList &f : todas) {
                vv::XmlElement &fila = filasNodo.appendChild(QStringLiteral("fila"));
                for (const QString &c : f)
                    fila.appendChild(QStringLiteral("columna")).setText(c);
            }
        }
        return anexo;
    }

    QHash<QString, QString> textos;
    QSet<QString> marcas;
    vv::XmlDocument documento;

private:
    mutable std::map<QString, std::unique_ptr<vv::GridData>> m_grids;
};

// A complete applicant: every field filled, every grid with rows of each expense type, the
// work centre ticked, two companies declared. Texts not set otherwise read as their own
// component name, so the golden files show where each value comes from.
inline void solicitanteCompleto(FuentePrueba &f)
{
    const char *nombres[] = {
        "solproject", "dginiral", "dgfinral", "codi_sic_xml", "ambit_sec", "tecnologia",
        "solimport", "solinvpre", "ruta", "solemp", "dadesnom_2", "solnif", "dadesdirecc",
        "dadescp", "dadesmunici", "dadescomarca", "dadesdirecc_2", "dadescp_1", "dadesmunici_1",
        "dadescomarca_1", "dadessigla", "dadestipus", "dadescorreo", "dadestelfmobil", "dadesweb",
        "dadestel1", "dadesfax", "anyf", "dadescnae_1", "dadesact1_1", "dadescnae", "dadesact1",
        "dadesiae", "dadesexertanc", "dadesfac", "dadesplantilla", "dadesact", "dadesdespesard",
        "dadesfactinter", "dadesreplegal", "dadesreplegalnom", "dadesreplegalcognom1",
        "dadesreplegalcognom2", "soldni", "dadescorreoreplegal", "dadescarrec", "dadespersocont",
        "dadespersocontnom", "dadespersocontcognom1", "dadespersocontcognom2", "dadesConTecnic",
        "dadesConTecnicnom", "dadesConTecniccognom1", "dadesConTecniccognom2", "dadesEmailTecnic"};
    for (const char *n : nombres)
        f.textos.insert(QLatin1String(n), QLatin1String(n));
    f.textos[QStringLiteral("solproject")] = u8("Sensors d'aigua & <control> · Línia ÀÉÏÕÜ €");
    f.textos[QStringLiteral("dadgnemp")] = QStringLiteral("2");
    f.textos[QStringLiteral("dginiral")] = QStringLiteral("01/01/2019");
    f.textos[QStringLiteral("dgfinral")] = QStringLiteral("31/12/2020");
    f.textos[QStringLiteral("projtipus")] = u8("Col·laboratius Empresa + Desenvolupador");
    f.textos[QStringLiteral("solimport")] = QStringLiteral("50.000,00");
    f.textos[QStringLiteral("solinvpre")] = QStringLiteral("120.500,50");
    // A memo of three lines: CR LF, a lone LF, and a control character pasted in.
    f.textos[QStringLiteral("dadgmem")] = u8("Primera línia\r\nSegona\nTercera\x01 amb control");
    f.textos[QStringLiteral("dadesmida")] = QStringLiteral("petita");
    f.textos[QStringLiteral("dadesgdimensio")] = QStringLiteral("Zones rurals (poc poblades)");
    f.textos[QStringLiteral("solnombre")] = QStringLiteral("Anna Puig Soler");
    f.textos[QStringLiteral("dadesreplegal")] = QStringLiteral("Anna Puig Soler");
    f.textos[QStringLiteral("dadespersocont")] = QStringLiteral("Joan Vila Mas");
    f.textos[QStringLiteral("dadesConTecnic")] = QStringLiteral(" Marta Roca Font ");
    f.textos[QStringLiteral("dadesConTecnicnom")] = QStringLiteral("Marta\t");
    for (const char *m : {"pj2", "sol2", "sol4", "sol7", "lopd", "seg1", "innovacio_si", "ep1"})
        f.marcar(QLatin1String(m));

    const QStringList totales = {"persrecerca", "persdesen", "persrecercaane", "persdesenane",
                                 "colrecerca", "coldesen", "colrecercaane", "coldesenane",
                                 "colextrecerca", "colextdesen", "colextrecercaane", "colextdesenane",
                                 "adqrecerca", "adqdesen", "adqrecercaane", "adqdesenane"};
    for (int i = 0; i < totales.size(); ++i)
        f.textos[totales[i] + QStringLiteral("sol")] = QStringLiteral("%1.000,00").arg(i + 1);
    f.textos[QStringLiteral("persdesenanesol")] = QStringLiteral("0,00");
    f.textos[QStringLiteral("colrecercaanesol")] = QString();

    f.filas(QStringLiteral("GridCapital"), {{"Soci A", "10", "1.000,00", "60"},
                                            {"Soci B", "5", "500,00", "40"}});
    f.filas(QStringLiteral("mem2_5"), {{"Organisme", "EXP-1", "Projecte previ", "01/02/2018",
                                        "10.000,00", "01/06/2018", "9.000,00", "4.500,00",
                                        "1.000,00", "500,00", "Observació"}});
    f.filas(QStringLiteral("mem2_6"),
            {{"MIN-1", "Minimis concedit", "Tipus", "2.000,00", "1.500,00", "0,00", "1.500,00",
              "01/03/2017", "01/05/2017", "Ajuntament", "Obs 1"},
             {"MIN-2", "Minimis sol·licitat", "Tipus", "3.000,00", "", "", "", "01/03/2019", "",
              "Diputació", ""}});
    const auto despeses = [](const QString &p, int tipoCol, int cols) {
        Filas filas;
        for (const char *tipo : {"R", "D", "R (ane)", "D (ane)"}) {
            QStringList fila;
            for (int c = 0; c < cols; ++c)
                fila << QStringLiteral("%1 %2 c%3").arg(p, QLatin1String(tipo)).arg(c);
            fila[tipoCol] = QLatin1String(tipo);
            filas << fila;
        }
        return filas;
    };
    f.filas(QStringLiteral("dpc"), despeses(QStringLiteral("dpc"), 2, 7));
    f.filas(QStringLiteral("dcd2"), despeses(QStringLiteral("dcd2"), 1, 5));
    f.filas(QStringLiteral("dce"), despeses(QStringLiteral("dce"), 1, 5));
    f.filas(QStringLiteral("dmi"), despeses(QStringLiteral("dmi"), 2, 6));
}

// The fields of a complete participant company (`n` tells companies apart); `pj2` ticks its
// work centre, `tipo` is the stored size index.
inline Campos camposParticipante(int n, bool pj2, const QString &tipo)
{
    Campos c;
    const char *nombres[] = {
        "fitxempnom", "fitxempdadesnom_2", "fitxemnif", "fitxempdirecc", "fitxempcp",
        "fitxempmuni", "fitxempcomar", "fitxempdadesdirecc_2", "fitxempdadescp_1",
        "fitxempdadesmunici_1", "fitxempdadescomarca_1", "fitxempsigla", "fitxemptipus",
        "fitxempcorreo", "fitxempdadestelfmobil", "fitxempweb", "fitxemptel", "fitxempfax",
        "fitxempanyf", "fitxempdadescnae_1", "fitxempdadesact1_1", "fitxempcnae", "fitxempact1",
        "fitxempiae", "fitxemptanc", "fitxempfac", "fitxempact", "fitxemplantilla",
        "fitxempdadesdespesard", "fitxempdadesfactinter", "fitxemprepresentant",
        "fitxemprepresentantnom", "fitxemprepresentantcognom1", "fitxemprepresentantcognom2",
        "fitxempdni", "fitxempemailrepresentant", "fitxempcarrec", "fitxemppersoconnom",
        "fitxemppersoconcognom1", "fitxemppersoconcognom2", "fitxempContecnicnom",
        "fitxempcontecniccognom1", "fitxempcontecniccognom2", "fitxempemailtecnic"};
    for (const char *nombre : nombres)
        c.append({QLatin1String(nombre), QStringLiteral("%1.%2").arg(QLatin1String(nombre)).arg(n)});
    c.append({QStringLiteral("fitxemppj2"), pj2 ? QStringLiteral("S") : QStringLiteral("N")});
    c.append({QStringLiteral("fitxempsoltip"), tipo});
    for (const char *s : {"fsol2", "fsol4", "fsol7", "flopd", "fseg1", "fitxempinnovacio_si",
                          "fep1", "fsol9", "fsol11", "fsol16", "fsol29", "fsol34"})
        c.append({QLatin1String(s), QStringLiteral("S")});
    c.append({QStringLiteral("dimensio_par"),
              QStringLiteral("Grans zones urbanes (densament poblades > 50.000)")});
    c.append({QStringLiteral("fitxempsenyor"), QStringLiteral("Pere Gil %1").arg(n)});
    c.append({QStringLiteral("fitxemppersocon"), QStringLiteral("Laia Sala %1").arg(n)});
    // Stored in another letter case than the component's name.
    c.append({QStringLiteral("fitxempConTecnic"), QStringLiteral("Laia Sala %1").arg(n)});
    // Fields that are no fields of the company pages do not count.
    c.append({QStringLiteral("validada"), u8("SÍ")});
    const QStringList totales = {"persrecerca", "persdesen", "persrecercaane", "persdesenane",
                                 "colrecerca", "coldesen", "colrecercaane", "coldesenane",
                                 "colextrecerca", "colextdesen", "colextrecercaane", "colextdesenane",
                                 "adqrecerca", "adqdesen", "adqrecercaane", "adqdesenane"};
    for (int i = 0; i < totales.size(); ++i)
        c.append({totales[i], i % 5 == 4 ? QStringLiteral("0,00") : QStringLiteral("%1,00").arg(n * 100 + i)});
    return c;
}

// Its stored tables: capital, aids (one without a file number), de minimis aids and the four
// expense tables with a row of each type and one without a name.
inline QList<std::pair<QString, Filas>> tablasParticipante(int n)
{
    const auto despeses = [n](const QString &p, int tipoCol, int cols) {
        Filas filas;
        for (const char *tipo : {"R", "D", "R (ane)", "D (ane)", "R"}) {
            QStringList fila;
            for (int c = 0; c < cols; ++c)
                fila << QStringLiteral("%1.%2 %3 c%4").arg(p).arg(n).arg(QLatin1String(tipo)).arg(c);
            fila[tipoCol] = QLatin1String(tipo);
            filas << fila;
        }
        filas.last()[0].clear(); // a row without a name is not exported
        return filas;
    };
    return {
        {QStringLiteral("GridCapital_par"), {{QStringLiteral("Soci %1").arg(n), "3", "300,00", "100"}}},
        {QStringLiteral("mem2_7"),
         {{"Org 7", "EXP-7", "Projecte 7", "01/01/2018", "7.000,00", "01/02/2018", "6.000,00",
           "3.000,00", "0,00", "0,00", "Obs 7"},
          {"Org sense expedient", "", "Projecte 7b", "", "1.000,00", "", "", "", "", "", ""}}},
        {QStringLiteral("mem2_8"),
         {{"MIN-8", "Minimis 8", "Tipus", "800,00", "700,00", "0,00", "700,00", "01/01/2017",
           "01/03/2017", "Org 8", "Obs 8"}}},
        {QStringLiteral("dpc2"), despeses(QStringLiteral("dpc2"), 2, 7)},
        {QStringLiteral("dcd3"), despeses(QStringLiteral("dcd3"), 1, 5)},
        {QStringLiteral("dce2"), despeses(QStringLiteral("dce2"), 1, 5)},
        {QStringLiteral("dmi2"), despeses(QStringLiteral("dmi2"), 2, 6)},
    };
}

// Replaces the value of a field of a record (appends it when missing).
inline void poner(Campos &campos, const QString &nombre, const QString &valor)
{
    for (auto &c : campos)
        if (c.first == nombre) {
            c.second = valor;
            return;
        }
    campos.append({nombre, valor});
}

// The bytes parsed back.
inline vv::XmlDocument leer(const QByteArray &bytes) { return vv::XmlDocument::parse(bytes); }

// The element at a path below the root: "projecte/empreses/empresa[1]/nom" (indexes from 0
// among the children of that name); nullptr when absent.
inline const vv::XmlElement *en(const vv::XmlDocument &doc, const QString &ruta)
{
    const vv::XmlElement *e = doc.root();
    for (const QString &paso : ruta.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!e)
            return nullptr;
        QString nombre = paso;
        int indice = 0;
        if (const qsizetype k = paso.indexOf(QLatin1Char('[')); k >= 0) {
            nombre = paso.left(k);
            indice = paso.mid(k + 1).chopped(1).toInt();
        }
        const QList<vv::XmlElement *> lista = e->elements(nombre);
        e = indice < lista.size() ? lista[indice] : nullptr;
    }
    return e;
}

inline QString valor(const vv::XmlDocument &doc, const QString &ruta)
{
    const vv::XmlElement *e = en(doc, ruta);
    return e ? e->text() : QStringLiteral("<absent>");
}

inline QStringList hijos(const vv::XmlDocument &doc, const QString &ruta)
{
    QStringList nombres;
    if (const vv::XmlElement *e = en(doc, ruta))
        for (const vv::XmlElement *h : e->elements())
            nombres << h->name();
    return nombres;
}

} // namespace vvtest
