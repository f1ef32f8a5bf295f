// The game with its real Qt runtime: the boxes are real QMessageBox and
// QInputDialog windows, answered through their own widgets by a timer armed
// before each blocking call.
#include "form1.h"
#include "game_state.h"
#include "letter_board.h"
#include "qt_runtime.h"
#include "word_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace {

// What a box looked like when it came up.
struct SeenBox {
    QString title;
    QString text;
    QString defaultText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool plainText = false;
};

// Answers each modal box in turn with the next scripted step.  A box nobody
// scripted is closed and reported, so a test can fail but never hang.
class DialogDriver {
public:
    using Step = std::function<void(QWidget*)>;

    DialogDriver()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
    }

    std::deque<Step> steps;
    std::vector<SeenBox> seen;
    QStringList unexpected;

    static Step type(const QString& text)
    {
        return [text](QWidget* w) {
            auto* dialog = qobject_cast<QInputDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            dialog->setTextValue(text);
            clickButton(w, QDialogButtonBox::Ok);
        };
    }
    static Step press(QDialogButtonBox::StandardButton which)
    {
        return [which](QWidget* w) { clickButton(w, which); };
    }
    static Step escape()
    {
        return [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); };
    }
    // Enter where the box's keyboard focus is, as the keyboard delivers it.
    static Step enter()
    {
        return [](QWidget* w) { QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Return); };
    }

private:
    static void clickButton(QWidget* w, QDialogButtonBox::StandardButton which)
    {
        auto* box = w->findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->button(which), nullptr);
        box->button(which)->click();
    }

    void tick()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w->property("answered").toBool()) return;
        w->setProperty("answered", true);

        SeenBox box;
        box.title = w->windowTitle();
        if (auto* m = qobject_cast<QMessageBox*>(w)) {
            box.text = m->text();
            box.icon = m->icon();
            box.plainText = m->textFormat() == Qt::PlainText;
            for (QAbstractButton* b : m->buttons()) box.buttons << b->text().remove('&');
        } else if (auto* d = qobject_cast<QInputDialog*>(w)) {
            box.text = d->labelText();
            box.defaultText = d->textValue();
            auto* label = d->findChild<QLabel*>();
            box.plainText = label && label->textFormat() == Qt::PlainText;
            if (auto* buttons = d->findChild<QDialogButtonBox*>())
                for (QAbstractButton* b : buttons->buttons()) box.buttons << b->text().remove('&');
        }
        seen.push_back(box);

        if (steps.empty()) {
            unexpected << box.title;
            w->close();
            return;
        }
        Step step = std::move(steps.front());
        steps.pop_front();
        step(w);
    }

    QTimer m_timer;
};

class RealDialogsTest : public ::testing::Test {
protected:
    GameState state;
    QtRuntime rt;
    Form1 form{state, rt};
    DialogDriver driver;

    void SetUp() override
    {
        rt.setMainWindow(&form);
        form.showCentred();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    void TearDown() override { EXPECT_TRUE(driver.unexpected.isEmpty()) << driver.unexpected.join(", ").toStdString(); }

    void setWords(std::initializer_list<QString> words)
    {
        int i = 1;
        for (const QString& w : words) form.wo(i++)->setText(w);
        for (; i <= 20; ++i) form.wo(i)->clear();
    }

    void clickCell(int cell)
    {
        QTest::mouseClick(form.board(), Qt::LeftButton, {}, LetterBoard::cellRect(cell).center());
    }
};

}  // namespace

