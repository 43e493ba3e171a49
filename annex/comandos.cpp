/*
 * Connects the annex commands to the application form. FormularioPIC adapts a TFPIC to the
 * template filler in annex/construir. generar drives both PDF commands: reader and Java checks,
 * template checks, package building, PDF conversion, opening and cleanup. The data export and the
 * PDF opener are process-wide pointers held in function-local statics, set through
 * setExportacionDades and setAbridorPdf and read only when used, so a change takes effect on the
 * next command. instalarAnexo registers AnexoPIC with the form's installers once.
 */
#include "annex/comandos.h"

#include "core/carpeta.h"
#include "core/prompter.h"
#include "core/programfolder.h"
#include "core/solicitud.h"
#include "core/vverror.h"
#include "core/widgets/controls.h"
#include "core/widgets/builder.h"
#include "form/crearfpic.h"
#include "form/tfpic.h"
#include "core/identidad.h"
#include "shell/tfacrobat.h"
#include "shell/tfjava.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace vv::annex {

namespace {

// Returns a reference to one static slot, so setExportacionDades can write it and
// FormularioPIC::exportacion can read it. It stays null until an export is installed.
ExportacionDades *&exportacionInstalada()
{
    static ExportacionDades *e = nullptr;
    return e;
}

class AbridorSistema : public AbridorPdf {
public:
    void abrir(const QString &lector, const QString &pdf) override
    {
        if (lector == QLatin1String("acrobat"))
            QDesktopServices::openUrl(QUrl::fromLocalFile(pdf));
        else
            QProcess::startDetached(lector, {pdf});
    }
};

AbridorPdf *&abridorInstalado()
{
    static AbridorPdf *a = nullptr;
    return a;
}

// Falls back to the system opener when nothing is installed, including after an installed opener
// was removed with nullptr.
AbridorPdf &abridor()
{
    static AbridorSistema sistema;
    return abridorInstalado() ? *abridorInstalado() : sistema;
}

class FormularioPIC : public FormularioAnexo {
public:
    explicit FormularioPIC(form::TFPIC &form) : m_form(form) {}

    // Walks the registry's components in its own order and keeps only those with a description
    // that match one of the five kinds. The casts run edit, memo, combo, check, so an object
    // matching several takes the first. A grid is kept only when the registry holds data for it;
    // anything else is skipped.
    QList<ComponenteFormulario> componentes() const override
    {
        using vv::Kind;
        using Tipo = ComponenteFormulario::Tipo;
        QList<ComponenteFormulario> r;
        const vv::ComponentRegistry &reg = m_form.registry();
        for (QObject *o : reg.components()) {
            const vv::ControlDesc *d = reg.description(o->objectName());
            if (!d)
                continue;
            ComponenteFormulario c;
            c.nombre = o->objectName();
            // A missing Tag property converts to 0.
            c.tag = o->property("Tag").toInt();
            if (auto *e = qobject_cast<TPBEditEx *>(o)) {
                c.tipo = Tipo::Edit;
                c.texto = e->text();
            } else if (auto *m = qobject_cast<TMemoEx *>(o)) {
                c.tipo = Tipo::Memo;
                c.texto = m->text();
            } else if (auto *cb = qobject_cast<TComboBoxExt *>(o)) {
                c.tipo = Tipo::Combo;
                c.texto = cb->currentText();
                c.indice = cb->ItemIndex();
            } else if (auto *ch = qobject_cast<TCheckBoxEx *>(o)) {
                c.tipo = Tipo::Check;
                c.marcado = ch->Checked();
            } else if (d->kind == Kind::Grid && reg.gridData(c.nombre)) {
                c.tipo = Tipo::Grid;
                c.grid = reg.gridData(c.nombre);
            } else {
                continue;
            }
            r << c;
        }
        return r;
    }
    const XmlElement *solicitud() const override { return m_form.Documento().root(); }
    QString nombreSolicitud() const override { return m_form.NombreSolicitud(); }
    // Only the final annex reaches this, since the draft clears the marker instead. The throw
    // surfaces in generar as a "Formulari No Generat" error message.
    QByteArray exportacion() override
    {
        if (!exportacionInstalada())
            throw VvError(QString::fromUtf8("L'exportació de les dades no està disponible."));
        return exportacionInstalada()->GenerarXML(m_form);
    }

private:
    form::TFPIC &m_form;
};

QString textoNoGenerado(const QString &error)
{
    // The \r separates the heading from the error text in the message.
    return QStringLiteral("Formulari No Generat\rS'ha produït el següent error: ") + error;
}

// By name inside each folder, opened once.
void borrarCopias()
{
    // Both folders are opened before anything is deleted. A folder that cannot be opened is
    // skipped without an error, and its copies stay in place.
    const Carpeta plantillas = Carpeta::abrir(programPath(QStringLiteral("Plantillas")), Enlaces::Seguir);
    const Carpeta listados = Carpeta::abrir(programPath(identidad::GetDirListados()), Enlaces::Seguir);
    if (plantillas.abierta()) {
        for (const QString &p : plantillasComprobadas())
            plantillas.borrar(p + QStringLiteral(".xml"));
        plantillas.borrar(QStringLiteral("PlantillaBorrador.xml"));
    }
    if (listados.abierta())
        listados.borrar(QStringLiteral("barras.jpg"));
}

// The steps both commands share.
void generar(form::TFPIC &form, bool borrador, TXMLTFORMS *dado)
{
    QString lector, version;
    const int r = shell::TFAcrobat::ComprobarAcrobat(lector, version);
    // A result of 3, or of 1 with no reader path, ends the command silently. Any other result
    // continues, and an empty reader then only skips opening the PDF at the end.
    if (r == 3 || (r == 1 && lector.isEmpty()))
        return;
    const QString java = shell::TFJava::BuscarJava();
    if (java.isEmpty()) {
        prompter().info(QString::fromUtf8(
            "No disposa de l'aplicació Java, que és necessari per a poder visualitzar aquests "
            "formularis;sense aquest producte l'aplicació no pot generar els formularis. Vostè ha "
            "d'anar en Configuració y polsar en Instal·lar Java."));
        return;
    }
    try {
        // Every template is checked before any work starts. The first missing .bd file is reported
        // and nothing is generated.
        for (const QString &p : plantillasComprobadas()) {
            const QString fichero = p + QStringLiteral(".bd");
            if (!QFileInfo::exists(programPath(QStringLiteral("Plantillas/") + fichero))) {
                prompter().error(textoNoGenerado(QStringLiteral("la plantilla \"") + fichero
                                                 + QStringLiteral("\" no existeix.")));
                return;
            }
        }
        const QString nombre = form.NombreSolicitud();
        // For example, a request named X gives PDF/Esborrany_X.pdf as a draft and PDF/X.pdf as the
        // final annex.
        const QString salida = QDir(programPath(QStringLiteral("PDF")))
                                   .filePath((borrador ? QStringLiteral("Esborrany_") : QString()) + nombre
                                             + QStringLiteral(".pdf"));
        {
            // The wait indicator lives only for this block, so it is gone before the beep and
            // before the PDF opens.
            form::EsperaFormulario espera(form, QStringLiteral("Generant PDF"));
            // The tools start while the pages are built.
            const QString carpetaJava = programPath(QStringLiteral("java")) + QLatin1Char('/');
            std::unique_ptr<HerramientasPreparadas> herramientas = PrepararHerramientas(java, carpetaJava, salida, borrador);
            std::unique_ptr<TXMLTFORMS> propio;
            // A caller-supplied package is used as is. Otherwise one is built and owned here for
            // the length of the block. The draft build passes the barcode flag but skips the
            // barcode because it is a draft, and the final build has no barcode.
            TXMLTFORMS *paquete = dado;
            if (!paquete) {
                propio = borrador ? AnexoPIC().ConstruirFormularios(form, true, QString())
                                  : AnexoPIC().ConstruirFormulariosSinCodigo(form, false, QString());
                paquete = propio.get();
            }
            // The draft carries no code; the final PDF gets the header code after the fixed
            // prefix.
            const QString codigo = borrador ? QString()
                                            : QStringLiteral("VEVERIVOV ") + form.Raiz().Get_Cabecera().Get_CodigoZEVEZ();
            paquete->generarPDF(java, carpetaJava, salida, borrador, codigo, std::move(herramientas));
        }
        QApplication::beep();
        if (!lector.isEmpty())
            abridor().abrir(lector, salida);
        // Runs only after a successful conversion; on a VvError the catch skips it.
        borrarCopias();
    } catch (const VvError &e) {
        prompter().error(textoNoGenerado(e.text()));
    }
}

} // namespace

