// Every control of the form description that a question governs, for the applicant and for a
// participant company, its question answered "Sí", "No" or not at all, holding data or not: the
// validation names what stands beside "No" or no answer to a question the form asks, and the
// annex prints and the export states it only beside "Sí" (the export carries only the aids it
// has fields for).
#include "annex/comandos.h"
#include "annex/construir.h"
#include "annex/fixturaanexo.h"
#include "core/identidad.h"
#include "core/tcrypto.h"
#include "core/utf8.h"
#include "core/widgets/controls.h"
#include "export/fuenteformulario.h"
#include "form/description.h"
#include "form/partesformulario.h"
#include "form/preguntas.h"
#include "form/tfpic.h"
#include "form/validacion.h"

#include "common/controleseleccion.h"
#include "common/documentoempresas.h"
#include "common/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vv;
using namespace vv::form;
using namespace vvtest;

namespace {

class HostEntradas : public DocumentHost {
public:
    QStringList mensajes;
    void AnadirError(const QString &, const QString &mensaje, QObject *, int) override { mensajes << mensaje; }
    void SetCierreCancelado(bool) override {}
    bool ErroresVisibles() const override { return false; }
    void OcultarErrores() override {}
    void ActualizarAcciones() override {}
};

// The stored totals' amount, and the rows' (the opening totals some grids again from their rows).
const QString kImporte = QStringLiteral("98.765,43");
const QString kImporteFila = QStringLiteral("12.345,67");
const QString kNif = QStringLiteral("B00000001");

// A row that tells itself apart: its grid's name in the first column, one amount in the others.
QString filaMarcada(const QString &grid)
{
    QStringList celdas{QStringLiteral("ZQ") + grid};
    for (int c = 1; c < 11; ++c)
        celdas << kImporteFila;
    return tablaXml(grid, {celdas});
}

QString marca(const QString &grid) { return QStringLiteral("ZQ") + grid; }

// The governed controls of the form description, each with the row of the table that governs
// it: the cases come from the description, so a control the table leaves out is no case here
// and fails the walk of the description instead.
struct Casos {
    const PreguntaRige *pregunta;
    std::vector<ControlDeEleccion> controles;
};

bool rige(const PreguntaRige &p, const ControlDeEleccion &c)
{
    if (p.titular != c.titular)
        return false;
    if (p.campos.contains(c.nombre) || p.casillas.contains(c.nombre))
        return true;
    for (const GridRegido &g : p.grids)
        if (g.nombre == c.nombre || g.totales.contains(c.nombre))
            return true;
    return false;
}

std::vector<Casos> casosDeLaDescripcion()
{
    std::vector<Casos> out;
    for (const ControlDeEleccion &c : controlesDeLaDescripcion())
        for (const PreguntaRige &p : PreguntasQueRigen()) {
            if (!rige(p, c))
                continue;
            auto it = std::find_if(out.begin(), out.end(), [&](const Casos &k) { return k.pregunta == &p; });
            if (it == out.end())
                it = out.insert(out.end(), Casos{&p, {}});
            it->controles.push_back(c);
        }
    return out;
}

bool esTotal(const PreguntaRige &p, const QString &nombre)
{
    for (const GridRegido &g : p.grids)
        if (g.totales.contains(nombre))
            return true;
    return false;
}

bool esRegistros(const PreguntaRige &p, const QString &nombre)
{
    for (const GridRegido &g : p.grids)
        if (g.nombre == nombre && g.registros)
            return true;
    return false;
}

// The boxes of an answer; a text or list answer is stored as its text, a list's as its index.
QString respuestaXml(const PreguntaRige &p, Respuesta r)
{
    if (!p.campo.isEmpty()) {
        const vv::OwnerDesc &o = p.responde == Titular::Empresa ? companyPages() : applicationForm();
        const vv::ControlDesc *d = o.find(p.campo);
        if (d && d->kind == vv::Kind::Combo) {
            qsizetype no = 0;
            for (qsizetype i = 0; i < d->items.size(); ++i)
                for (const QString &t : p.textosNo)
                    if (d->items[i].contains(t, Qt::CaseInsensitive))
                        no = i;
            return campoXml(p.campo, QString::number(r == Respuesta::No ? no : (no + 1) % d->items.size()));
        }
        return campoXml(p.campo, r == Respuesta::No ? p.textosNo.first() : utf8("Col·laboratius Empresa + Desenvolupador"));
    }
    if (r == Respuesta::Blanco)
        return {};
    QString xml = campoXml(p.si, r == Respuesta::Si ? QStringLiteral("S") : QStringLiteral("N"));
    if (!p.no.isEmpty())
        xml += campoXml(p.no, r == Respuesta::No ? QStringLiteral("S") : QStringLiteral("N"));
    return xml;
}

struct Resultado {
    QStringList validacion;
    QString anexo, borrador; // the final annex and the draft
    QString exportacion;
};

class RespuestasQueRigen : public FixturaAnexo {
protected:
    // The final annex, the draft and the export of the form `f`, into `out`.
    void anexoYExportacion(TFPIC &f, Resultado &out)
    {
        for (const bool borrador : {false, true}) {
            const auto paquete = anexo.ConstruirFormulariosSinCodigo(f, borrador, QString());
            for (int i = 0; i < paquete->numDocumentos(); ++i)
                (borrador ? out.borrador : out.anexo) += QString::fromLatin1(paquete->documento(i)->texto());
        }
        out.exportacion = QString::fromUtf8(exportacion::ConstruirDades(exportacion::FuenteFormulario(f)));
    }