TEST_F(RealDialogsTest, HelpThenARejectedWordThenGiveUp)
{
    driver.steps = {DialogDriver::press(QDialogButtonBox::Ok), DialogDriver::escape(),
                    DialogDriver::press(QDialogButtonBox::Ok)};

    QTest::mouseClick(form.bHilfe(), Qt::LeftButton);
    ASSERT_EQ(driver.seen.size(), 1u);
    const SeenBox help = driver.seen[0];
    EXPECT_EQ(help.title, QStringLiteral("Kelmarin V1.0"));
    EXPECT_TRUE(help.text.startsWith(QStringLiteral("Kurzanleitung für Dummies\n \n1.)  Wörter eingeben")));
    EXPECT_EQ(help.text.count('\n'), 7);
    EXPECT_EQ(help.icon, QMessageBox::NoIcon);
    EXPECT_EQ(help.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(help.plainText);
    EXPECT_TRUE(form.isVisible()) << "the game goes on after help";

    form.wo(3)->setText(QStringLiteral("<b>x</b>"));
    QTest::mouseClick(form.bVerstecken(), Qt::LeftButton);
    ASSERT_EQ(driver.seen.size(), 2u);
    EXPECT_EQ(driver.seen[1].title, QStringLiteral("Schwerer Ausnahmefehler !"));
    EXPECT_EQ(driver.seen[1].text, QStringLiteral("Beim 3. Wort nur Buchstaben, sonst is` a bisserl z`leicht!"));
    EXPECT_TRUE(driver.seen[1].plainText);
    // The window's focus rests on the faulty box (offscreen does not
    // re-activate the window after a box, so ask the window, not the app).
    EXPECT_EQ(form.focusWidget(), form.wo(3));
    EXPECT_EQ(form.wo(3)->selectedText(), QStringLiteral("<b>x</b>"));
    EXPECT_TRUE(form.isVisible());

    QTest::mouseClick(form.bAufgeben(), Qt::LeftButton);
    ASSERT_EQ(driver.seen.size(), 3u);
    EXPECT_EQ(driver.seen[2].title, QStringLiteral("Na ja, macht ja nix!"));
    EXPECT_EQ(driver.seen[2].text, QStringLiteral("Nobody is perfect ..."));
    EXPECT_TRUE(rt.Ending());
    EXPECT_FALSE(form.isVisible());
}

TEST_F(RealDialogsTest, SizesAreAskedUntilValidAndTheWinEndsTheGame)
{
    setWords({"HAUS", "MAUS"});
    driver.steps = {DialogDriver::type(QStringLiteral("abc")), DialogDriver::type(QStringLiteral("14")),
                    DialogDriver::press(QDialogButtonBox::Cancel), DialogDriver::type(QStringLiteral("12.5"))};
    QTest::mouseClick(form.bVerstecken(), Qt::LeftButton);

    ASSERT_EQ(driver.seen.size(), 4u);
    EXPECT_EQ(driver.seen[0].title, QStringLiteral("Spaltenanzahl"));
    EXPECT_EQ(driver.seen[0].text, QStringLiteral("Bitte geben Sie die Spaltenanzahl ein!\nvon 5 bis 32"));
    EXPECT_EQ(driver.seen[0].defaultText, QStringLiteral("14"));
    EXPECT_TRUE(driver.seen[0].plainText);
    // Qt's own buttons speak German, like everything else.
    EXPECT_EQ(driver.seen[0].buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Abbrechen")}));
    EXPECT_EQ(driver.seen[1].defaultText, QStringLiteral("14")) << "the proposal again, not the rejected answer";
    EXPECT_EQ(driver.seen[2].title, QStringLiteral("Zeilenanzahl"));
    EXPECT_EQ(driver.seen[3].title, QStringLiteral("Zeilenanzahl"));
    EXPECT_DOUBLE_EQ(state.Columns, 14);
    EXPECT_DOUBLE_EQ(state.Rows, 12.5);
    ASSERT_TRUE(state.GenOK);
    EXPECT_EQ(form.wo(2)->text(), QStringLiteral("MAUS"));

    driver.steps = {DialogDriver::press(QDialogButtonBox::Ok)};
    for (int c = 1; c <= 14; ++c)
        for (int r = 1; r <= 12; ++r)
            if (!rt.Ending() && (state.CellWords[c][r] & 4u) && !state.Marked[c][r]) clickCell(CellIndex(c, r));
    ASSERT_EQ(driver.seen.size(), 5u);
    EXPECT_EQ(driver.seen[4].title, QStringLiteral("Endlich!"));
    EXPECT_EQ(driver.seen[4].text, QStringLiteral("Gratuliere, du hast es geschafft !!!"));
    EXPECT_EQ(driver.seen[4].icon, QMessageBox::NoIcon);
    EXPECT_TRUE(rt.Ending());
    EXPECT_FALSE(form.isVisible());
}

TEST_F(RealDialogsTest, TheRetryBoxOffersRetryAndCancelAndEscapeCancels)
{
    setWords({"HAUS", "MAUS"});
    QTest::keyClick(form.wo(1), Qt::Key_Escape);  // cancels the first attempt at its first poll
    driver.steps = {DialogDriver::type(QStringLiteral("14")), DialogDriver::type(QStringLiteral("14")),
                    DialogDriver::escape()};
    QTest::mouseClick(form.bVerstecken(), Qt::LeftButton);

    ASSERT_EQ(driver.seen.size(), 3u);
    const SeenBox retry = driver.seen[2];
    EXPECT_EQ(retry.title, QStringLiteral("Schwerer Ausnahmefehler !"));
    EXPECT_EQ(retry.text, QStringLiteral("Generieren nicht möglich - Bitte Grenzen vergrößern !!!"));
    EXPECT_EQ(retry.icon, QMessageBox::Warning);
    EXPECT_EQ(retry.buttons, (QStringList{QStringLiteral("Wiederholen"), QStringLiteral("Abbrechen")}));
    EXPECT_FALSE(state.GenOK);
    EXPECT_TRUE(form.bVerstecken()->isEnabled());
    EXPECT_FALSE(form.genStatus()->isVisible());
    EXPECT_EQ(form.cellCaption(1), u'\0');
    EXPECT_FALSE(rt.Ending());
}

TEST_F(RealDialogsTest, EnterOnTheRetryBoxRetries)
{
    setWords({"HAUS", "MAUS"});
    QTest::keyClick(form.wo(1), Qt::Key_Escape);  // cancels the first attempt at its first poll
    driver.steps = {DialogDriver::type(QStringLiteral("14")), DialogDriver::type(QStringLiteral("14")),
                    DialogDriver::enter(), DialogDriver::type(QStringLiteral("12")),
                    DialogDriver::type(QStringLiteral("11"))};
    QTest::mouseClick(form.bVerstecken(), Qt::LeftButton);

    ASSERT_EQ(driver.seen.size(), 5u);
    EXPECT_EQ(driver.seen[2].title, QStringLiteral("Schwerer Ausnahmefehler !"));
    EXPECT_EQ(driver.seen[3].title, QStringLiteral("Spaltenanzahl")) << "Retry asks for the sizes again";
    EXPECT_EQ(driver.seen[4].title, QStringLiteral("Zeilenanzahl"));
    ASSERT_TRUE(state.GenOK);
    EXPECT_DOUBLE_EQ(state.Columns, 12);
    EXPECT_DOUBLE_EQ(state.Rows, 11);
    EXPECT_EQ(form.cellCaption(CellIndex(12, 11)), state.Letters[12][11]);
    EXPECT_FALSE(rt.Ending());
}
