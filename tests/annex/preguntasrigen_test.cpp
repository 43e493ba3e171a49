// Every question that governs grids, for the applicant and for a participant company, answered
// "Sí", "No" or not at all, with its grids holding rows or not: the validation names the rows
// that stand beside "No" or no answer to a question the form asks, and the annex prints and the export states them only
// beside "Sí" (the export carries only the aids it has fields for).
#include "annex/comandos.h"
#include "annex/construir.h"
#include "annex/fixturaanexo.h"
#include "core/utf8.h"
#include "export/fuenteformulario.h"
#include "form/partesformulario.h"
#include "form/preguntas.h"
#include "form/tfpic.h"
#include "form/validacion.h"

#include "common/documentoempresas.h"
#include "common/testsupport.h"

#include <gtest/gtest.h>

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

const QString kImporte = QStringLiteral("98.765,43");
const QString kNif = QStringLiteral("B00000001");

// A row that tells itself apart: its grid's name in the first column, one amount in the others.
QString filaMarcada(const QString &grid)
{
    QStringList celdas{QStringLiteral("ZQ") + grid};
    for (int c = 1; c < 11; ++c)
        celdas << kImporte;
    return tablaXml(grid, {celdas});
}

QString marca(const QString &grid) { return QStringLiteral("ZQ") + grid; }

// The boxes of an answer; the project type is a text.
QString respuestaXml(const PreguntaRige &p, Respuesta r)
{
    if (!p.campo.isEmpty())
        return campoXml(p.campo, r == Respuesta::No ? QStringLiteral("Individuals")
                                                    : utf8("Col·laboratius Empresa + Desenvolupador"));
    if (r == Respuesta::Blanco)
        return {};
    return campoXml(p.si, r == Respuesta::Si ? QStringLiteral("S") : QStringLiteral("N"))
           + campoXml(p.no, r == Respuesta::No ? QStringLiteral("S") : QStringLiteral("N"));
}

struct Resultado {
    QStringList validacion;
    QString anexo;
    QString exportacion;
};

class RespuestasQueRigen : public FixturaAnexo {
protected:
    Resultado probar(const PreguntaRige &p, Respuesta r, bool conFilas)
    {
        const bool empresa = p.titular == Titular::Empresa;
        const bool respondeEmpresa = p.responde == Titular::Empresa;
        QString camposSol, tablasSol, camposEmp, tablasEmp;
        if (!p.campo.isEmpty() || !respondeEmpresa)
            camposSol += respuestaXml(p, r);
        else
            camposEmp += respuestaXml(p, r);
        // Every other question that governs the same grids stands at "Sí".
        for (const PreguntaRige &q : PreguntasQueRigen())
            if (&q != &p && q.titular == p.titular)
                for (const GridRegido &g : q.grids)
                    for (const GridRegido &h : p.grids)
                        if (g.nombre == h.nombre && !camposSol.contains(respuestaXml(q, Respuesta::Si)))
                            camposSol += respuestaXml(q, Respuesta::Si);
        if (p.campo.isEmpty() && !camposSol.contains(QLatin1String("projtipus")))
            camposSol += campoXml(QStringLiteral("projtipus"), utf8("Col·laboratius Empresa + Desenvolupador"));
        if (conFilas) {
            QString &tablas = empresa ? tablasEmp : tablasSol;
            QString &campos = empresa ? camposEmp : camposSol;
            for (const GridRegido &g : p.grids) {
                tablas += filaMarcada(g.nombre);
                for (const QString &t : g.totales)
                    campos += campoXml(t, kImporte);
            }
            // The measures: the last, whose memo tells the page.
            if (!p.casillas.isEmpty()) {
                campos += campoXml(p.casillas.last(), QStringLiteral("S"));
                campos += campoXml(empresa ? QStringLiteral("faltres_mesures") : QStringLiteral("altres_mesures"),
                                   QStringLiteral("ZQmesures"));
            }
        }
        // The project type governs the companies themselves: they are its rows.
        const QString anexos = p.empresas && !conFilas ? QString() : QStringLiteral("<anexos><anexo><id>1</id><datos_anexo><campos>%1%2%3</campos>"
                                              "<tablas>%4</tablas></datos_anexo></anexo></anexos>")
                                   .arg(campoXml(QStringLiteral("fitxemnif"), kNif),
                                        campoXml(QStringLiteral("fitxempnom"), QStringLiteral("EMPRESA U")),
                                        camposEmp, tablasEmp);
        escribirDocumentoPrueba(QStringLiteral("Doc"),
                                QStringLiteral("<campos>%1%2</campos><tablas>%3</tablas>%4")
                                    .arg(campoXml(QStringLiteral("dadgnemp"), QStringLiteral("1")), camposSol,
                                         tablasSol, anexos));
        TFPIC f;
        instalarPartes(f);
        f.setFormHost(&host);
        HostEntradas errores;
        f.setHost(&errores);
        f.AbrirSolicitud(QStringLiteral("Doc"));
        f.partes().empresas().Mostrada().preguntar = false;

        Resultado out;
        ValidadorSolicitud(f).ValidarSolicitud();
        out.validacion = errores.mensajes;
        const auto paquete = anexo.ConstruirFormulariosSinCodigo(f, false, QString());
        for (int i = 0; i < paquete->numDocumentos(); ++i)
            out.anexo += QString::fromLatin1(paquete->documento(i)->texto());
        out.exportacion = QString::fromUtf8(exportacion::ConstruirDades(exportacion::FuenteFormulario(f)));
        return out;
    }
};