    // The question answered `r`, the controls `casos` (and with boxes, the fields of the
    // questions those boxes answer) holding data when `conDatos`.
    Resultado probar(const PreguntaRige &p, const std::vector<ControlDeEleccion> &casos, Respuesta r,
                     bool conDatos, QStringList *extra = nullptr)
    {
        escribir(p, casos, r, conDatos, extra);
        TFPIC f;
        HostEntradas errores;
        abrir(f, errores);

        Resultado out;
        ValidadorSolicitud(f).ValidarSolicitud();
        out.validacion = errores.mensajes;
        anexoYExportacion(f, out);
        return out;
    }

    void abrir(TFPIC &f, HostEntradas &errores)
    {
        instalarPartes(f);
        f.setFormHost(&host);
        f.setHost(&errores);
        f.AbrirSolicitud(QStringLiteral("Doc"));
        f.partes().empresas().Mostrada().preguntar = false;
    }

    // Stores the document "Doc" so.
    void escribir(const PreguntaRige &p, const std::vector<ControlDeEleccion> &casos, Respuesta r, bool conDatos,
                  QStringList *extra = nullptr)
    {
        const bool empresa = p.titular == Titular::Empresa;
        const bool respondeEmpresa = p.responde == Titular::Empresa;
        QString camposSol, tablasSol, camposEmp, tablasEmp;
        // Every other question that governs the same controls stands at "Sí".
        for (const PreguntaRige &q : PreguntasQueRigen())
            if (&q != &p && q.titular == p.titular)
                for (const GridRegido &g : q.grids)
                    for (const ControlDeEleccion &c : casos)
                        if (g.nombre == c.nombre || g.totales.contains(c.nombre)) {
                            QString &destino = q.responde == Titular::Empresa ? camposEmp : camposSol;
                            if (!destino.contains(respuestaXml(q, Respuesta::Si)))
                                destino += respuestaXml(q, Respuesta::Si);
                        }
        if (p.campo != QLatin1String("projtipus") && !camposSol.contains(QLatin1String("projtipus")))
            camposSol += campoXml(QStringLiteral("projtipus"), utf8("Col·laboratius Empresa + Desenvolupador"));
        if (conDatos) {
            QString &tablas = empresa ? tablasEmp : tablasSol;
            QString &campos = empresa ? camposEmp : camposSol;
            for (const ControlDeEleccion &c : casos) {
                if (c.tipo == vv::Kind::Grid) {
                    if (!esRegistros(p, c.nombre))
                        tablas += filaMarcada(c.nombre);
                } else if (c.tipo == vv::Kind::Check) {
                    campos += campoXml(c.nombre, QStringLiteral("S"));
                    // The fields of the question the box answers tell whether its page prints.
                    if (const PreguntaRige *q = PreguntaPorSi(c.nombre); q && q->titular == p.titular)
                        for (const QString &f : q->campos) {
                            campos += campoXml(f, marca(f));
                            if (extra)
                                *extra << f;
                        }
                } else {
                    campos += campoXml(c.nombre, esTotal(p, c.nombre) ? kImporte : marca(c.nombre));
                }
            }
        }
        // The answer stored after what it governs: loading it finds the data already there.
        (respondeEmpresa ? camposEmp : camposSol) += respuestaXml(p, r);
        // The project type governs the companies themselves: they are its rows.
        const QString anexos = p.empresas && !conDatos ? QString() : QStringLiteral("<anexos><anexo><id>1</id><datos_anexo><campos>%1%2%3</campos>"
                                              "<tablas>%4</tablas></datos_anexo></anexo></anexos>")
                                   .arg(campoXml(QStringLiteral("fitxemnif"), kNif),
                                        campoXml(QStringLiteral("fitxempnom"), QStringLiteral("EMPRESA U")),
                                        camposEmp, tablasEmp);
        escribirDocumentoPrueba(QStringLiteral("Doc"),
                                QStringLiteral("<campos>%1%2</campos><tablas>%3</tablas>%4")
                                    .arg(campoXml(QStringLiteral("dadgnemp"), QStringLiteral("1")), camposSol,
                                         tablasSol, anexos));
    }
};

// The grids whose rows the export carries, and the companies themselves.
bool exportada(const PreguntaRige &p, const QString &grid)
{
    if (p.titular == Titular::Empresa)
        return grid == QLatin1String("mem2_7") || grid == QLatin1String("mem2_8")
               || grid == QLatin1String("GridCapital_par");
    return grid == QLatin1String("mem2_5") || grid == QLatin1String("mem2_6") || grid == QLatin1String("GridCapital");
}

// Where `texto` stands in the annex, for the failure message.
std::string alrededor(const QString &anexo, const QString &texto)
{
    QStringList out;
    for (qsizetype i = anexo.indexOf(texto); i >= 0 && out.size() < 4; i = anexo.indexOf(texto, i + 1))
        out << anexo.mid(std::max<qsizetype>(0, i - 160), 160 + texto.size());
    return out.join(QStringLiteral("\n...\n")).toStdString();
}

// What tells the grid in the annex: its rows where they print, its totals where only they do.
bool impresa(const QString &anexo, const PreguntaRige &p, const QString &grid)
{
    for (const GridRegido &g : p.grids)
        if (g.nombre == grid)
            return anexo.contains(marca(grid))
                   || (!g.totales.isEmpty() && (anexo.contains(kImporte) || anexo.contains(kImporteFila)));
    return anexo.contains(marca(grid));
}

TEST_F(RespuestasQueRigen, RowsStandOnlyBesideYesInTheValidationTheAnnexAndTheExport)
{
    const std::vector<Casos> casos = casosDeLaDescripcion();
    ASSERT_FALSE(casos.empty());
    for (const Casos &k : casos) {
        const PreguntaRige &p = *k.pregunta;
        for (const Respuesta r : {Respuesta::Si, Respuesta::No, Respuesta::Blanco}) {
            if ((!p.campo.isEmpty() || p.no.isEmpty()) && r == Respuesta::Blanco)
                continue; // a text is required, and a lone box is either ticked or not
            for (const bool conDatos : {true, false}) {
                SCOPED_TRACE(p.clave.toStdString() + (r == Respuesta::Si ? " Si" : r == Respuesta::No ? " No" : " blank")
                             + (conDatos ? " with data" : " without data"));
                QStringList campos;
                const Resultado res = probar(p, k.controles, r, conDatos, &campos);
                const bool declara = r == Respuesta::Si;
                // A company's rows are named with the company.
                const QString quien = p.titular == Titular::Empresa ? utf8("entitat participant número \"1\"")
                                                                    : QString();
                QStringList nombradas;
                for (const QString &m : res.validacion)
                    if ((m.contains(utf8("la pregunta ") + QLatin1Char('"') + p.pregunta + QLatin1Char('"'))
                         || m.contains(p.hechoNo))
                        && m.contains(quien))
                        nombradas << m;
                const bool hayDatos = conDatos && std::any_of(k.controles.begin(), k.controles.end(), [&](const ControlDeEleccion &c) {
                    return !esRegistros(p, c.nombre);
                });
                EXPECT_EQ(!nombradas.isEmpty(), hayDatos && !declara && p.preguntada)
                    << res.validacion.join('\n').toStdString();
                // The draft reads the table as the final annex does.
                for (const auto &[cual, anexo] : {std::pair{"final", res.anexo}, std::pair{"draft", res.borrador}}) {
                    SCOPED_TRACE(cual);
                    for (const ControlDeEleccion &c : k.controles) {
                        SCOPED_TRACE(c.nombre.toStdString());
                        if (esRegistros(p, c.nombre))
                            continue;
                        if (c.tipo == vv::Kind::Grid && !declara) {
                            // Its rows and its stored totals print nowhere; the budget's summaries
                            // count its amounts apart.
                            EXPECT_FALSE(anexo.contains(marca(c.nombre))) << alrededor(anexo, marca(c.nombre));
                            EXPECT_FALSE(res.exportacion.contains(marca(c.nombre)));
                        } else if (c.tipo == vv::Kind::Grid) {
                            EXPECT_EQ(impresa(anexo, p, c.nombre), conDatos && declara)
                                << alrededor(anexo, marca(c.nombre)) << alrededor(anexo, kImporte);
                            EXPECT_EQ(res.exportacion.contains(marca(c.nombre)),
                                      conDatos && declara && exportada(p, c.nombre));
                        } else if (c.tipo != vv::Kind::Check && !esTotal(p, c.nombre) && !declara) {
                            // A field the answer excludes is neither printed nor exported.
                            EXPECT_FALSE(anexo.contains(marca(c.nombre)));
                            EXPECT_FALSE(res.exportacion.contains(marca(c.nombre)));
                        } else if (esTotal(p, c.nombre) && !declara) {
                            EXPECT_FALSE(anexo.contains(kImporte)) << alrededor(anexo, kImporte);
                        }
                    }
                    // The boxes' page prints beside "Sí" only.
                    for (const QString &f : campos)
                        EXPECT_EQ(anexo.contains(marca(f)), conDatos && declara) << f.toStdString();
                }
            }
        }
        if (p.empresas) {
            for (const Respuesta r : {Respuesta::Si, Respuesta::No}) {
                // The companies of an individual project: named, neither printed nor exported.
                const Resultado res = probar(p, k.controles, r, true);
                const bool individual = r == Respuesta::No;
                EXPECT_EQ(res.validacion.join('\n').contains(utf8("hi ha 1 empresa participant")), individual)
                    << res.validacion.join('\n').toStdString();
                EXPECT_EQ(res.anexo.contains(kNif), !individual);
                EXPECT_EQ(res.borrador.contains(kNif), !individual);
                EXPECT_EQ(res.exportacion.contains(kNif), !individual);
            }
        }
    }
}

// What an answer excludes, stored beside it for every row of the table (a document made
// elsewhere, or one whose answer changed without its data): opening asks nothing, and a save
// straight after writes back every row, text and box as the file held them.
TEST_F(RespuestasQueRigen, OpeningAsksNothingAndKeepsWhatTheAnswersExclude)
{
    for (const Casos &k : casosDeLaDescripcion()) {
        const PreguntaRige &p = *k.pregunta;
        for (const Respuesta r : {Respuesta::No, Respuesta::Blanco}) {
            if ((!p.campo.isEmpty() || p.no.isEmpty()) && r == Respuesta::Blanco)
                continue;
            SCOPED_TRACE(p.clave.toStdString() + (r == Respuesta::No ? " No" : " blank"));
            escribir(p, k.controles, r, true);
            prompter.clear();
            TFPIC f;
            HostEntradas errores;
            abrir(f, errores);
            EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join('\n').toStdString();
            f.GuardarSolicitud();
            const QString guardado =
                QString::fromUtf8(TCrypto().decryptFile(identidad::ficheroSolicitud(QStringLiteral("Doc"))));
            for (const ControlDeEleccion &c : k.controles) {
                SCOPED_TRACE(c.nombre.toStdString());
                if (esRegistros(p, c.nombre))
                    continue;
                if (c.tipo == vv::Kind::Grid)
                    EXPECT_TRUE(guardado.contains(marca(c.nombre)));
                else if (c.tipo == vv::Kind::Check)
                    EXPECT_TRUE(guardado.contains(campoXml(c.nombre, QStringLiteral("S"))));
                else if (!esTotal(p, c.nombre)) // totals are written again from the rows
                    EXPECT_TRUE(guardado.contains(campoXml(c.nombre, marca(c.nombre))));
            }
            // The answer itself stays as stored.
            if (r == Respuesta::No && p.responde == p.titular)
                EXPECT_TRUE(guardado.contains(p.campo.isEmpty() ? campoXml(p.no.isEmpty() ? p.si : p.no,
                                                                           p.no.isEmpty() ? QStringLiteral("N")
                                                                                          : QStringLiteral("S"))
                                                                : respuestaXml(p, r)));
        }
    }
}

// A collaborative application with management rows of its own and a company's, typed "R" and
// "D" as the budget counts them, beside each answer to the management question: beside "No" and
// no answer the final annex, the draft and the export read exactly as those of the same document
// without those rows (no figure printed or counted beside the answer that excludes them); beside
// "Sí" the rows count.
TEST_F(RespuestasQueRigen, TheBudgetCountsManagementRowsOnlyBesideYes)
{
    const PreguntaRige *gestio = PreguntaPorClave(QStringLiteral("gestio"));
    const PreguntaRige *fgestio = PreguntaPorClave(QStringLiteral("fgestio"));
    ASSERT_TRUE(gestio && fgestio);
    // Each governed grid's row: the type and the amount where the budget reads them.
    const auto fila = [](const QString &grid) {
        const bool personal = grid == QLatin1String("dpcp");
        QStringList f(personal ? 8 : 5, QString());
        f[0] = QStringLiteral("Gestor ") + grid;
        f[personal ? 2 : 1] = personal ? QStringLiteral("D") : QStringLiteral("R");
        f[personal ? 6 : 3] = personal ? QStringLiteral("1.000,00") : QStringLiteral("1.600,00");
        return tablaXml(grid, {f});
    };
    const auto guardar = [&](Respuesta r, bool conFilas) {
        QString tablasSol = tablaXml(QStringLiteral("dpc"), {{QStringLiteral("Persona"), QStringLiteral("Tècnic"),
                                                               QStringLiteral("R"), QStringLiteral("1"),
                                                               QStringLiteral("10"), QStringLiteral("100,00"),
                                                               QStringLiteral("1.000,00")}});
        QString tablasEmp;
        if (conFilas) {
            for (const GridRegido &g : gestio->grids)
                tablasSol += fila(g.nombre);
            for (const GridRegido &g : fgestio->grids)
                tablasEmp += fila(g.nombre);
        }
        const QString anexos =
            QStringLiteral("<anexos><anexo><id>1</id><datos_anexo><campos>%1%2</campos><tablas>%3</tablas>"
                           "</datos_anexo></anexo></anexos>")
                .arg(campoXml(QStringLiteral("fitxemnif"), kNif),
                     campoXml(QStringLiteral("fitxempnom"), QStringLiteral("EMPRESA U")), tablasEmp);
        escribirDocumentoPrueba(
            QStringLiteral("Doc"),
            QStringLiteral("<campos>%1%2%3</campos><tablas>%4</tablas>%5")
                .arg(campoXml(QStringLiteral("dadgnemp"), QStringLiteral("1")),
                     campoXml(QStringLiteral("projtipus"), utf8("Col·laboratius Empresa + Desenvolupador")),
                     respuestaXml(*gestio, r), tablasSol, anexos));
    };
    const auto total = [](TFPIC &f) {
        return vv::DataControl::of(f.registry().widget(QStringLiteral("fintotal")))->fieldText();
    };
    QString totalSi;
    const auto construir = [&](Respuesta r, bool conFilas) {
        guardar(r, conFilas);
        TFPIC f;
        HostEntradas errores;
        abrir(f, errores);
        if (r == Respuesta::Si && conFilas)
            totalSi = total(f);
        Resultado out;
        anexoYExportacion(f, out);
        return out;
    };
    for (const Respuesta r : {Respuesta::Si, Respuesta::No, Respuesta::Blanco}) {
        SCOPED_TRACE(r == Respuesta::Si ? "Si" : r == Respuesta::No ? "No" : "blank");
        const Resultado amb = construir(r, true);
        const Resultado sense = construir(r, false);
        const bool cuentan = r == Respuesta::Si;
        EXPECT_EQ(amb.anexo == sense.anexo, !cuentan);
        EXPECT_EQ(amb.borrador == sense.borrador, !cuentan);
        EXPECT_EQ(amb.exportacion == sense.exportacion, !cuentan);
    }
    // Answering "Sí" on the form to a document stored with no answer counts its rows at once.
    guardar(Respuesta::Blanco, true);
    TFPIC f;
    HostEntradas errores;
    abrir(f, errores);
    ASSERT_FALSE(totalSi.isEmpty());
    EXPECT_NE(total(f), totalSi);
    f.registry().get<TCheckBoxEx>(gestio->si)->setChecked(true);
    EXPECT_EQ(total(f), totalSi);
}

} // namespace
