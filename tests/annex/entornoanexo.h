#pragma once
// The annex commands' surroundings: a program folder with the built templates and Java tools,
// a stored document "Prova" with two companies, opened into the application form and completed.
// Shared by the command tests and the loop that the kill test stops.
#include "annex/comandos.h"
#include "core/identidad.h"
#include "core/tcrypto.h"
#include "core/widgets/controls.h"
#include "form/description.h"
#include "form/tfpic.h"

#include "common/formulariocompleto.h"
#include "common/partesinertes.h"

#include <QDir>
#include <QFile>
#include <memory>

namespace vvtest {

inline const QString kCodigo = QStringLiteral("123456789012345");

class ExportacionFija : public vv::annex::ExportacionDades {
public:
    QByteArray GenerarXML(vv::form::TFPIC &) override
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><dades><projecte>R&amp;D</projecte></dades>";
    }
};

class AbridorFalso : public vv::annex::AbridorPdf {
public:
    QStringList abiertos;
    void abrir(const QString &lector, const QString &pdf) override { abiertos << lector + "|" + pdf; }
};

// Two stored companies with every field and table of the company pages.
inline QString anexosDosEmpresas()
{
    QString x = "<anexos>";
    for (const char *id : {"1", "2"}) {
        x += QStringLiteral("<anexo><id>%1</id><datos_anexo><campos>").arg(id);
        QString tablas;
        for (const vv::PageDesc &p : vv::form::companyPages().pages)
            for (const vv::ControlDesc &d : p.controls) {
                if (d.isDataControl()) {
                    const QString v = d.kind == vv::Kind::Check ? "S" : d.name == "fitxempsoltip" ? "1"
                                    : d.name == "fitxempnom" ? QStringLiteral("EMPRESA %1 S.L.").arg(id) : "x";
                    x += "<campo><nombre>" + d.name + "</nombre><valor>" + v + "</valor></campo>";
                } else if (d.kind == vv::Kind::Grid) {
                    tablas += "<tabla><id>" + d.name + "</id><filas>";
                    for (int f = 0; f < 2; ++f) {
                        tablas += "<fila>";
                        for (size_t c = 0; c <= d.columns.size(); ++c)
                            tablas += "<columna>1</columna>";
                        tablas += "</fila>";
                    }
                    tablas += "</filas></tabla>";
                }
            }
        x += "</campos><tablas>" + tablas + "</tablas></datos_anexo></anexo>";
    }
    return x + "</anexos>";
}

// Texts that must never be found in the clear on disk outside the specified outputs.
inline const QString kNifMarca = QStringLiteral("B9876543M");
inline const QString kMemoriaMarca = QString::fromUtf8("Línia secreta de la memòria 4471");

// Lays out the program folder: templates, Java tools, work and output folders, and "Prova".
inline void prepararCarpetaAnexo(const QString &carpeta)
{
    using namespace vv;
    QDir().mkpath(carpeta + "/Plantillas");
    for (const QString &p : annex::plantillas())
        QFile::copy(QStringLiteral(VV_BUILD_DIR "/app/Plantillas/") + p + ".bd", carpeta + "/Plantillas/" + p + ".bd");
    QDir().mkpath(carpeta + "/java/temporals");
    QDir().mkpath(carpeta + "/PDF");
    QDir().mkpath(carpeta + "/Llistats");
    for (const QFileInfo &fi : QDir(QStringLiteral(VV_BUILD_DIR "/app/java")).entryInfoList(QDir::Files))
        QFile::copy(fi.canonicalFilePath(), carpeta + "/java/" + fi.fileName());
    QDir().mkpath(identidad::carpetaSolicitud("Prova"));
    const QByteArray doc = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<solicitud><cabecera><versionform>DIR19</versionform>"
        "<versionproy>23/07/2019</versionproy><version>1.0</version><hash/><estado>PresentadaM</estado>"
        "<codigoZEVEZ>%1</codigoZEVEZ></cabecera><datos>%2</datos></solicitud>").arg(kCodigo, anexosDosEmpresas()).toUtf8();
    TCrypto().encryptToFile(doc, identidad::ficheroSolicitud("Prova"));
}

// "Prova" opened into the application form (inert parts) and completed as a user does.
inline std::unique_ptr<vv::form::TFPIC> abrirProva(vv::form::FormHost &host)
{
    auto form = std::make_unique<vv::form::TFPIC>();
    instalarPartesInertes(*form);
    form->setFormHost(&host);
    form->AbrirSolicitud("Prova");
    completarSolicitud(*form);
    vv::DataControl::of(form->registry().widget("solnif"))->setFieldText(kNifMarca);
    vv::DataControl::of(form->registry().widget("dadgmem"))->setFieldText(kMemoriaMarca);
    vv::DataControl::of(form->registry().widget("ruta"))->setFieldText(QString());
    return form;
}

} // namespace vvtest
