#pragma once
// The online route as the main window reaches it: the confirmation, the code request, the data
// submission and the last error text, on the application form in front; and the failure dialog
// that every application form shows after a presentation that did not end with the agency's
// acceptance.
#include "shell/shellservices.h"

namespace vv::submission {

class RutaEnLinea : public shell::OnlineRoute {
public:
    bool confirmar(QWidget *parent) override;
    // Both answer 0 or do nothing for a window that is not an application form.
    int ObtenerCodigo(shell::DocumentWindow &documento) override;
    void EnviarDatos(shell::DocumentWindow &documento) override;
    QString UltimoErrorEnvio() const override;
};

// Every application form created from now on shows TFPresentar as its failure dialog. Once.
void instalarRutaEnLinea();

} // namespace vv::submission
