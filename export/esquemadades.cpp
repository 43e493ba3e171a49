/*
 * Holds the export schema as a table of TipoDades built once on first use. erroresEsquema walks a
 * parsed XmlElement tree against it and collects path-tagged messages, and esquemaXsd writes the
 * same table as XSD text. Entries are found by clave, which equals the element name except for
 * pressupost_fase, the phase budget sharing the name pressupost with a leaf of empresa. Each entry
 * lists leaf names (hojas), single children with their entry key (hijos), and an optional repeated
 * item with its entry key.
 */
#include "export/esquemadades.h"

#include "core/xmltree.h"

#include <QHash>
#include <QSet>

namespace vv::exportacion {
namespace {

QStringList split(const char *names)
{
    // Space-separated names; repeated spaces yield no empty names.
    return QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

TipoDades coleccion(const char *elemento, const char *item, const char *tipoItem = nullptr)
{
    // A collection entry: no leaves or children, only a repeated item whose key defaults to the
    // item name.
    TipoDades t;
    t.clave = t.elemento = QLatin1String(elemento);
    t.item = QLatin1String(item);
    t.tipoItem = QLatin1String(tipoItem ? tipoItem : item);
    return t;
}

TipoDades elemento(const char *nombre, const char *hojas,
                   QList<QPair<QString, QString>> hijos = {})
{
    // An entry with leaves and single children but no item.
    TipoDades t;
    t.clave = t.elemento = QLatin1String(nombre);
    t.hojas = split(hojas);
    t.hijos = std::move(hijos);
    return t;
}

QPair<QString, QString> hijo(const char *nombre, const char *tipo = nullptr)
{
    return {QLatin1String(nombre), QLatin1String(tipo ? tipo : nombre)};
}

QList<TipoDades> construir()
{
    QList<TipoDades> e;
    // The root holds only repeated projecte items.
    e << coleccion("dades", "projecte");
    e << elemento("projecte",
                  "codiproj codipls titolproj datasol nemp iniciproj fiproj tipusproj tipussol "
                  "modalitat codisic ambitestrat tecnologia importsol costprevist sap cdti "
                  "inicontract entcol comunitat titolprojcast titolprojang breudesc",
                  {hijo("docs"), hijo("activitats"), hijo("paisos"), hijo("empreses")});
    e << coleccion("docs", "doc");
    e << elemento("doc", "tipdoc refdoc");
    e << coleccion("activitats", "activitat");
    e << elemento("activitat", "numact nomact datainiact datafiact descact resultact");
    e << coleccion("paisos", "pais");
    e << elemento("pais", "nompais ordre");
    e << coleccion("empreses", "empresa");
    e << elemento("empresa",
                  "tipusparticip subtippart nom nif adreca cp municipi comarca adrecaproj cpproj "
                  "municipiproj comarcaproj sigla tipusempresa midaempresa email telfmobil web "
                  "telefon fax anyfund cnae activitat iae altresajutssol ajutsminimis "
                  "autoritzacio lopd notificacions seguretatsalut empresapublica darrerextancat "
                  "facturacio pressupost exportacio plantilla valoractiu despesard "
                  "facturaciointernacional departamentinnovacio animlucre dimensioter "
                  "contractpub normambient datanormamb declambient resolexempcio "
                  "normcontaminacio xarxanatura",
                  {hijo("distribcapital"), hijo("contactes"), hijo("altresajuts"), hijo("fases"),
                   hijo("indicadors")});
    e << coleccion("distribcapital", "accionista");
    e << elemento("accionista", "dcnom dcplantilla dcfacturacio dcpercent");
    e << coleccion("contactes", "contacte");
    e << elemento("contacte",
                  "contnomcomplet contnom contcognom1 contcognom2 contnif contemail tipuscont "
                  "representant carrec");
    e << coleccion("altresajuts", "altreajut");
    e << elemento("altreajut",
                  "mateixprojaj tipusregimaj codiexpaj titolprojaj costprevistaj costsubvenaj "
                  "importajutaj costcreditaj importcreditaj ajutequiv datasolaj dataconcessioaj "
                  "orgatorgantaj observacionsaj");
    e << coleccion("fases", "fase");
    e << elemento("fase", "nomfase numfase anyfase incocupacio", {hijo("pressupost", "pressupost_fase")});
    // The phase budget's element is named pressupost, like a leaf of empresa; its own key keeps
    // tipoDades from confusing the two, and fase points to it by that key.
    TipoDades pressupost = coleccion("pressupost", "catcon");
    pressupost.clave = QStringLiteral("pressupost_fase");
    e << pressupost;
    e << elemento("catcon", "categoria concepte pais unitats costsubvenprevist", {hijo("detallscostos")});
    e << coleccion("detallscostos", "detallcost");
    e << elemento("detallcost",
                  "detallnom descdetall detallimportambiva detallimport carrec costhora hores detallact");
    // indicadors mixes two leaves with repeated anys items, which esquemaXsd writes as a repeated
    // choice rather than an all.
    TipoDades indicadors = elemento("indicadors", "obsfeder obsriscat");
    indicadors.item = indicadors.tipoItem = QStringLiteral("anys");
    e << indicadors;
    e << elemento("anys",
                  "any CO01 CO02 CO06 CO26 E021H E021D E021 F002 RIS3-01 RIS3-03 RIS3-05 RIS3-05_1 "
                  "RIS3-05_2 RIS3-06 RIS3-07 RIS3-08 RIS3-10 RIS3-12 RIS3-14 RIS3-16 RIS3-18 "
                  "RIS3-20 RIS3-22 RIS3-24 RIS3-26 RIS3-28 RIS3-30 RIS3-32 RIS3-34 RIS3-36 "
                  "RIS3-38 RIS3-40 RIS3-42");
    return e;
}

// Checks one element against its entry and recurses. Each problem is added as "path: message" and
// the walk goes on. Any repeated name other than the item is reported once per extra occurrence,
// and each occurrence is still checked.
void comprobar(const XmlElement &nodo, const TipoDades &tipo, const QString &ruta, QStringList &errores)
{
    if (!nodo.attributes().isEmpty())
        errores << ruta + QStringLiteral(": atributs");
    if (nodo.firstChildIsText())
        errores << ruta + QStringLiteral(": text fora d'una fulla");
    QSet<QString> vistos;
    for (const XmlElement *h : nodo.elements()) {
        const QString nombre = h->name();
        const QString rutaHijo = ruta + QLatin1Char('/') + nombre;
        // Item names are tested before leaves, so activitat is an item under activitats but a leaf
        // under empresa. The lookup is dereferenced unchecked; every item and child key in this
        // table has an entry.
        if (nombre == tipo.item) {
            comprobar(*h, *tipoDades(tipo.tipoItem), rutaHijo, errores);
            continue;
        }
        if (vistos.contains(nombre))
            errores << rutaHijo + QStringLiteral(": repetit");
        vistos.insert(nombre);
        // A leaf must hold no elements and non-empty text. Example: an empty nif gives
        // "dades/projecte/empreses/empresa/nif: fulla buida".
        if (tipo.hojas.contains(nombre)) {
            if (h->elementCount() > 0)
                errores << rutaHijo + QStringLiteral(": fulla amb elements");
            else if (h->text().isEmpty())
                errores << rutaHijo + QStringLiteral(": fulla buida");
            continue;
        }
        const auto it = std::find_if(tipo.hijos.begin(), tipo.hijos.end(),
                                     [&](const auto &p) { return p.first == nombre; });
        // Names that are neither item, leaf nor listed child are reported and not descended into.
        if (it == tipo.hijos.end())
            errores << rutaHijo + QStringLiteral(": desconegut");
        else
            comprobar(*h, *tipoDades(it->second), rutaHijo, errores);
    }
}

} // namespace

const QList<TipoDades> &esquemaDades()
{
    // Built on the first call and initialised once even with concurrent first calls; returned
    // pointers into it stay valid for the program's life.
    static const QList<TipoDades> tabla = construir();
    return tabla;
}

const TipoDades *tipoDades(const QString &clave)
{
    // A linear search by clave, not by element name; nullptr for an unknown key.
    for (const TipoDades &t : esquemaDades())
        if (t.clave == clave)
            return &t;
    return nullptr;
}

QStringList erroresEsquema(const XmlElement &raiz)
{
    QStringList errores;
    // A root not named dades gives only "arrel <name>" and no further checks.
    if (raiz.name() != QLatin1String("dades"))
        errores << QStringLiteral("arrel ") + raiz.name();
    else
        comprobar(raiz, *tipoDades(QStringLiteral("dades")), QStringLiteral("dades"), errores);
    return errores;
}

QByteArray esquemaXsd()
{
    // texte needs at least one character, the same rule as the fulla buida check.
    QString x = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
        "  <xs:simpleType name=\"texte\">\n"
        "    <xs:restriction base=\"xs:string\"><xs:minLength value=\"1\"/></xs:restriction>\n"
        "  </xs:simpleType>\n"
        "  <xs:element name=\"dades\" type=\"T_dades\"/>\n");
    // Every element is optional; only the item of a pure collection is unbounded.
    const auto elementoXsd = [](const QString &nombre, const QString &tipo, bool repetido) {
        return QStringLiteral("      <xs:element name=\"%1\" type=\"%2\" minOccurs=\"0\"%3/>\n")
            .arg(nombre, tipo, repetido ? QStringLiteral(" maxOccurs=\"unbounded\"") : QString());
    };
    for (const TipoDades &t : esquemaDades()) {
        // Each entry becomes a type named T_ plus its key, so T_pressupost_fase stays apart from
        // the leaf pressupost.
        x += QStringLiteral("  <xs:complexType name=\"T_%1\">\n").arg(t.clave);
        const bool soloItems = t.hojas.isEmpty() && t.hijos.isEmpty();
        if (soloItems) {
            x += QStringLiteral("    <xs:sequence>\n");
            x += elementoXsd(t.item, QStringLiteral("T_") + t.tipoItem, true);
            x += QStringLiteral("    </xs:sequence>\n");
        } else if (!t.item.isEmpty()) {
            // Leaves beside repeated items: xs:all cannot hold a repeated element.
            x += QStringLiteral("    <xs:choice minOccurs=\"0\" maxOccurs=\"unbounded\">\n");
            for (const QString &h : t.hojas)
                x += elementoXsd(h, QStringLiteral("texte"), false);
            x += elementoXsd(t.item, QStringLiteral("T_") + t.tipoItem, false);
            x += QStringLiteral("    </xs:choice>\n");
        } else {
            // xs:all allows each leaf and child at most once, in any order, the same rule
            // comprobar applies.
            x += QStringLiteral("    <xs:all>\n");
            for (const QString &h : t.hojas)
                x += elementoXsd(h, QStringLiteral("texte"), false);
            for (const auto &h : t.hijos)
                x += elementoXsd(h.first, QStringLiteral("T_") + h.second, false);
            x += QStringLiteral("    </xs:all>\n");
        }
        x += QStringLiteral("  </xs:complexType>\n");
    }
    x += QStringLiteral("</xs:schema>\n");
    return x.toUtf8();
}

} // namespace vv::exportacion
