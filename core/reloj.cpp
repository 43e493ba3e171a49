/*
 * Lets tests replace the system clock: reloj() answers the installed Reloj, which it does not own,
 * or the system clock when none is installed.
 */
#include "core/reloj.h"

namespace vv {

Reloj::~Reloj() = default;

namespace {

class RelojSistema : public Reloj {
public:
    QDateTime ahora() const override { return QDateTime::currentDateTime(); }
};

RelojSistema g_sistema;
Reloj *g_instalado = nullptr;

} // namespace

const Reloj &reloj() { return g_instalado ? *g_instalado : g_sistema; }

Reloj *setReloj(Reloj *r)
{
    Reloj *anterior = g_instalado;
    g_instalado = r;
    return anterior;
}

} // namespace vv