// The grids whose rows the export carries, and the companies themselves.
bool exportada(const PreguntaRige &p, const QString &grid)
{
    if (p.titular == Titular::Empresa)
        return grid == QLatin1String("mem2_7") || grid == QLatin1String("mem2_8");
    return grid == QLatin1String("mem2_5") || grid == QLatin1String("mem2_6");
}

// What tells the grid in the annex: its rows where they print, its totals where only they do.
bool impresa(const QString &anexo, const GridRegido &g)
{
    return anexo.contains(marca(g.nombre)) || (!g.totales.isEmpty() && anexo.contains(kImporte));
}

TEST_F(RespuestasQueRigen, RowsStandOnlyBesideYesInTheValidationTheAnnexAndTheExport)
{
    for (const PreguntaRige &p : PreguntasQueRigen()) {
        for (const Respuesta r : {Respuesta::Si, Respuesta::No, Respuesta::Blanco}) {
            if (!p.campo.isEmpty() && r == Respuesta::Blanco)
                continue; // a project type is required: any text but "Individuals" keeps companies
            for (const bool conFilas : {true, false}) {
                SCOPED_TRACE(p.clave.toStdString() + (r == Respuesta::Si ? " Si" : r == Respuesta::No ? " No" : " blank")
                             + (conFilas ? " with rows" : " without rows"));
                const Resultado res = probar(p, r, conFilas);
                const bool declara = r == Respuesta::Si;
                // A company's rows are named with the company.
                const QString quien = p.titular == Titular::Empresa ? utf8("entitat participant número \"1\"")
                                                                    : QString();
                QStringList nombradas;
                for (const QString &m : res.validacion)
                    if ((m.contains(p.pregunta) || m.contains(p.hechoNo)) && m.contains(quien))
                        nombradas << m;
                EXPECT_EQ(!nombradas.isEmpty(), conFilas && !declara && p.preguntada)
                    << res.validacion.join('\n').toStdString();
                for (const GridRegido &g : p.grids) {
                    SCOPED_TRACE(g.nombre.toStdString());
                    EXPECT_EQ(impresa(res.anexo, g), conFilas && declara);
                    EXPECT_EQ(res.exportacion.contains(marca(g.nombre)), conFilas && declara && exportada(p, g.nombre));
                }
                if (!p.casillas.isEmpty())
                    EXPECT_EQ(res.anexo.contains(QStringLiteral("ZQmesures")), conFilas && declara);
            }
        }
        if (p.empresas) {
            for (const Respuesta r : {Respuesta::Si, Respuesta::No}) {
                // The companies of an individual project: named, neither printed nor exported.
                const Resultado res = probar(p, r, true);
                const bool individual = r == Respuesta::No;
                EXPECT_EQ(res.validacion.join('\n').contains(utf8("hi ha 1 empresa participant")), individual)
                    << res.validacion.join('\n').toStdString();
                EXPECT_EQ(res.anexo.contains(kNif), !individual);
                EXPECT_EQ(res.exportacion.contains(kNif), !individual);
            }
        }
    }
}

} // namespace
