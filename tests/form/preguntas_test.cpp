// The table of governing questions against the form description: every grid, field or box
// that follows a choice is governed by a row of the table, or named ungoverned with a reason.
#include "form/preguntas.h"

#include "common/controleseleccion.h"

#include <gtest/gtest.h>

using namespace vv::form;

namespace {

TEST(TablaDePreguntas, EveryControlThatFollowsAChoiceIsGovernedOrNamedUngovernedWithAReason)
{
    QStringList sinEntrada;
    for (const vvtest::ControlDeEleccion &c : vvtest::controlesQueSiguenUnaEleccion()) {
        const bool esPregunta = [&] {
            for (const PreguntaRige &p : PreguntasQueRigen())
                if (p.titular == c.titular && (p.si == c.nombre || p.no == c.nombre || p.campo == c.nombre))
                    return true;
            return false;
        }();
        if (esPregunta || PreguntaQueRige(c.titular, c.nombre))
            continue;
        bool nombrado = false;
        for (const NoRegido &n : ControlesNoRegidos())
            if (n.nombre == c.nombre && !n.motivo.trimmed().isEmpty())
                nombrado = true;
        if (!nombrado)
            sinEntrada << (c.titular == Titular::Empresa ? QStringLiteral("company ") : QStringLiteral("applicant "))
                              + c.nombre + QStringLiteral(" on ") + c.pagina;
    }
    EXPECT_TRUE(sinEntrada.isEmpty()) << sinEntrada.join(QLatin1Char('\n')).toStdString();
}

TEST(TablaDePreguntas, EveryNameTheTableHoldsIsAControlOfItsOwner)
{
    // A misspelt name would govern nothing and its control would escape the walk above.
    QStringList desconocidos;
    for (const PreguntaRige &p : PreguntasQueRigen()) {
        const vv::OwnerDesc &o = p.titular == Titular::Empresa ? companyPages() : applicationForm();
        const vv::OwnerDesc &r = p.responde == Titular::Empresa ? companyPages() : applicationForm();
        QStringList propios = p.campos + p.casillas;
        for (const GridRegido &g : p.grids)
            propios << g.nombre << g.totales;
        for (const QString &n : propios)
            if (!o.find(n))
                desconocidos << p.clave + QStringLiteral(": ") + n;
        for (const QString &n : {p.si, p.no, p.campo})
            if (!n.isEmpty() && !r.find(n))
                desconocidos << p.clave + QStringLiteral(": ") + n;
    }
    for (const NoRegido &n : ControlesNoRegidos())
        if (!applicationForm().find(n.nombre) && !companyPages().find(n.nombre))
            desconocidos << QStringLiteral("ungoverned: ") + n.nombre;
    EXPECT_TRUE(desconocidos.isEmpty()) << desconocidos.join(QLatin1Char('\n')).toStdString();
}

} // namespace
