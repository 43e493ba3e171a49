#pragma once
// "Connexió": the modal dialog in which every request of the online route runs. It starts the
// request when shown, shows the elapsed time and the bytes sent and received, lets the user
// cancel ("Sortir") or start again ("Connectar", only in the quarter second before it closes),
// and closes itself 250 ms after the request ended (750 ms after a cancel). The outcome goes
// into the request record. Everything runs on signals and timers: no event loop of its own
// beyond the dialog's modal one.
#include "submission/conexion.h"

#include <QDialog>
#include <QElapsedTimer>

#include <memory>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace vv::submission {

class TFSocket : public QDialog, public ProgresoConexion {
    Q_OBJECT
public:
    explicit TFSocket(QWidget *parent = nullptr);
    ~TFSocket() override;

    // Runs `peticion` in a new dialog shown modally through the dialog factory; the outcome is
    // left in `peticion`: on success `Respuesta` holds the body and `CodigoError` is empty; on
    // failure `Respuesta` is unchanged, `CodigoError` holds the status ("0" when none came) and
    // `MensajeError` its explanation. `estilo` is the look of the original (always 3); the
    // texts are Catalan for every `idioma`. Answers the dialog's result.
    static int EjecutarConexion(tfConexion &peticion, int estilo = 3, const QString &idioma = QStringLiteral("cat"),
                                QWidget *parent = nullptr);
    // The Catalan explanation of a failure code; first matching row wins, empty for others.
    static QString TraducirError(const QString &codigo);
    // The explanation of a failure whose cause the client knows; empty for Causa::Ninguna,
    // where TraducirError of the status explains it. A refused certificate names why.
    static QString TextoCausa(ThttpRTC::Causa causa, const QList<QSslError> &errores = {});
    // "m:ss".
    static QString TextoTiempo(qint64 segundos);

    void setPeticion(tfConexion *peticion) { m_peticion = peticion; }
    // Starts the request (on showing and from "Connectar").
    void Ejecutar();
    bool EnCurso() const { return m_cliente != nullptr; }

    void enviarDatos(qint64 enviados) override;
    void recibirDatos(qint64 recibidos, qint64 longitud, bool completo) override;

    QGroupBox *Cabecera;
    QLabel *Label1, *Ltiempo, *Label2, *Lenviados, *Label3, *Lrecibidos, *Lmensaje;
    QProgressBar *gif; // the busy animation
    QPushButton *BAceptar, *BCancelar;
    QTimer *Timer1, *Timer2;

public slots:
    // Closing the window is "Sortir".
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void BCancelarClick();
    void Timer1Timer();
    void Timer2Timer();
    void alTerminar(bool correcto);
    void animar(bool activa);

    tfConexion *m_peticion = nullptr;
    std::unique_ptr<ThttpRTC> m_cliente;
    QElapsedTimer m_inicio;
    bool m_iniciado = false;
};

} // namespace vv::submission
