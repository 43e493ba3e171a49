// A modal window that closes gives the activation back to the window under it, also when the
// program's view of the active window lags behind the X server's: the server gave the focus to
// the modal and reverted it to no window when the modal closed, before the program heard of
// either, so the program still takes its own window for the active one.
#include "common/servidorx.h"
#include "core/widgets/dialogfactory.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QLibrary>
#include <QTest>

#include <gtest/gtest.h>

#if __has_include(<xcb/xcb.h>) && QT_CONFIG(xcb)
#include <xcb/xcb.h>
#define VV_PRUEBA_XCB 1
#endif

using namespace vv;

namespace {

#ifdef VV_PRUEBA_XCB

// The few calls of the X client library the program's own connection is driven with here,
// looked up at run time: the platform plugin has the library loaded already.
struct LlamadasX {
    decltype(&xcb_set_input_focus) fijarFoco = nullptr;
    decltype(&xcb_get_input_focus) pedirFoco = nullptr;
    decltype(&xcb_get_input_focus_reply) leerFoco = nullptr;
    decltype(&xcb_change_property) cambiarPropiedad = nullptr;
    decltype(&xcb_flush) vaciar = nullptr;
    bool cargar()
    {
        QLibrary lib(QStringLiteral("xcb"), 1);
        fijarFoco = reinterpret_cast<decltype(fijarFoco)>(lib.resolve("xcb_set_input_focus"));
        pedirFoco = reinterpret_cast<decltype(pedirFoco)>(lib.resolve("xcb_get_input_focus"));
        leerFoco = reinterpret_cast<decltype(leerFoco)>(lib.resolve("xcb_get_input_focus_reply"));
        cambiarPropiedad = reinterpret_cast<decltype(cambiarPropiedad)>(lib.resolve("xcb_change_property"));
        vaciar = reinterpret_cast<decltype(vaciar)>(lib.resolve("xcb_flush"));
        return fijarFoco && pedirFoco && leerFoco && cambiarPropiedad && vaciar;
    }
    // The window that holds the keyboard focus on the server now (a round trip).
    xcb_window_t focoDelServidor(xcb_connection_t *c) const
    {
        xcb_get_input_focus_reply_t *r = leerFoco(c, pedirFoco(c), nullptr);
        const xcb_window_t w = r ? r->focus : XCB_NONE;
        free(r);
        return w;
    }
};

// The server's time of a property change on one window, as the program handles it: a time the
// program has seen, so its own later requests carry a time no earlier than it.
class HoraDePropiedad : public QAbstractNativeEventFilter {
public:
    explicit HoraDePropiedad(xcb_window_t ventana) : m_ventana(ventana)
    {
        QAbstractEventDispatcher::instance()->installNativeEventFilter(this);
    }
    ~HoraDePropiedad() override { QAbstractEventDispatcher::instance()->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray &tipo, void *mensaje, qintptr *) override
    {
        if (tipo != "xcb_generic_event_t")
            return false;
        auto *e = static_cast<xcb_generic_event_t *>(mensaje);
        if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            auto *p = static_cast<xcb_property_notify_event_t *>(mensaje);
            if (p->window == m_ventana && p->atom == XCB_ATOM_CUT_BUFFER0)
                hora = p->time;
        }
        return false;
    }
    xcb_timestamp_t hora = XCB_CURRENT_TIME;

private:
    xcb_window_t m_ventana;
};

#endif

TEST(DialogFactoryXTest, AModalClosedBeforeItsActivationArrivedLeavesTheFocusWithTheWindowUnder)
{
    if (!vvtest::enServidorX()) {
        vvtest::correrEnServidorX(
            QStringLiteral("DialogFactoryXTest.AModalClosedBeforeItsActivationArrivedLeavesTheFocusWithTheWindowUnder"),
            "[  PASSED  ] 1 test", std::chrono::seconds(30), "the case needs an X server");
        return;
    }
#ifndef VV_PRUEBA_XCB
    GTEST_SKIP() << "built without the X client library's header";
#else
    LlamadasX x;
    ASSERT_TRUE(x.cargar());
    auto *nativo = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(nativo, nullptr);
    xcb_connection_t *c = nativo->connection();

    QWidget ventana;
    ventana.resize(300, 200);
    ventana.show();
    // Nothing activates a window shown on a desktop without a window manager but the program.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
    ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    const auto idVentana = static_cast<xcb_window_t>(ventana.winId());
    ASSERT_EQ(x.focoDelServidor(c), idVentana);

    // A time the program has seen, later than the window's own activation.
    HoraDePropiedad hora(idVentana);
    const char marca = 'x';
    x.cambiarPropiedad(c, XCB_PROP_MODE_REPLACE, idVentana, XCB_ATOM_CUT_BUFFER0, XCB_ATOM_STRING, 8, 1, &marca);
    x.vaciar(c);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hora.hora != XCB_CURRENT_TIME; }, 10000));

    QDialog modal(&ventana);
    modal.setWindowModality(Qt::ApplicationModal);
    {
        DevolverActivacion activacion(&modal);
        // Shown, focused by the server and closed again before the program handles any of it,
        // as when a busy program closes a modal at once.
        modal.show();
        x.fijarFoco(c, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(modal.winId()), hora.hora);
        modal.hide();
        ASSERT_EQ(QApplication::activeWindow(), &ventana) << "the program's view did not lag";
    }
    EXPECT_EQ(x.focoDelServidor(c), idVentana) << "the server gave the focus to no window";
#endif
}

} // namespace
