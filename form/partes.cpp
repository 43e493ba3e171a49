/*
 * Gives the part interfaces their out-of-line destructors and the bodies of the optional
 * operations, each of which throws ParteNoInstalada naming itself, so an installed part that does
 * not override one fails loudly when it is called. It also lists which parts a form still lacks.
 */
#include "form/partes.h"

namespace vv::form {

ParteEmpresas::~ParteEmpresas() = default;
PartePresupuesto::~PartePresupuesto() = default;
ParteDeclaraciones::~ParteDeclaraciones() = default;
ParteCodigo::~ParteCodigo() = default;
ParteComprobaciones::~ParteComprobaciones() = default;
ParteValidacion::~ParteValidacion() = default;
ParteFilasGrid::~ParteFilasGrid() = default;
ParteEnvio::~ParteEnvio() = default;

void ParteEmpresas::EliminarEmpresas()
{
    throw ParteNoInstalada("ParteEmpresas::EliminarEmpresas");
}

int ParteComprobaciones::TamanoRecordado() const
{
    throw ParteNoInstalada("ParteComprobaciones::TamanoRecordado");
}

void ParteComprobaciones::VaciarDesglosesSolicitante()
{
    throw ParteNoInstalada("ParteComprobaciones::VaciarDesglosesSolicitante");
}

void ParteFilasGrid::VaciarGestionEmpresas()
{
    throw ParteNoInstalada("ParteFilasGrid::VaciarGestionEmpresas");
}

PartesFormulario::PartesFormulario() = default;
PartesFormulario::~PartesFormulario() = default;

// Folds over the tuple of part pointers, adding the interface's name for each null one. For
// example, with only ParteEmpresas and ParteCodigo installed, the list is "PartePresupuesto",
// "ParteDeclaraciones", "ParteComprobaciones", "ParteValidacion", "ParteFilasGrid", "ParteEnvio".
QStringList PartesFormulario::faltan() const
{
    QStringList out;
    std::apply(
        [&](auto *...partes) {
            ((partes ? void() : void(out << QString::fromLatin1(nombre<std::remove_pointer_t<decltype(partes)>>()))),
             ...);
        },
        m_partes);
    return out;
}

} // namespace vv::form
