#pragma once
// The three buttons of the attachment section: "Buscar arxiu" (`bt_ruta`) chooses and attaches
// the project report, "Visualitzar arxiu" (`bt_visor`) opens it, "Suprimir arxiu" (`BitBtn3`)
// removes it. The work is done by memoria.h; these only take the choice and show the answers.
#include <QString>

#include <functional>

namespace vv::form {

class TFPIC;

void bt_rutaClick(TFPIC &form);
void bt_visorClick(TFPIC &form);
void BitBtn3Click(TFPIC &form);

// Connects the three buttons of `form` to their handlers.
void instalarMemoria(TFPIC &form);

// How the attached report is opened: the desktop's "open" unless replaced (tests). An empty
// function restores it.
void setAbridorMemoria(std::function<void(const QString &fichero)> abridor);

} // namespace vv::form
