/*
 * Builds once the table of every row dialog and answers lookups on it. The helpers in the
 * anonymous namespace each take a CampoFila by value, set one property and return it, so a control
 * is written as nested calls such as centrado(conBoton(c(...), ...)). construir lists the dialogs
 * with their controls in creation order; tablasDialogos keeps the result in a function-local
 * static built on the first call. tablaDialogo finds a table by class name, and columnasFila turns
 * a table into the names of its row values.
 */
#include "dialogs/tablasfilas.h"

#include "core/utf8.h"
#include "core/vverror.h"

namespace vv::dialogs {

namespace {

using T = TipoCampo;
using K = TeclaCampo;


// campoFila without default arguments, so every table row states its required name and key
// handling.
CampoFila c(const char *control, int valor, T tipo, const char *etiqueta, int longitud,
            const char *obligatorio, K tecla)
{
    return campoFila(control, valor, tipo, etiqueta, longitud, obligatorio, tecla);
}

CampoFila oculto(CampoFila f)
{
    f.visible = false;
    return f;
}

// Sets the "V" button that the empty-field message focuses for this control.
CampoFila conBoton(CampoFila f, const char *boton)
{
    f.foco = QLatin1String(boton);
    return f;
}

// Buttons carry no row value (-1), no length and no required name. Passing visible false keeps a
// button in the table but hides it, as beside the "GE" preset controls.
CampoFila boton(const char *nombre, const char *caption, K tecla, bool visible = true)
{
    CampoFila f = c(nombre, -1, T::Boton, caption, 0, "", tecla);
    f.visible = visible;
    return f;
}

CampoFila conPreset(CampoFila f, const char *preset)
{
    // Written again whenever the fields are emptied.
    f.preset = QLatin1String(preset);
    return f;
}

CampoFila centrado(CampoFila f)
{
    f.centrado = true;
    return f;
}

// Only the "Sí" box is its own entry; the "No" box rides along in controlNo, and the group name
// stands for the row value in columnasFila.
CampoFila siNo(const char *si, const char *no, int valor, const char *etiqueta, const char *grupo,
               const char *obligatorio, K tecla)
{
    CampoFila f = c(si, valor, T::SiNo, etiqueta, 0, obligatorio, tecla);
    f.controlNo = QLatin1String(no);
    // Decoded as UTF-8 because group names hold accented text such as "nova contractació".
    f.grupo = utf8(grupo);
    return f;
}

CampoFila campoMemo(const char *control, int valor, const char *etiqueta, int longitud, const char *obligatorio,
               int lineas)
{
    // Memos always take K::Escape; lineas sets the memo's line limit.
    CampoFila f = c(control, valor, T::Memo, etiqueta, longitud, obligatorio, K::Escape);
    f.lineas = lineas;
    return f;
}

TablaDialogo tabla(const char *clase, const char *titulo, QSize cliente, const char *grupo,
                   QStringList grids, const char *ancla, int valores, QList<CampoFila> campos)
{
    TablaDialogo t;
    // Class and anchor names go in as Latin-1, while the title and group caption are decoded as
    // UTF-8.
    t.clase = QLatin1String(clase);
    t.titulo = utf8(titulo);
    t.cliente = cliente;
    t.grupo = utf8(grupo);
    t.grids = std::move(grids);
    t.ancla = QLatin1String(ancla);
    t.valores = valores;
    t.campos = std::move(campos);
    return t;
}

// Group-box caption shared by most expense dialogs, used with its spaces as written.
const char *kDades = " Dades de la despesa ";

// The order of the list is the order in which tablaDialogo searches it. Value indices need not
// cover every slot: an index no control carries stays empty in columnasFila, as index 5 in
// TFGridAltres.
QList<TablaDialogo> construir()
{
    QList<TablaDialogo> out;

    // All six values 0 to 5 are carried, two of them by hidden controls.
    TablaDialogo colab = tabla(
        "TFGridColaboracion", "Despeses de col·laboracions externes agents homologats", {590, 280}, kDades,
        {"dcd2", "dce", "dcd3", "dce2"}, "Actividad", 6,
        {c("Actividad", 0, T::Texto, "Descripció despesa:", 80, "Descripció despesa", K::Siguiente),
         c("Horas", 3, T::Importe, "Hores dedicades:", 7, "Hores dedicades", K::Siguiente),
         c("Importe", 4, T::Importe, "Import (€):", 13, "Import", K::Ultimo),
         centrado(conBoton(c("recerca", 1, T::SoloLectura, "Tipus despesa:", 0, "Recerca o desenv.", K::Ninguna),
                           "BitBtnrecerca")),
         boton("BitBtnrecerca", "V", K::Escape),
         oculto(c("nactivitat", 2, T::SoloLectura, "", 0, "", K::Ninguna)),
         oculto(c("ID", 5, T::Texto, "", 10, "", K::Ninguna))});
    // Tab order puts the type picker right after the description, while creation order, which
    // drives the required-field check, has Horas and Importe before it.
    colab.ordenTab = {"Actividad", "recerca", "BitBtnrecerca", "Horas", "Importe"};
    out << colab;

    // Seven values, all carried; value 6 is the hidden amount with VAT.
    TablaDialogo material = tabla(
        "TFGridmaterial", "Despeses d'inversions materials i immaterials", {696, 231}, kDades, {"dmi", "dmi2"},
        "despesa", 7,
        {c("despesa", 0, T::Texto, "Descripció de la despesa:", 80, "Descripció de la despesa", K::Siguiente),
         oculto(c("proveidor", 1, T::Texto, "", 80, "", K::Siguiente)),
         c("quantia", 4, T::Importe, "Quantitat:", 7, "Quantía", K::Siguiente),
         conBoton(c("recerca", 2, T::SoloLectura, "Tipus despesa:", 50, "Tipus despesa", K::Ninguna), "BitBtnrecerca"),
         boton("BitBtnrecerca", "V", K::Ninguna),
         c("importnoiva", 5, T::Importe, "Import (€):", 13, "Import", K::Siguiente),
         oculto(c("nactivitat", 3, T::SoloLectura, "", 50, "", K::Ninguna)),
         oculto(c("import", 6, T::Importe, "", 13, "", K::Ultimo))});
    // The visible amount without VAT and the hidden one with VAT are compared after the required
    // fields.
    material.sinIVA = QStringLiteral("importnoiva");
    material.conIVA = QStringLiteral("import");
    out << material;

    // With gestio, Persona and Cargo are read-only and filled through the Btipo picker, recerca is
    // preset to "GE" with its button hidden, and nactivitat is shown with its own picker. Without
    // it, Persona and Cargo are typed and nactivitat is hidden. Both variants end with a read-only
    // Importe at value 6 and leave value 7 empty.
    auto personal = [](const char *clase, QStringList grids, bool gestio) {
        QList<CampoFila> campos;
        if (gestio) {
            campos << conBoton(c("Persona", 0, T::SoloLectura, "Nom de la persona:", 45, "Nom de la persona", K::Ninguna), "Btipo")
                   << boton("Btipo", "V", K::Escape)
                   << c("Cargo", 1, T::SoloLectura, "Càrrec que ocupa a l'empresa", 35, "Càrrec que ocupa a l'empresa", K::Ninguna);
        } else {
            campos << c("Persona", 0, T::Texto, "Nom de la persona:", 45, "Nom de la persona", K::Siguiente)
                   << c("Cargo", 1, T::Texto, "Càrrec que ocupa a l'empresa", 35, "Càrrec que ocupa a l'empresa", K::Siguiente);
        }
        campos << c("Horas", 4, T::Importe, "Hores dedicades:", 7, "Hores dedicades", K::Siguiente)
               << c("CosteHoras", 5, T::Importe, "Cost / hora (€):", 8, "Cost / hora (€)", K::Ultimo);
        if (gestio) {
            campos << conPreset(c("recerca", 2, T::SoloLectura, "Tipus despesa:", 50, "Gestio", K::Ninguna), "GE")
                   << boton("BitBtnrecerca", "V", K::Escape, false)
                   << conBoton(c("nactivitat", 3, T::SoloLectura, "Activitat:", 50, "Activitat", K::Ninguna), "BitBtnnactivitat")
                   << boton("BitBtnnactivitat", "V", K::Escape);
        } else {
            campos << conBoton(c("recerca", 2, T::SoloLectura, "Tipus despesa:", 50, "Tipus despesa", K::Ninguna), "BitBtnrecerca")
                   << boton("BitBtnrecerca", "V", K::Escape)
                   << oculto(c("nactivitat", 3, T::SoloLectura, "", 50, "", K::Ninguna));
        }
        // No length, no picker and no required name, so the required-field check passes over it.
        campos << c("Importe", 6, T::SoloLectura, "Import (€):", 0, "", K::Ninguna);
        TablaDialogo t = tabla(clase, "Despeses del personal propi i contractat dedicat al projecte", {479, 274},
                               kDades, std::move(grids), "Horas", 8, std::move(campos));
        // The anchor Horas gets its exit check once more on Accept.
        t.repetirAncla = true;
        return t;
    };
    out << personal("TFGridPersonalPropi", {"dpc", "dpc2"}, false);

    TablaDialogo altres = tabla(
        "TFGridAltres", "Despeses", {597, 260}, kDades, {"dad", "dad2", "dad3"}, "Descripcio", 6,
        {c("Descripcio", 0, T::Texto, "Descripció de la despesa:", 80, "Descripció de la despesa", K::Siguiente),
         conBoton(c("recerca", 1, T::SoloLectura, "Tipus despesa:", 50, "Tipus despesa", K::Ninguna), "BitBtnrecerca"),
         boton("BitBtnrecerca", "V", K::Escape),
         c("Importenoiva", 3, T::Importe, "Import (€):", 13, "Import", K::Siguiente),
         oculto(c("nactivitat", 2, T::SoloLectura, "", 50, "", K::Ninguna)),
         oculto(c("Importe", 4, T::Importe, "", 13, "", K::Ninguna))});
    altres.sinIVA = QStringLiteral("Importenoiva");
    altres.conIVA = QStringLiteral("Importe");
    out << altres;

    // The activity column is always written as "0": see the dialog.
    out << tabla("TFGridDifAud", "Despeses", {597, 217}, kDades, {"ddv1", "daud", "ddv", "daud2"}, "Descripcio", 4,
                 {c("Descripcio", 0, T::Texto, "Descripció de la despesa:", 80, "Descripció de la despesa", K::Siguiente),
                  c("Importe", 2, T::Importe, "Import (€):", 13, "Import", K::Ultimo),
                  oculto(c("nactivitat", 1, T::SoloLectura, "", 0, "", K::Ninguna))});

    // Creation order puts Importe before Importenoiva, so the required check meets them in that
    // order, while the tab order visits Importenoiva first and skips the read-only type.
    TablaDialogo gestio = tabla(
        "TFGridGestio", "Despeses", {597, 260}, kDades, {"ddg"}, "Descripcio", 6,
        {c("Descripcio", 0, T::Texto, "Descripció de la despesa:", 80, "Descripció de la despesa", K::Siguiente),
         conPreset(c("recerca", 1, T::SoloLectura, "Tipus despesa:", 50, "Tipus despesa", K::Ninguna), "GE"),
         boton("BitBtnrecerca", "V", K::Escape, false),
         c("Importe", 4, T::Importe, "Import amb IVA (€):", 13, "Import amb IVA", K::Ultimo),
         c("Importenoiva", 3, T::Importe, "Import sense IVA (€):", 13, "Import sense IVA", K::Siguiente),
         oculto(c("nactivitat", 2, T::SoloLectura, "", 50, "", K::Ninguna))});
    gestio.ordenTab = {"Descripcio", "Importenoiva", "Importe"};
    gestio.sinIVA = QStringLiteral("Importenoiva");
    gestio.conIVA = QStringLiteral("Importe");
    out << gestio;

    // The help button is appended after the lambda's controls, so it comes last in creation order,
    // and its window gets a 300 by 250 size.
    TablaDialogo gper = personal("TFGridPersonalPropiGestio", {"dpcp"}, true);
    gper.ayuda = QStringLiteral("Ajuda42.rvf");
    gper.tamAyuda = QSize(300, 250);
    gper.campos << boton("BitBtn2", "AJUDA", K::Ninguna);
    out << gper;

    // Project structure.
    TablaDialogo entidad = tabla(
        "TFGridEntidad", "Entitats", {699, 261}, " Dades de l'entitat ", {"aep"}, "Persona", 6,
        {[] {
             // No helper sets mayusculas, so an immediately invoked lambda builds this control.
             CampoFila f = c("Persona", 0, T::Texto, "Nom de l'entitat:", 80, "Nom", K::Siguiente);
             f.mayusculas = true;
             return f;
         }(),
         c("localitat", 1, T::Texto, "Localitat:", 43, "Localitat", K::Siguiente),
         conBoton(c("dadesempresa", 2, T::SoloLectura, "Tipus entitat:", 0, "Tipus entitat", K::Ninguna),
                  "BitBtndadesempresa"),
         boton("BitBtndadesempresa", "V", K::Escape),
         c("universitat", 3, T::Texto, "Universitat a la que pertany (si s'escau):", 80, "", K::Siguiente),
         siNo("centre_s", "centre_n", 4, "És un Centre RUDARU?:", "centre", "Centre RUDARU", K::Ultimo),
         oculto(c("Cargo", 5, T::Texto, "", 50, "", K::Ninguna))});
    // formPIC is false for this dialog, TFGridActivitats and TFGridDetallPersonal; all other
    // tables keep the default true.
    entidad.formPIC = false;
    out << entidad;

    // Eight values, all carried: a read-only number, two dates, a centred read-only durada, two
    // memos limited to 12 and 6 lines, and a hidden Cargo.
    TablaDialogo activitats = tabla(
        "TFGridActivitats", "Activitats", {786, 559}, " Activitats", {"act"}, "Persona", 8,
        {c("num", 0, T::SoloLectura, "Núm:", 2, "", K::Ninguna),
         c("Persona", 1, T::Texto, "Nom:", 80, "Nom", K::Siguiente),
         c("datainici", 2, T::Fecha, "Data inici:", 10, "Data inici", K::Siguiente),
         c("datafi", 3, T::Fecha, "Data fi:", 10, "Data fi", K::Siguiente),
         centrado(c("durada", 4, T::SoloLectura, "Durada:", 10, "", K::Ninguna)),
         campoMemo("descripcio", 5, "Descripció:", 4000, "Descripció", 12),
         campoMemo("resultat", 6, "Resultat / Lliurables:", 4000, "Resultat / Lliurables", 6),
         oculto(c("Cargo", 7, T::Texto, "", 50, "", K::Ninguna))});
    activitats.formPIC = false;
    out << activitats;

    TablaDialogo plantes = tabla(
        "TFGridPlantes", "Despeses de prototipus o plantes pilot", {597, 260}, " Dades prototipus o plantes pilot",
        {"ppp"}, "Descripcio", 5,
        {c("Descripcio", 0, T::Texto, "Nom del prototip o planta pilot:", 50, "Descripció de la despesa", K::Siguiente),
         c("previsio", 3, T::Importe, "Previsió preu de venda (€):", 13, "Import", K::Ultimo),
         c("fecha", 1, T::Fecha, "Data prevista comercialització:", 50, "Data prevista comercialització", K::Ninguna),
         c("costtotal", 2, T::Importe, "Cost total prototip o planta pilot:", 13, "Import", K::Ultimo)});
    // Tab order follows value order 0 to 3, whereas creation order places previsio second.
    plantes.ordenTab = {"Descripcio", "fecha", "costtotal", "previsio"};
    out << plantes;

    // Value 2 is carried by no control, so it is always written empty.
    out << tabla("TFGridLliurables", "Lliurables", {597, 228}, " Dades del lliurable", {"lliu"}, "nomlliu", 3,
                 {c("nomlliu", 0, T::Texto, "Nom lliurable:", 80, "Descripció de la despesa", K::Siguiente),
                  c("fechaf", 1, T::Fecha, "Data finalització:", 50, "Data prevista comercialització", K::Ninguna)});

    out << tabla("TFGridMembres", "Membres de l'agrupació o de l'acord contractual", {597, 230},
                 "Membre de l'agrupació o de l'acord contractual", {"maa"}, "nom", 4,
                 {c("nom", 0, T::Texto, "Nom empresa/entitat:", 80, "Nom empresa/entitat", K::Siguiente),
                  c("provincia", 1, T::Texto, "Regió o país", 80, "Regió o país", K::Siguiente),
                  centrado(c("nif", 2, T::Texto, "NIF:", 9, "NIF de l'empresa/entitat", K::Ninguna))});

    // Personnel.
    out << tabla("TFGridPersonalSimple", "Dades del personal intern que participen al projecte", {479, 180},
                 "Dades del personal intern que participen al projecte", {"per", "perp"}, "nom", 2,
                 {c("nom", 0, T::Texto, "Nom", 80, "Nom", K::Siguiente),
                  c("provincia", 1, T::Texto, "Càrrec", 80, "Càrrec", K::Siguiente)});

    // Edits the same grids as TFGridPersonalSimple. The anchor is the "Sí" box of the new-contract
    // pair, which has no required name; value 5 is carried by no control.
    TablaDialogo detall = tabla(
        "TFGridDetallPersonal", "Dades addicionals sobre el personal dedicat al projecte", {640, 400},
        " Dades addicionals sobre el personal dedicat al projecte", {"per", "perp"}, "nova_cont_s", 6,
        {c("Persona", 0, T::SoloLectura, "Nom:", 80, "Nom", K::Siguiente),
         c("carrec", 1, T::SoloLectura, "Càrrec:", 0, "Càrrec", K::Siguiente),
         siNo("nova_cont_s", "nova_cont_n", 2, "Nova contractació:", "nova contractació", "", K::Ninguna),
         c("Horas", 3, T::Importe, "Hores anuals totals:", 7, "", K::Siguiente),
         campoMemo("curriculum", 4,
              "Breu curriculum vitae (màxim 1000 caràcters amb referència a l'experiència clau per al projecte)",
              1000, "", 6),
         boton("BitBtn2", "AJUDA", K::Ninguna)});
    detall.formPIC = false;
    // The help file and the 500 by 300 window size of this dialog's "AJUDA" button.
    detall.ayuda = QStringLiteral("Ajuda49.rvf");
    detall.tamAyuda = QSize(500, 300);
    out << detall;
    return out;
}

} // namespace

CampoFila campoFila(const char *control, int valor, TipoCampo tipo, const char *etiqueta, int longitud,
                    const char *obligatorio, TeclaCampo tecla)
{
    CampoFila f;
    // Control names are taken as Latin-1; the label and the required name are decoded as UTF-8.
    f.control = QLatin1String(control);
    f.valor = valor;
    f.tipo = tipo;
    f.etiqueta = QString::fromUtf8(etiqueta);
    f.longitud = longitud;
    f.obligatorio = QString::fromUtf8(obligatorio);
    f.tecla = tecla;
    return f;
}

const QList<TablaDialogo> &tablasDialogos()
{
    // Built on the first call; later calls return the same list, so returned references stay valid
    // for the rest of the program.
    static const QList<TablaDialogo> tablas = construir();
    return tablas;
}

const TablaDialogo &tablaDialogo(const QString &clase)
{
    // Linear search with an exact, case-sensitive match; the first table with the name wins.
    for (const TablaDialogo &t : tablasDialogos())
        if (t.clase == clase)
            return t;
    throw VvError(QStringLiteral("Diàleg desconegut: ") + clase);
}

QStringList columnasFila(const TablaDialogo &t)
{
    // Starts as `valores` empty strings, so an index no control carries stays empty.
    QStringList out(t.valores);
    // Values outside 0 to valores - 1, such as a button's -1, are skipped; a later control with
    // the same index would overwrite an earlier one. TFGridEntidad gives Persona, localitat,
    // dadesempresa, universitat, centre, Cargo.
    for (const CampoFila &f : t.campos)
        if (f.valor >= 0 && f.valor < t.valores)
            out[f.valor] = f.tipo == TipoCampo::SiNo ? f.grupo : f.control;
    return out;
}

} // namespace vv::dialogs
