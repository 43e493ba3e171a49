#include "shell/esperacopia.h"

#include "core/utf8.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace vv::shell {
namespace {

CreadorEspera &creador()
{
    static CreadorEspera c;
    return c;
}

} // namespace

VentanaEspera::~VentanaEspera() = default;

CreadorEspera setCreadorEspera(CreadorEspera c)
{
    CreadorEspera previo = std::move(creador());
    creador() = std::move(c);
    return previo;
}

EsperaCopia::EsperaCopia(QWidget *owner, const QString &mensaje)
{
    if (creador())
        m_ventana = creador()(owner, mensaje);
    // The user's clicks and keys wait: an action started in the middle of a copy would find its
    // documents half made.
    m_previo = setAvanceCopia([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

EsperaCopia::~EsperaCopia()
{
    setAvanceCopia(std::move(m_previo));
}

QString textoCopiando(const QString &nombre)
{
    return utf8("Copiant la sol·licitud \"") + nombre + QStringLiteral("\"...");
}

} // namespace vv::shell
