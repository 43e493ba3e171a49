#include "form/memoriaform.h"
#include "core/widgets/guard.h"

#include "core/atomicfile.h"
#include "core/prompter.h"
#include "core/widgets/dialogfactory.h"
#include "form/carpetadocumento.h"
#include "form/memoria.h"
#include "form/tfpic.h"
#include "shell/acciones.h"
#include "shell/nombresolicitud.h"
#include "shell/tfjava.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QUrl>

namespace vv::form {

namespace {

std::function<void(const QString &)> &abridor()
{
    static std::function<void(const QString &)> a;
    return a;
}

QLineEdit *campo(TFPIC &form, const char *nombre)
{
    return qobject_cast<QLineEdit *>(form.component(QString::fromLatin1(nombre)));
}

QString carpeta(const TFPIC &form) { return CarpetaDocumento(form.NombreSolicitud()); }

void conectar(TFPIC &form, const char *boton, void (*manejador)(TFPIC &))
{
    if (auto *b = qobject_cast<QAbstractButton *>(form.component(QString::fromLatin1(boton)))) {
        TFPIC *f = &form;
        conectarProtegido(b, &QAbstractButton::clicked, f, [f, manejador] { manejador(*f); });
    }
}

} // namespace

void bt_rutaClick(TFPIC &form)
{
    QLineEdit *ruta = campo(form, "ruta");
    // The attachment tool starts before the chooser opens, so that the user's time there hides
    // the runtime's start; a chooser closed without a choice stops it and removes its folder.
    std::unique_ptr<AdjuntadorPreparado> adjuntador = PrepararAdjuntador(shell::TFJava::BuscarJava());
    // Both spellings of the ending are offered: the names are matched by case here.
    const QString elegido =
        dialogFactory().openFileName(&form, QString(), ruta->text(), QStringLiteral("Fitxer PDF (*.pdf *.PDF)"));
    if (elegido.isEmpty())
        return;
    ResultadoAdjuntar r;
    {
        EsperaFormulario espera(form, QStringLiteral("Adjuntant memoria..."));
        r = AdjuntarMemoria(elegido, carpeta(form), std::move(adjuntador));
    }
    if (!r.adjuntado()) {
        prompter().info(r.mensaje);
        return;
    }
    ruta->setText(r.nombre);
    form.GuardarSolicitud(); // its clean-up removes the report attached before
    prompter().info(QStringLiteral("Fitxer adjuntat correctament."));
}

void bt_visorClick(TFPIC &form)
{
    const QString dir = carpeta(form);
    if (const QString motivo = MotivoCarpetaNoPropia(dir); !motivo.isEmpty()) {
        prompter().warning(motivo + QLatin1Char('\n') + QString::fromUtf8("No s'ha obert cap fitxer."));
        return;
    }
    const QString fichero = FicheroAdjunto(dir, campo(form, "ruta")->text());
    if (fichero.isEmpty()) {
        prompter().warning(QStringLiteral("L'arxiu a adjuntat no existeix."));
        return;
    }
    if (abridor())
        abridor()(fichero);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(fichero));
}

void BitBtn3Click(TFPIC &form)
{
    QLineEdit *ruta = campo(form, "ruta");
    const QString dir = carpeta(form);
    // Why the file cannot be removed, asked again once the question is answered: the folder or
    // the file may have changed meanwhile.
    const auto impedimento = [&] {
        if (const QString motivo = MotivoCarpetaNoPropia(dir); !motivo.isEmpty())
            return motivo + QLatin1Char('\n') + QString::fromUtf8("No s'ha esborrat cap fitxer.");
        if (FicheroAdjunto(dir, ruta->text()).isEmpty())
            return QStringLiteral("El fitxer no es troba al directori.");
        return QString();
    };
    if (const QString no = impedimento(); !no.isEmpty()) {
        prompter().info(no);
        return;
    }
    if (!prompter().confirm(QString::fromUtf8("Desitja esborrar l'arxiu adjunt?")))
        return;
    if (const QString no = impedimento(); !no.isEmpty()) {
        prompter().info(no);
        return;
    }
    const QString fichero = FicheroAdjunto(dir, ruta->text());
    ruta->clear();
    if (QLineEdit *codificada = campo(form, "rutacodificada"))
        codificada->clear();
    form.GuardarSolicitud(); // its clean-up deletes the file
    // The clean-up passes over a folder that is no longer the document's own, and a file it
    // could not delete: the document no longer names the file, but it is still there.
    if (const QString motivo = MotivoCarpetaNoPropia(dir); !motivo.isEmpty())
        prompter().info(QString::fromUtf8("S'ha tret l'arxiu adjunt de la sol·licitud, però no s'ha esborrat cap "
                                          "fitxer.\n")
                        + motivo);
    else if (hayEntrada(fichero))
        prompter().info(QString::fromUtf8("S'ha tret l'arxiu adjunt de la sol·licitud, però el fitxer \"%1\" no "
                                          "s'ha pogut esborrar.")
                            .arg(QDir::toNativeSeparators(fichero)));
    else
        prompter().info(QStringLiteral("Fitxer esborrat correctament."));
}

void instalarMemoria(TFPIC &form)
{
    conectar(form, "bt_ruta", bt_rutaClick);
    conectar(form, "bt_visor", bt_visorClick);
    conectar(form, "BitBtn3", BitBtn3Click);
}

void setAbridorMemoria(std::function<void(const QString &)> a) { abridor() = std::move(a); }

} // namespace vv::form
