// A page control whose last tab is hidden: every shown tab stays within reach of the scroll
// arrows whatever tab is selected, and the shown tabs keep the order they were added in.
#include "core/widgets/pestanas.h"

#include "common/alcancepestanas.h"

#include <QCoreApplication>
#include <QTabBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vv;

namespace {

QStringList mostradas(const QTabWidget &tabs)
{
    QStringList r;
    for (int i = 0; i < tabs.count(); ++i)
        if (tabs.isTabVisible(i))
            r << tabs.tabText(i);
    return r;
}

void mostrar(QTabWidget &tabs, const char *texto, bool si)
{
    for (int i = 0; i < tabs.count(); ++i)
        if (tabs.tabText(i) == QLatin1String(texto))
            tabs.setTabVisible(i, si);
    QCoreApplication::processEvents();
}

} // namespace

TEST(ControlPaginasTest, EveryShownTabCanBeReachedAfterEachSelectionWhenTheLastTabIsHidden)
{
    ControlPaginas tabs;
    for (const char *t : {"Pressupost/Desglos. Personal", " Desglos. Contractacio activitats/Consultoria ",
                          "Desglos. Equipaments ", "Desglos. despeses gestio (personal)",
                          "Desglos. difusio (personal) / despeses auditoria", "Indicadors"})
        tabs.addTab(new QWidget, QLatin1String(t));
    tabs.setTabVisible(5, false);
    tabs.insertTab(0, new QWidget, QStringLiteral("Personal intern"));
    tabs.show();
    for (int ancho : {500, 900, 1100, 1300}) {
        tabs.resize(ancho, 300);
        QCoreApplication::processEvents();
        for (int i = 0; i < tabs.count(); ++i) {
            if (!tabs.isTabVisible(i))
                continue;
            tabs.setCurrentIndex(i);
            QCoreApplication::processEvents();
            EXPECT_EQ(vvtest::pestanasFueraDeAlcance(tabs), QStringList())
                << ancho << " px, " << tabs.tabText(i).toStdString() << " selected";
        }
    }
}

TEST(ControlPaginasTest, ShownTabsKeepTheirOrderAndAHiddenTabReturnsToItsPlace)
{
    ControlPaginas tabs;
    QList<QWidget *> paginas;
    for (const char *t : {"A", "B", "C", "D", "E", "F"}) {
        paginas << new QWidget;
        tabs.addTab(paginas.last(), QLatin1String(t));
    }
    tabs.show();
    tabs.setCurrentWidget(paginas[3]);
    for (const char *t : {"C", "E", "F"})
        mostrar(tabs, t, false);
    EXPECT_EQ(mostradas(tabs), QStringList({"A", "B", "D"}));
    EXPECT_TRUE(tabs.isTabVisible(tabs.count() - 1)) << "a hidden tab stands last";
    EXPECT_EQ(tabs.currentWidget(), paginas[3]);
    mostrar(tabs, "F", true);
    EXPECT_EQ(mostradas(tabs), QStringList({"A", "B", "D", "F"}));
    mostrar(tabs, "E", true);
    mostrar(tabs, "C", true);
    EXPECT_EQ(mostradas(tabs), QStringList({"A", "B", "C", "D", "E", "F"}));
    for (int i = 0; i < paginas.size(); ++i) // each page under its own tab
        EXPECT_EQ(tabs.tabText(tabs.indexOf(paginas[i])), QString(QChar('A' + i)));
    EXPECT_EQ(tabs.currentWidget(), paginas[3]);

    // A tab inserted before another stands before it, also after the bar has reordered.
    mostrar(tabs, "F", false);
    tabs.insertTab(0, new QWidget, QStringLiteral("0"));
    mostrar(tabs, "F", true);
    EXPECT_EQ(mostradas(tabs), QStringList({"0", "A", "B", "C", "D", "E", "F"}));
}

// Showing and hiding tabs, the selected one among them, while the bar keeps no hidden tab last:
// the page shown is always the one under the selected tab, and only it shows.
TEST(ControlPaginasTest, ThePageShownIsTheSelectedTabsWhateverTabsAreShownOrHidden)
{
    ControlPaginas tabs;
    QList<QWidget *> paginas;
    for (const char *t : {"A", "B", "C", "D", "E", "F"}) {
        paginas << new QWidget;
        tabs.addTab(paginas.last(), QLatin1String(t));
    }
    tabs.resize(600, 300);
    tabs.show();
    QCoreApplication::processEvents();
    const struct {
        const char *seleccion; // selected first, or nullptr
        const char *pestana;
        bool mostrar;
    } pasos[] = {
        {"F", "F", false}, {nullptr, "E", false}, {"B", "F", true}, {"F", "D", false}, {nullptr, "F", false},
        {"C", "E", true},  {"E", "E", false},    {nullptr, "D", true}, {"A", "C", false}, {nullptr, "F", true},
        {"F", "C", true},  {"C", "A", false},    {nullptr, "E", true},
    };
    for (const auto &p : pasos) {
        if (p.seleccion)
            for (int i = 0; i < tabs.count(); ++i)
                if (tabs.tabText(i) == QLatin1String(p.seleccion))
                    tabs.setCurrentIndex(i);
        mostrar(tabs, p.pestana, p.mostrar);
        SCOPED_TRACE(std::string(p.mostrar ? "shown " : "hidden ") + p.pestana + ", tabs "
                     + mostradas(tabs).join(' ').toStdString());
        const int seleccionada = tabs.tabBar()->currentIndex();
        ASSERT_GE(seleccionada, 0);
        EXPECT_TRUE(tabs.isTabVisible(seleccionada));
        EXPECT_EQ(tabs.currentIndex(), seleccionada);
        EXPECT_EQ(tabs.indexOf(tabs.currentWidget()), seleccionada);
        for (QWidget *w : paginas)
            EXPECT_EQ(w->isVisible(), w == tabs.currentWidget()) << tabs.tabText(tabs.indexOf(w)).toStdString();
    }
}

