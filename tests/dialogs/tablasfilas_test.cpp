/*
 * Checks the static table that describes each row-editing grid dialog, looked up by dialog class
 * name. For each class the table gives the columns of the written row in order and the fields
 * whose emptiness is checked, each with the label used in that check, in checking order. It also
 * gives the grids the dialog serves and, per field, a type, a length limit, a key behaviour and a
 * preset value. tablasDialogos lists every table, and tablaDialogo fetches one by class name.
 * columnasFila derives the row's column names from a table.
 */
#include "core/utf8.h"
#include "dialogs/tablasfilas.h"

#include "core/vverror.h"

#include <gtest/gtest.h>

using namespace vv::dialogs;

namespace {

using vv::utf8;

// A field counts as required when its obligatorio label is non-empty. Labels are collected in the
// table's field order, which is the order the test expects the checks to run in.
QStringList obligatorios(const TablaDialogo &t)
{
    QStringList out;
    for (const CampoFila &f : t.campos)
        if (!f.obligatorio.isEmpty())
            out << f.obligatorio;
    return out;
}

} // namespace

TEST(TablasFilasTest, EachDialogWritesItsRowAndChecksItsRequiredFieldsInOrder)
{
    struct Caso {
        const char *clase;
        QStringList columnas;  // row values in order
        QStringList requeridos; // in the order they are checked
        QStringList grids;
    };
    // Column lists keep empty names in their positions, and required labels may repeat, as
    // "Import" does twice for TFGridPlantes, because the lists are compared whole.
    const QList<Caso> casos = {
        {"TFGridColaboracion", {"Actividad", "recerca", "nactivitat", "Horas", "Importe", "ID"},
         {utf8("Descripció despesa"), "Hores dedicades", "Import", "Recerca o desenv."}, {"dcd2", "dce", "dcd3", "dce2"}},
        {"TFGridmaterial", {"despesa", "proveidor", "recerca", "nactivitat", "quantia", "importnoiva", "import"},
         {utf8("Descripció de la despesa"), utf8("Quantía"), "Tipus despesa", "Import"}, {"dmi", "dmi2"}},
        {"TFGridPersonalPropi", {"Persona", "Cargo", "recerca", "nactivitat", "Horas", "CosteHoras", "Importe", ""},
         {"Nom de la persona", utf8("Càrrec que ocupa a l'empresa"), "Hores dedicades", utf8("Cost / hora (€)"), "Tipus despesa"},
         {"dpc", "dpc2"}},
        {"TFGridAltres", {"Descripcio", "recerca", "nactivitat", "Importenoiva", "Importe", ""},
         {utf8("Descripció de la despesa"), "Tipus despesa", "Import"}, {"dad", "dad2", "dad3"}},
        {"TFGridDifAud", {"Descripcio", "nactivitat", "Importe", ""}, {utf8("Descripció de la despesa"), "Import"},
         {"ddv1", "daud", "ddv", "daud2"}},
        {"TFGridGestio", {"Descripcio", "recerca", "nactivitat", "Importenoiva", "Importe", ""},
         {utf8("Descripció de la despesa"), "Tipus despesa", "Import amb IVA", "Import sense IVA"}, {"ddg"}},
        {"TFGridPersonalPropiGestio", {"Persona", "Cargo", "recerca", "nactivitat", "Horas", "CosteHoras", "Importe", ""},
         {"Nom de la persona", utf8("Càrrec que ocupa a l'empresa"), "Hores dedicades", utf8("Cost / hora (€)"), "Gestio", "Activitat"},
         {"dpcp"}},
        {"TFGridEntidad", {"Persona", "localitat", "dadesempresa", "universitat", "centre", "Cargo"},
         {"Nom", "Localitat", "Tipus entitat", "Centre RUDARU"}, {"aep"}},
        {"TFGridActivitats", {"num", "Persona", "datainici", "datafi", "durada", "descripcio", "resultat", "Cargo"},
         {"Nom", "Data inici", "Data fi", utf8("Descripció"), "Resultat / Lliurables"}, {"act"}},
        {"TFGridPlantes", {"Descripcio", "fecha", "costtotal", "previsio", ""},
         {utf8("Descripció de la despesa"), "Import", utf8("Data prevista comercialització"), "Import"}, {"ppp"}},
        {"TFGridLliurables", {"nomlliu", "fechaf", ""}, {utf8("Descripció de la despesa"), utf8("Data prevista comercialització")}, {"lliu"}},
        {"TFGridMembres", {"nom", "provincia", "nif", ""}, {"Nom empresa/entitat", utf8("Regió o país"), "NIF de l'empresa/entitat"}, {"maa"}},
        {"TFGridPersonalSimple", {"nom", "provincia"}, {"Nom", utf8("Càrrec")}, {"per", "perp"}},
        {"TFGridDetallPersonal", {"Persona", "carrec", utf8("nova contractació"), "Horas", "curriculum", ""}, {"Nom", utf8("Càrrec")},
         {"per", "perp"}},
    };
    // The case list must cover every table, so a dialog added to the table without a case here
    // fails.
    ASSERT_EQ(tablasDialogos().size(), casos.size());
    for (const Caso &c : casos) {
        const TablaDialogo &t = tablaDialogo(QLatin1String(c.clase));
        EXPECT_EQ(columnasFila(t), c.columnas) << c.clase;
        EXPECT_EQ(obligatorios(t), c.requeridos) << c.clase;
        EXPECT_EQ(t.grids, c.grids) << c.clase;
        // When a table names an anchor control, one of its fields must be that control. Empty
        // column names are passed over.
        for (const QString &nombre : c.columnas)
            if (!nombre.isEmpty() && !t.ancla.isEmpty()) {
                EXPECT_TRUE(std::any_of(t.campos.begin(), t.campos.end(),
                                        [&](const CampoFila &f) { return f.control == t.ancla; }))
                    << c.clase;
            }
    }
    // An unknown class name throws VvError rather than yielding an empty table.
    EXPECT_THROW(tablaDialogo(QStringLiteral("TFGridNinguna")), VvError);
}

