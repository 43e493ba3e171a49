/*
 * Holds the two guard entry points that are not templates: running a callable with every exception
 * turned into an error message from the prompter, and a guarded slot for an action.
 */
#include "core/widgets/guard.h"

#include "core/prompter.h"
#include "core/vverror.h"

#include <QAction>
#include <exception>

namespace vv {

bool ejecutarProtegido(const std::function<void()> &f, const QString &leadIn)
{
    try {
        f();
        return true;
    } catch (const VvError &e) {
        prompter().error(leadIn + e.text());
    } catch (const std::exception &e) {
        prompter().error(leadIn + QString::fromUtf8(e.what()));
    } catch (...) {
        prompter().error(leadIn + QString::fromUtf8("S'ha produït un error inesperat."));
    }
    return false;
}

QMetaObject::Connection alDisparar(QAction *action, std::function<void()> handler)
{
    // The action is its own context, so the connection goes with it.
    return QObject::connect(action, &QAction::triggered, action, protegido(std::move(handler)));
}

} // namespace vv
