#include "form/preguntas.h"

#include "core/utf8.h"
#include "core/xmltree.h"
#include "form/registrosempresas.h"

namespace vv::form {

namespace {

const QString kS = QStringLiteral("S");

QString comillas(const QString &s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

QStringList totales(const char *grid, std::initializer_list<int> columnas)
{
    QStringList out;
    for (int c : columnas)
        out << QStringLiteral("%1_11_%2").arg(QLatin1String(grid)).arg(c);
    return out;
}

std::vector<PreguntaRige> construir()
{
    const auto sol = Titular::Solicitante;
    const auto emp = Titular::Empresa;
    const QString fullMateixes =
        comillas(utf8("Full adjunt de la declaració de les ajudes rebudes/sol·licitades per a les mateixes despeses"));
    const QString fullMinimis =
        comillas(utf8("Full adjunt de la declaració de les ajudes rebudes/sol·licitades en concepte de minimis"));
    const QString fullPesca = comillas(utf8("Full adjunt de la declaració de les ajudes rebudes/sol·licitades en "
                                            "concepte de minimis en el sector pesquer"));
    const QString fullMesures = comillas(utf8("Full adjunt de la declaració dels mitjans adoptats per prevenir i "
                                              "detectar casos d'assetjament sexual i d'assetjament per raó de sexe"));
    const QString gestio = utf8(" de despeses derivades de la gestió del projecte");
    const QString pGestio = utf8("El projecte inclou despeses de gestió?");
    const QString hGestio = utf8("el projecte no inclou despeses de gestió");
    QStringList mesures, fmesures;
    for (int i = 1; i <= 10; ++i) {
        mesures << QStringLiteral("mesura%1").arg(i);
        fmesures << QStringLiteral("fmesura%1").arg(i);
    }
    std::vector<PreguntaRige> t;
    t.push_back(PreguntaRige{QStringLiteral("mateixes"), sol, sol, QStringLiteral("sol2"), QStringLiteral("sol1"), {},
                   utf8("Ha rebut o sol·licitat altres ajuts per a les mateixes despeses?"),
                   utf8("no ha rebut ni sol·licitat altres ajuts per a les mateixes despeses"),
                   utf8("el quadre ") + fullMateixes + QStringLiteral(" %1"),
                   utf8("els quadres d'ajuts rebuts/sol·licitats per a les mateixes despeses %1"),
                   {{QStringLiteral("mem2_5"), totales("mem2_5", {4, 6, 7, 8, 9}), false},
                    // on a page the form never shows
                    {QStringLiteral("mem2_5_1"), {}, false}},
                   {}, false});
    t.push_back(PreguntaRige{QStringLiteral("minimis"), sol, sol, QStringLiteral("sol4"), QStringLiteral("sol3"), {},
                   utf8("Ha rebut ajuts en concepte de minimis?"), utf8("no ha rebut ajuts en concepte de minimis"),
                   utf8("el quadre ") + fullMinimis + QStringLiteral(" %1"), {},
                   {{QStringLiteral("mem2_6"), totales("mem2_6", {2, 3, 4, 5}), false}}, {}, false});
    t.push_back(PreguntaRige{QStringLiteral("pesca"), sol, sol, QStringLiteral("sol4_1"), QStringLiteral("sol3_1"), {},
                   utf8("Ha rebut ajudes en concepte de minimis en el sector pesquer?"),
                   utf8("no ha rebut ajudes en concepte de minimis en el sector pesquer"),
                   utf8("el quadre ") + fullPesca + QStringLiteral(" %1"), {},
                   {{QStringLiteral("mem2_7"), totales("mem2_7", {2, 3, 4, 5}), false}}, {}, false});
    t.push_back(PreguntaRige{QStringLiteral("assetjament"), sol, sol, QStringLiteral("sol4_2"), QStringLiteral("sol3_2"), {},
                   utf8("Disposa d'una plantilla igual o superior a 25 treballadors?"),
                   utf8("no disposa d'una plantilla igual o superior a 25 treballadors"),
                   utf8("el ") + fullMesures + QStringLiteral(" %1"), {}, {}, mesures, false});
    t.push_back(PreguntaRige{QStringLiteral("gestio"), sol, sol, QStringLiteral("sieranet"), QStringLiteral("noeranet"), {},
                   pGestio, hGestio, utf8("el quadre") + gestio + QStringLiteral(" %1"), utf8("els quadres") + gestio + QStringLiteral(" %1"),
                   {{QStringLiteral("ddg"), {}, true}, {QStringLiteral("dpcp"), {}, true}}, {}, false});
    t.push_back(PreguntaRige{QStringLiteral("prototips"), sol, sol, QStringLiteral("prop1"), QStringLiteral("prop2"), {},
                   utf8("El projecte contempla el desenvolupament de prototips o plantes pilot?"),
                   utf8("el projecte no contempla el desenvolupament de prototips o plantes pilot"),
                   utf8("el quadre de desenvolupament de prototips o plantes pilot"), {},
                   {{QStringLiteral("ppp"), {}, true}}, {}, false});
    // An individual project has neither participant companies nor management costs.
    t.push_back(PreguntaRige{QStringLiteral("tipus"), sol, sol, {}, {}, QStringLiteral("projtipus"),
                   utf8("Tipus de projecte"), utf8("el projecte és individual (\"Individuals\")"),
                   utf8("el quadre") + gestio + QStringLiteral(" %1"), utf8("els quadres") + gestio + QStringLiteral(" %1"),
                   {{QStringLiteral("ddg"), {}, false}, {QStringLiteral("dpcp"), {}, false}}, {}, true});

    t.push_back(PreguntaRige{QStringLiteral("fmateixes"), emp, emp, QStringLiteral("fsol2"), QStringLiteral("fsol1"), {},
                   utf8("Ha rebut o sol·licitat altres ajuts per al mateix projecte?"),
                   utf8("no ha rebut ni sol·licitat altres ajuts per al mateix projecte"),
                   utf8("el quadre ") + fullMateixes + QStringLiteral(" %1"), {},
                   {{QStringLiteral("mem2_7"), totales("mem2_7", {4, 6, 7, 8, 9}), false}}, {}, false});
    t.push_back(PreguntaRige{QStringLiteral("fminimis"), emp, emp, QStringLiteral("fsol4"), QStringLiteral("fsol3"), {},
                   utf8("Ha rebut ajuts en concepte de minimis?"), utf8("no ha rebut ajuts en concepte de minimis"),
                   utf8("el quadre ") + fullMinimis + QStringLiteral(" %1"), {},
                   {{QStringLiteral("mem2_8"), totales("mem2_8", {2, 3, 4, 5}), false}}, {}, false, false});
    t.push_back(PreguntaRige{QStringLiteral("fpesca"), emp, emp, QStringLiteral("fsol4_1"), QStringLiteral("fsol3_1"), {},
                   utf8("Ha rebut ajudes en concepte de minimis en el sector pesquer?"),
                   utf8("no ha rebut ajudes en concepte de minimis en el sector pesquer"),
                   utf8("el quadre ") + fullPesca + QStringLiteral(" %1"), {},
                   {{QStringLiteral("mem2_9"), totales("mem2_9", {2, 3, 4, 5}), false}}, {}, false, false});
    t.push_back(PreguntaRige{QStringLiteral("fassetjament"), emp, emp, QStringLiteral("fsol4_2"), QStringLiteral("fsol3_2"), {},
                   utf8("Disposa d'una plantilla igual o superior a 25 treballadors?"),
                   utf8("no disposa d'una plantilla igual o superior a 25 treballadors"),
                   utf8("el ") + fullMesures + QStringLiteral(" %1"), {}, {}, fmesures, false});
    // The companies' management grid stands on a page the form never shows; the applicant
    // answers for the whole project.
    t.push_back(PreguntaRige{QStringLiteral("fgestio"), emp, sol, QStringLiteral("sieranet"), QStringLiteral("noeranet"), {},
                   pGestio, hGestio, utf8("el quadre") + gestio + QStringLiteral(" %1"), {}, {{QStringLiteral("dad3"), {}, false}}, {},
                   false});
    return t;
}

QString deQuien(const FilasExcluidas &f)
{
    if (f.empresa == 0)
        return utf8("del sol·licitant");
    return QStringLiteral("de ") + entidadParticipante({f.empresa, f.nombreEmpresa});
}

} // namespace

const std::vector<PreguntaRige> &PreguntasQueRigen()
{
    static const std::vector<PreguntaRige> t = construir();
    return t;
}

const PreguntaRige *PreguntaPorSi(const QString &si)
{
    for (const PreguntaRige &p : PreguntasQueRigen())
        if (!si.isEmpty() && p.si == si)
            return &p;
    return nullptr;
}

const PreguntaRige *PreguntaPorClave(const QString &clave)
{
    for (const PreguntaRige &p : PreguntasQueRigen())
        if (p.clave == clave)
            return &p;
    return nullptr;
}

bool EsCampoDeTexto(const QString &nombre)
{
    for (const PreguntaRige &p : PreguntasQueRigen())
        if (!p.campo.isEmpty() && p.campo == nombre)
            return true;
    return false;
}

bool DeclaradaPorSolicitante(const QString &clave, const ValorRespuesta &solicitante)
{
    const PreguntaRige *p = PreguntaPorClave(clave);
    return p && Declara(RespuestaDe(*p, solicitante));
}

Respuesta RespuestaDe(const PreguntaRige &p, const ValorRespuesta &valor)
{
    if (!p.campo.isEmpty()) {
        // Only an individual project excludes companies: other texts (none chosen yet among
        // them) leave it to the required-field check.
        return valor(p.campo).contains(QLatin1String("Individuals"), Qt::CaseInsensitive) ? Respuesta::No
                                                                                          : Respuesta::Si;
    }
    if (valor(p.si) == kS)
        return Respuesta::Si;
    if (valor(p.no) == kS)
        return Respuesta::No;
    return Respuesta::Blanco;
}

QString ValorEmpresa(const XmlElement &anexo, const QString &nombre) { return campoAnexo(anexo, nombre); }

Respuesta RespuestaEmpresa(const PreguntaRige &p, const XmlElement &anexo, const ValorRespuesta &solicitante)
{
    if (p.responde == Titular::Solicitante)
        return RespuestaDe(p, solicitante);
    return RespuestaDe(p, [&](const QString &n) { return ValorEmpresa(anexo, n); });
}

bool EmpresasDeclaradas(const ValorRespuesta &solicitante)
{
    for (const PreguntaRige &p : PreguntasQueRigen())
        if (p.empresas && !Declara(RespuestaDe(p, solicitante)))
            return false;
    return true;
}

QList<FilasExcluidas> BuscarFilasExcluidas(const LectorSolicitante &solicitante, const XmlElement *anexos)
{
    QList<FilasExcluidas> out;
    QList<const XmlElement *> empresas;
    if (anexos)
        for (const XmlElement *a : anexos->elements(QStringLiteral("anexo")))
            if (esRegistroEmpresa(*a))
                empresas << a;
    for (const PreguntaRige &p : PreguntasQueRigen()) {
        if (p.titular == Titular::Solicitante) {
            const Respuesta r = RespuestaDe(p, solicitante.valor);
            if (Declara(r))
                continue;
            FilasExcluidas f;
            f.pregunta = &p;
            f.respuesta = r;
            for (const GridRegido &g : p.grids)
                if (solicitante.conFilas(g.nombre))
                    f.grids << g.nombre;
            for (const QString &c : p.casillas)
                if (solicitante.valor(c) == kS && f.grids.isEmpty())
                    f.grids << c;
            if (!f.grids.isEmpty())
                out << f;
            if (p.empresas && !empresas.isEmpty()) {
                FilasExcluidas e;
                e.pregunta = &p;
                e.respuesta = r;
                e.numeroEmpresas = int(empresas.size());
                out << e;
            }
            continue;
        }
        for (qsizetype i = 0; i < empresas.size(); ++i) {
            const XmlElement &a = *empresas[i];
            const Respuesta r = RespuestaEmpresa(p, a, solicitante.valor);
            if (Declara(r))
                continue;
            bool conFilas = false;
            for (const GridRegido &g : p.grids)
                conFilas = conFilas || tablaConFilas(a, g.nombre);
            for (const QString &c : p.casillas)
                conFilas = conFilas || ValorEmpresa(a, c) == kS;
            if (conFilas && p.preguntada)
                out << FilasExcluidas{&p, r, int(i) + 1, campoAnexo(a, QStringLiteral("fitxempnom")), {}, 0};
        }
    }
    return out;
}

QString MensajeFilasExcluidas(const FilasExcluidas &f)
{
    const PreguntaRige &p = *f.pregunta;
    const QString pregunta = comillas(p.pregunta);
    const QString inicio = f.respuesta == Respuesta::No
                               ? utf8("Ha indicat que ") + p.hechoNo + utf8(", però ")
                               : utf8("No ha respost la pregunta ") + pregunta + utf8(", però ");
    if (f.numeroEmpresas > 0)
        return inicio
               + (f.numeroEmpresas == 1 ? utf8("hi ha 1 empresa participant")
                                        : utf8("hi ha %1 empreses participants").arg(f.numeroEmpresas))
               + utf8(" a la taula d'empreses. Per esborrar les empreses, triï el tipus de projecte "
                      "\"Individuals\"; si el projecte és col·laboratiu, triï-ne un tipus \"Col·laboratius\".");
    // Plural only when more than one of the applicant's tables holds rows.
    const bool plural = f.grids.size() > 1 && !p.quadres.isEmpty() && f.empresa == 0;
    QString quadre = plural ? p.quadres : p.quadre;
    if (quadre.contains(QLatin1String("%1")))
        quadre = quadre.arg(deQuien(f));
    const QString hecho = inicio + quadre
                          + (p.casillas.isEmpty() ? (plural ? utf8(" tenen dades.") : utf8(" té dades."))
                                                  : utf8(" té mitjans marcats."));
    // Measures are unticked, rows deleted.
    const QString esborrar = p.casillas.isEmpty() ? utf8("esborrar-les") : utf8("desmarcar-los");
    if (f.respuesta == Respuesta::Blanco)
        return hecho + utf8(" Respongui \"Sí\" o, per ") + esborrar + utf8(", \"No\".");
    if (!p.campo.isEmpty())
        return hecho + utf8(" Per esborrar-les, triï el tipus de projecte \"Individuals\"; si el projecte "
                            "és col·laboratiu, triï-ne un tipus \"Col·laboratius\".");
    bool alcanzable = f.empresa == 0;
    for (const QString &g : f.grids)
        for (const GridRegido &r : p.grids)
            if (r.nombre == g && !r.alcanzable)
                alcanzable = false;
    if (alcanzable && p.casillas.isEmpty())
        return hecho + utf8(" Esborri-les o respongui \"Sí\" a la pregunta ") + pregunta + QLatin1Char('.');
    const QString siLes = p.clave.endsWith(QLatin1String("gestio")) ? utf8("si el projecte les inclou")
                                                                      : utf8("si correspon");
    return hecho + utf8(" Per ") + esborrar + utf8(", respongui \"Sí\" i després \"No\" a la pregunta ") + pregunta
           + QStringLiteral("; ") + siLes + utf8(", respongui \"Sí\".");
}

QString ControlFilasExcluidas(const FilasExcluidas &f)
{
    const PreguntaRige &p = *f.pregunta;
    if (!p.campo.isEmpty())
        return p.campo;
    if (f.empresa > 0)
        return p.responde == Titular::Solicitante ? p.si : QStringLiteral("empresaspp");
    if (f.respuesta == Respuesta::No)
        for (const GridRegido &g : p.grids)
            if (g.alcanzable && f.grids.contains(g.nombre))
                return g.nombre;
    return p.si;
}

QStringList NoDeclaradosSolicitante(const ValorRespuesta &solicitante)
{
    QStringList out;
    for (const PreguntaRige &p : PreguntasQueRigen())
        if (p.titular == Titular::Solicitante && !Declara(RespuestaDe(p, solicitante)))
            for (const GridRegido &g : p.grids)
                out << g.nombre << g.totales;
    return out;
}

QStringList NoDeclaradosEmpresa(const XmlElement &anexo, const ValorRespuesta &solicitante)
{
    QStringList out;
    for (const PreguntaRige &p : PreguntasQueRigen())
        if (p.titular == Titular::Empresa && !Declara(RespuestaEmpresa(p, anexo, solicitante)))
            for (const GridRegido &g : p.grids)
                out << g.nombre << g.totales;
    return out;
}

} // namespace vv::form