TEST(TablasFilasTest, AmountLimitsKeysAndPresets)
{
    struct Caso {
        const char *clase, *control;
        TipoCampo tipo;
        int longitud;
        TeclaCampo tecla;
        const char *preset;
    };
    // Horas on TFGridColaboracion is an amount limited to 7 characters that moves on to the next
    // field, while Importe allows 13 and goes to the last. The Gestio tables lock recerca
    // read-only with the preset "GE".
    for (const Caso &c : {Caso{"TFGridColaboracion", "Horas", TipoCampo::Importe, 7, TeclaCampo::Siguiente, ""},
                          Caso{"TFGridColaboracion", "Importe", TipoCampo::Importe, 13, TeclaCampo::Ultimo, ""},
                          Caso{"TFGridPersonalPropi", "CosteHoras", TipoCampo::Importe, 8, TeclaCampo::Ultimo, ""},
                          Caso{"TFGridGestio", "recerca", TipoCampo::SoloLectura, 50, TeclaCampo::Ninguna, "GE"},
                          Caso{"TFGridPersonalPropiGestio", "recerca", TipoCampo::SoloLectura, 50, TeclaCampo::Ninguna, "GE"},
                          Caso{"TFGridActivitats", "descripcio", TipoCampo::Memo, 4000, TeclaCampo::Escape, ""},
                          Caso{"TFGridDetallPersonal", "Horas", TipoCampo::Importe, 7, TeclaCampo::Siguiente, ""}}) {
        const TablaDialogo &t = tablaDialogo(QLatin1String(c.clase));
        auto it = std::find_if(t.campos.begin(), t.campos.end(),
                               [&](const CampoFila &f) { return f.control == QLatin1String(c.control); });
        // Asserted, not expected, so a missing control stops the case before the iterator is
        // dereferenced.
        ASSERT_NE(it, t.campos.end()) << c.clase << c.control;
        EXPECT_EQ(it->tipo, c.tipo) << c.clase << c.control;
        EXPECT_EQ(it->longitud, c.longitud) << c.clase << c.control;
        EXPECT_EQ(it->tecla, c.tecla) << c.clase << c.control;
        EXPECT_EQ(it->preset, QLatin1String(c.preset)) << c.clase << c.control;
    }
    // Table-wide settings: PersonalPropi repeats its anchor, PersonalPropiGestio names its help
    // file, and Gestio names the field that holds the amount without VAT.
    EXPECT_TRUE(tablaDialogo(QStringLiteral("TFGridPersonalPropi")).repetirAncla);
    EXPECT_EQ(tablaDialogo(QStringLiteral("TFGridPersonalPropiGestio")).ayuda, QStringLiteral("Ajuda42.rvf"));
    EXPECT_EQ(tablaDialogo(QStringLiteral("TFGridGestio")).sinIVA, QStringLiteral("Importenoiva"));
}
