#include "core/widgets/messageboxprompter.h"

#include "common/fakedialogs.h"
#include "common/testsupport.h"
#include "core/widgets/dialogfactory.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace vv;

namespace {

struct SeenBox {
    QString caption, text;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Does `act` on the next message box, once it is shown, after noting what it shows.
void actOnNextBox(std::function<void(QMessageBox *)> act, SeenBox *seen)
{
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen->caption = box->windowTitle();
            seen->text = box->text();
            seen->icon = box->icon();
            for (QAbstractButton *b : box->buttons())
                seen->buttons << b->text();
            act(box);
        } else if (clock->elapsed() < 60000) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        delete clock;
    });
    timer->start();
}

// Answers the next message box by pressing the button with the given text (rejecting the box
// when it has none).
void answerNextBox(const QString &press, SeenBox *seen)
{
    actOnNextBox(
        [press](QMessageBox *box) {
            QAbstractButton *target = nullptr;
            for (QAbstractButton *b : box->buttons())
                if (b->text() == press)
                    target = b;
            if (target)
                target->click();
            else
                box->reject();
        },
        seen);
}

TEST(MessageBoxPrompterTest, MessageShowsCatalanCaptionAndAcceptButton)
{
    struct Row {
        PromptIcon icon;
        QString caption;
        QMessageBox::Icon boxIcon;
    };
    for (const Row &r : {Row{PromptIcon::Information, "Informació", QMessageBox::Information},
                         Row{PromptIcon::Warning, "Avís", QMessageBox::Warning},
                         Row{PromptIcon::Error, "Error", QMessageBox::Critical}}) {
        MessageBoxPrompter p;
        SeenBox seen;
        answerNextBox("Accepta", &seen);
        p.message("Les dades han estat validades amb èxit.", r.icon, {});
        EXPECT_EQ(seen.caption, r.caption);
        EXPECT_EQ(seen.text, "Les dades han estat validades amb èxit.");
        EXPECT_EQ(seen.buttons, QStringList{"Accepta"});
        EXPECT_EQ(seen.icon, r.boxIcon);
    }
}

TEST(MessageBoxPrompterTest, ConfirmAnswersTheButtonPressed)
{
    struct Row {
        QString press;
        bool answer;
    };
    for (const Row &r : {Row{"&Sí", true}, Row{"No", false}}) {
        MessageBoxPrompter p;
        SeenBox seen;
        answerNextBox(r.press, &seen);
        EXPECT_EQ(p.confirm("Desitja sortir?", PromptIcon::Information, {}), r.answer);
        EXPECT_EQ(seen.caption, "Confirmació");
        EXPECT_EQ(seen.icon, QMessageBox::Information);
        EXPECT_TRUE(seen.buttons.contains("&Sí"));
        EXPECT_TRUE(seen.buttons.contains("No"));
    }
    MessageBoxPrompter p;
    SeenBox seen;
    answerNextBox("(none: Escape)", &seen);
    EXPECT_FALSE(p.confirm("Desitja sortir?", PromptIcon::Information, "Sortir"));
    EXPECT_EQ(seen.caption, "Sortir");
}

// Only the No button discards: Escape, or closing the box, withdraws the question.
TEST(MessageBoxPrompterTest, AskCancelsOnEscapeAndOnClosingTheBox)
{
    const auto press = [](const char *text) {
        return [t = QString::fromUtf8(text)](QMessageBox *box) {
            for (QAbstractButton *b : box->buttons())
                if (b->text() == t)
                    b->click();
        };
    };
    struct Row {
        const char *how;
        std::function<void(QMessageBox *)> act;
        PromptAnswer answer;
    };
    const Row rows[] = {
        {"Si", press("&Sí"), PromptAnswer::Yes},
        {"No", press("No"), PromptAnswer::No},
        {"CancelButton", press("Cancel·la"), PromptAnswer::Cancel},
        {"Escape", [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); }, PromptAnswer::Cancel},
        {"CloseBox", [](QMessageBox *box) { box->close(); }, PromptAnswer::Cancel},
    };
    for (const Row &r : rows) {
        MessageBoxPrompter p;
        SeenBox seen;
        actOnNextBox(r.act, &seen);
        EXPECT_EQ(p.ask("Desitja guardar les dades de P?", PromptIcon::Information, {}), r.answer) << r.how;
        EXPECT_EQ(seen.text, "Desitja guardar les dades de P?");
        EXPECT_EQ(seen.buttons.size(), 3) << r.how;
    }
}

TEST(DialogFactoryTest, ScriptedFakeAnswersWithoutShowing)
{
    vvtest::FakeDialogs fake;
    auto d = createDialog<QDialog>();
    d->setObjectName("TFMeses");
    bool visibleDuringExec = true;
    fake.expect("TFMeses", [&](QDialog &dlg) {
        visibleDuringExec = dlg.isVisible();
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(execDialog(*d), QDialog::Accepted);
    EXPECT_FALSE(visibleDuringExec);
    EXPECT_EQ(fake.shown(), QStringList{"TFMeses"});
    EXPECT_EQ(fake.made(), QStringList{"QDialog"});
    EXPECT_EQ(fake.pending(), 0u);
    fake.answerDirectory("/tmp/x");
    EXPECT_EQ(dialogFactory().existingDirectory(nullptr, "Exportar", {}), "/tmp/x");
}

} // namespace