// Returning the previous export lets a caller restore it afterwards.
ExportacionDades *setExportacionDades(ExportacionDades *exportacion)
{
    ExportacionDades *anterior = exportacionInstalada();
    exportacionInstalada() = exportacion;
    return anterior;
}

AbridorPdf *setAbridorPdf(AbridorPdf *a)
{
    AbridorPdf *anterior = abridorInstalado();
    abridorInstalado() = a;
    return anterior;
}

std::unique_ptr<FormularioAnexo> formularioDe(form::TFPIC &form)
{
    return std::make_unique<FormularioPIC>(form);
}

const QStringList &plantillasComprobadas()
{
    // The read order with the company pages before the measures and shared-aid pages.
    static const QStringList k = [] {
        const QStringList &p = plantillas();
        // Needs at least 11 entries in plantillas(); the list is built on the first call and
        // reused.
        return QStringList{p[0], p[1], p[2], p[3], p[4], p[5], p[9], p[10], p[7], p[8], p[6]};
    }();
    return k;
}

std::unique_ptr<TXMLTFORMS> AnexoPIC::ConstruirFormularios(form::TFPIC &form, bool borrador, const QString &codigo)
{
    // The adapter lives only for this call and reads the form through a reference.
    FormularioPIC f(form);
    return annex::ConstruirFormularios(f, borrador, codigo);
}

std::unique_ptr<TXMLTFORMS> AnexoPIC::ConstruirFormulariosSinCodigo(form::TFPIC &form, bool borrador,
                                                                     const QString &codigo)
{
    FormularioPIC f(form);
    return annex::ConstruirFormulariosSinCodigo(f, borrador, codigo);
}

void AnexoPIC::GenerarPDF(form::TFPIC &form, bool borrador, TXMLTFORMS *paquete)
{
    generar(form, borrador, paquete);
}

void AnexoPIC::GenerarPDFDefinitivo(form::TFPIC &form)
{
    // The final command always builds its own package, without the barcode.
    generar(form, false, nullptr);
}

void instalarAnexo()
{
    // A second call returns at once, so the installer is registered only once.
    static bool instalado = false;
    if (instalado)
        return;
    instalado = true;
    form::anadirInstaladorFormulario(
        [](form::TFPIC &f, shell::TFPrincipal *) { f.setParteAnexo(std::make_unique<AnexoPIC>()); });
}

} // namespace vv::annex