namespace {

// Whether every shown tab of `tabs` stands whole inside its bar, with no scroll arrow shown.
bool todasEnVista(QTabWidget &tabs)
{
    QTabBar *bar = tabs.tabBar();
    for (QToolButton *b : bar->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
        if (b->isVisible())
            return false;
    for (int i = 0; i < bar->count(); ++i)
        if (bar->isTabVisible(i) && (bar->tabRect(i).left() < 0 || bar->tabRect(i).right() >= bar->width()))
            return false;
    return true;
}

// The width the shown tabs of `tabs` take side by side at the bar's present font.
int anchoPestanas(QTabWidget &tabs)
{
    int ancho = 0;
    for (int i = 0; i < tabs.count(); ++i)
        if (tabs.isTabVisible(i))
            ancho += tabs.tabBar()->tabRect(i).width();
    return ancho;
}

} // namespace

// A bar a little too narrow for its tabs takes a smaller font, as little smaller as lets them all
// show whole; one too narrow even at its smallest keeps the smallest and its scroll arrows;
// widened again, or once the tab that overflowed is hidden, it has the font it was given and
// follows its page control's font as before.
TEST(ControlPaginasTest, ABarTooNarrowForItsTabsTakesASmallerFontOnlyAsFarAsNeeded)
{
    QWidget ventana;
    QFont dada = ventana.font();
    dada.setPointSize(10);
    ventana.setFont(dada);
    auto *tabs = new ControlPaginas(&ventana);
    for (const char *t : {"Personal intern", "Pressupost/Desglos. Personal", " Desglos. Contractacio activitats/Consultoria ",
                          "Desglos. Equipaments ", "Desglos. despeses gestio (personal)"})
        tabs->addTab(new QWidget, QLatin1String(t));
    const char *const larga = "Desglos. difusio (personal) / despeses auditoria";
    tabs->addTab(new QWidget, QLatin1String(larga));
    mostrar(*tabs, larga, false);
    ventana.show();
    const auto amplada = [&](int ancho) {
        ventana.resize(ancho, 300);
        tabs->resize(ancho, 300);
        QCoreApplication::processEvents();
    };
    amplada(3000);
    const int completo = anchoPestanas(*tabs); // the five tabs at the font given
    ASSERT_TRUE(todasEnVista(*tabs));
    mostrar(*tabs, larga, true);
    const int conLarga = anchoPestanas(*tabs); // and with the long one
    ASSERT_TRUE(todasEnVista(*tabs));

    struct Cas {
        const char *que;
        int ancho;      // the page control's width
        bool sexta;     // the long sixth tab shown
        int puntos;     // the bar's point size expected
        bool enVista;   // every tab whole, no arrows
    };
    const Cas casos[] = {
        {"room to spare", completo + 40, false, 10, true},
        {"just too narrow", completo - 8, false, 9, true},
        {"far too narrow", completo / 2, false, 10 - BarraPestanas::kPuntosMenos, false},
        {"widened again", 3000, false, 10, true},
        {"a long tab shown", conLarga - 8, true, 9, true},
        {"that tab hidden again", conLarga - 8, false, 10, true},
    };
    for (const Cas &c : casos) {
        mostrar(*tabs, larga, c.sexta);
        amplada(c.ancho);
        QCoreApplication::processEvents();
        EXPECT_EQ(tabs->tabBar()->font().pointSize(), c.puntos) << c.que;
        EXPECT_EQ(todasEnVista(*tabs), c.enVista) << c.que;
        EXPECT_EQ(vvtest::pestanasFueraDeAlcance(*tabs), QStringList()) << c.que;
    }
    // Back at the font given, the bar follows its page control's again.
    dada.setPointSize(12);
    ventana.setFont(dada);
    QCoreApplication::processEvents();
    EXPECT_EQ(tabs->tabBar()->font().pointSize(), 12);
}
