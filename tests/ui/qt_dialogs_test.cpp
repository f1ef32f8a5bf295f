// The game with its real Qt runtime: the boxes are real QMessageBox and
// QInputDialog windows, answered through their own widgets by a timer armed
// before each blocking call.
#include "form1.h"
#include "game_state.h"
#include "letter_board.h"
#include "qt_runtime.h"
#include "word_box.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontMetricsF>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// What a box looked like when it came up.
struct SeenBox {
    QString title;
    QString text;
    QString defaultText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool plainText = false;
    int width = 0;
    QString description;  // what a screen reader is told the box says
};

// Answers each modal box in turn with the next scripted step.  A box nobody
// scripted is closed and reported, so a test can fail but never hang.
//
// Closing a box does not always end what asked for it: a game that asks
// again after a closed box (the sizes are asked until valid, Retry asks
// for them anew) would be answered and closed for ever, and the test would
// hang until ctest's limit.  So once boxes keep coming unscripted, the
// driver closes the game's window as a player would, which ends the game
// at its next box, and the test fails at once on its own expectations.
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
        box.width = w->width();
        if (QAccessibleInterface* told = QAccessible::queryAccessibleInterface(w))
            box.description = told->text(QAccessible::Description);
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
            if (unexpected.size() == kUnscriptedBoxesBeforeEnding) {
                unexpected << QStringLiteral("(the game kept asking, so its window was closed)");
                if (QWidget* window = w->parentWidget()) window->close();
            }
            w->close();
            return;
        }
        Step step = std::move(steps.front());
        steps.pop_front();
        step(w);
    }

    // A test that goes wrong may meet one or two boxes more than it
    // scripted; a loop meets them without end.
    static constexpr int kUnscriptedBoxesBeforeEnding = 10;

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
    // A screen reader is told a prompt's question with the box itself, not
    // only as its field's label.
    for (const SeenBox& box : {driver.seen[0], driver.seen[2]}) EXPECT_EQ(box.description, box.text);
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

namespace {

// One box of the game and how to bring it up: show() answers every box on
// the way, and the box measured is the seen one with this title and text.
class BoxWidthTest;
struct BoxCase {
    const char* name;
    std::function<void(BoxWidthTest&)> show;
    QString title;
    QString textStart;
};
void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

class BoxWidthTest : public RealDialogsTest, public ::testing::WithParamInterface<BoxCase> {
public:
    using RealDialogsTest::clickCell;
    using RealDialogsTest::driver;
    using RealDialogsTest::form;
    using RealDialogsTest::rt;
    using RealDialogsTest::setWords;
    using RealDialogsTest::state;

    void click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Every word box checked, the list read, and the box about it answered.
    void hideWithAFault(std::initializer_list<QString> words)
    {
        driver.steps = {DialogDriver::press(QDialogButtonBox::Ok)};
        setWords(words);
        click(form.bVerstecken());
    }

    // Hides HAUS and MAUS in 14 x 12 cells.
    void hideTwoWords()
    {
        driver.steps = {DialogDriver::type(QStringLiteral("14")), DialogDriver::type(QStringLiteral("12"))};
        setWords({"HAUS", "MAUS"});
        click(form.bVerstecken());
    }
};

// The title as a desktop draws it: bold, at 11 points, GNOME's size and the
// larger of GNOME's and KDE's, with 120 pixels beside it for the window icon
// and the title-bar buttons.
int desktopNeeds(const QString& title)
{
    QFont font = QApplication::font();
    font.setPointSize(11);
    font.setBold(true);
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(title))) + 120;
}

// Qt 6.4's own title bar on Wayland, where the compositor draws none (mutter):
// the "bradient" decoration of qtwayland 6.4.2
// (src/plugins/decorations/bradient/main.cpp), its numbers written down here
// and its paint() done again with them.
struct Bradient {
    static constexpr int kFrame = 3;  // margins(): 3 left and right, 30 on top
    static constexpr int kButtonWidth = 18;
    static constexpr int kButtonSpacing = 5;
    static constexpr int kButtonsRightMargin = 8;
    static constexpr int kIcon = 22;
    static constexpr int kTitlePixelSize = 14;  // the painter's font, not bold

    // Where the title lies on a box this wide, and where it may show.
    struct Title {
        qreal left, right;        // the title's advance
        int clipLeft, clipRight;  // the clip's first and last pixel
        bool whole() const { return left >= clipLeft && right <= clipRight + 1; }
    };
    static Title place(int boxWidth, const QString& title)
    {
        QFont font = QApplication::font();
        font.setPixelSize(kTitlePixelSize);
        const qreal advance = QFontMetricsF(font).horizontalAdvance(title);
        const int width = boxWidth + 2 * kFrame;  // the decoration's whole width
        const int minimiseLeft = width - 3 * kButtonWidth - 2 * kButtonSpacing - kButtonsRightMargin;
        // Centred over the whole width, the offset cut to a whole pixel.
        const int dx = static_cast<int>((width - advance) / 2);
        return {qreal(dx), dx + advance, kFrame + kButtonSpacing + kIcon + kButtonSpacing, minimiseLeft - kButtonSpacing};
    }
};

// The least width at which the decoration shows the title whole.
int bradientNeeds(const QString& title)
{
    int width = 1;
    while (!Bradient::place(width, title).whole()) ++width;
    return width;
}

const QString kError = QStringLiteral("Schwerer Ausnahmefehler !");

const BoxCase kBoxes[] = {
    {"Help",
     [](BoxWidthTest& t) {
         t.driver.steps = {DialogDriver::press(QDialogButtonBox::Ok)};
         t.click(t.form.bHilfe());
     },
     QStringLiteral("Kelmarin V1.0"), QStringLiteral("Kurzanleitung")},
    {"GiveUp",
     [](BoxWidthTest& t) {
         t.driver.steps = {DialogDriver::press(QDialogButtonBox::Ok)};
         t.click(t.form.bAufgeben());
     },
     QStringLiteral("Na ja, macht ja nix!"), QStringLiteral("Nobody")},
    {"NotLetters", [](BoxWidthTest& t) { t.hideWithAFault({"HAUS", "<b>x</b>"}); }, kError,
     QStringLiteral("Beim 2. Wort nur Buchstaben")},
    {"EmptyFirstBox", [](BoxWidthTest& t) { t.hideWithAFault({}); }, kError,
     QStringLiteral("A Wort mußt scho eigebn!")},
    {"WordTooLong",
     [](BoxWidthTest& t) {
         // A box takes 20 letters from the keyboard; a longer text set
         // into it must still be turned down.
         t.form.wo(2)->setMaxLength(32767);
         t.driver.steps = {DialogDriver::press(QDialogButtonBox::Ok)};
         t.form.wo(1)->setText(QStringLiteral("HAUS"));
         t.form.wo(2)->setText(QString(30, QLatin1Char('x')));
         for (int i = 3; i <= 20; ++i) t.form.wo(i)->clear();
         t.click(t.form.bVerstecken());
     },
     kError, QStringLiteral("2.Wort zu lang")},
    {"OneLetterWord", [](BoxWidthTest& t) { t.hideWithAFault({"A"}); }, kError, QStringLiteral("1.Wort zu kurz !")},
    {"ColumnsPrompt", [](BoxWidthTest& t) { t.hideTwoWords(); }, QStringLiteral("Spaltenanzahl"),
     QStringLiteral("Bitte geben")},
    {"RowsPrompt", [](BoxWidthTest& t) { t.hideTwoWords(); }, QStringLiteral("Zeilenanzahl"),
     QStringLiteral("Bitte geben")},
    {"RetryCancel",
     [](BoxWidthTest& t) {
         t.setWords({"HAUS", "MAUS"});
         QTest::keyClick(t.form.wo(1), Qt::Key_Escape);  // cancels the first attempt at its first poll
         t.driver.steps = {DialogDriver::type(QStringLiteral("14")), DialogDriver::type(QStringLiteral("14")),
                           DialogDriver::escape()};
         t.click(t.form.bVerstecken());
     },
     kError, QStringLiteral("Generieren nicht möglich")},
    {"Won",
     [](BoxWidthTest& t) {
         t.hideTwoWords();
         ASSERT_TRUE(t.state.GenOK);
         t.driver.steps = {DialogDriver::press(QDialogButtonBox::Ok)};
         for (int c = 1; c <= 14; ++c)
             for (int r = 1; r <= 12; ++r)
                 if (!t.rt.Ending() && (t.state.CellWords[c][r] & 4u) && !t.state.Marked[c][r])
                     t.clickCell(CellIndex(c, r));
     },
     QStringLiteral("Endlich!"), QStringLiteral("Gratuliere")},
};

}  // namespace

// A desktop centres the title between the window icon and the title-bar
// buttons and cuts what does not fit there, and so does Qt's own title bar
// on Wayland: every box leaves room for both.
TEST_P(BoxWidthTest, IsWideEnoughForItsTitle)
{
    const BoxCase& c = GetParam();
    c.show(*this);
    auto box = std::find_if(driver.seen.begin(), driver.seen.end(), [&](const SeenBox& b) {
        return b.title == c.title && b.text.startsWith(c.textStart);
    });
    ASSERT_NE(box, driver.seen.end()) << "no box \"" << c.title.toStdString() << "\" came up";
    std::printf("%-14s %-26s width %3d, a desktop's title bar needs %3d, Qt's on Wayland %3d\n", c.name,
                qPrintable(c.title), box->width, desktopNeeds(c.title), bradientNeeds(c.title));
    EXPECT_GE(box->width, desktopNeeds(c.title)) << c.title.toStdString();
    const Bradient::Title shown = Bradient::place(box->width, c.title);
    EXPECT_TRUE(shown.whole()) << c.title.toStdString() << ": from " << shown.left << " to " << shown.right
                               << ", shown from " << shown.clipLeft << " to " << shown.clipRight;
}

INSTANTIATE_TEST_SUITE_P(Boxes, BoxWidthTest, ::testing::ValuesIn(kBoxes),
                         [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

namespace {

// Each kind of box the runtime makes, with a short text under the title, as
// the desktop's font makes it: Qt's own when no desktop is set, GNOME's size
// when XDG_CURRENT_DESKTOP=GNOME has Qt take GNOME's settings.  A short
// title gets the least room from the box's own contents.
enum class Kind { Ok, RetryCancel, Input };
struct TitleCase {
    const char* name;
    Kind kind;
    double points;  // the desktop font's size
    const char* title;
};
void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.name; }

std::vector<TitleCase> titleCases()
{
    const std::pair<const char*, const char*> titles[] = {
        {"short", "Endlich!"},
        {"prompt", "Zeilenanzahl"},
        {"giveup", "Na ja, macht ja nix!"},
        {"error", "Schwerer Ausnahmefehler !"},
        {"long", "Ein Titel, viel länger als der Text darunter"},
    };
    const std::pair<const char*, double> desktops[] = {{"qt", 9}, {"gnome", 11}};
    const std::pair<const char*, Kind> kinds[] = {{"ok", Kind::Ok}, {"retry", Kind::RetryCancel}, {"input", Kind::Input}};
    static std::vector<std::string> names;
    std::vector<TitleCase> cases;
    names.reserve(std::size(titles) * std::size(desktops) * std::size(kinds));
    for (const auto& [desktop, points] : desktops)
        for (const auto& [kindName, kind] : kinds)
            for (const auto& [titleName, title] : titles) {
                names.push_back(std::string(desktop) + "_" + kindName + "_" + titleName);
                cases.push_back({names.back().c_str(), kind, points, title});
            }
    return cases;
}

class TitleRoomTest : public ::testing::TestWithParam<TitleCase> {
protected:
    QFont m_saved = QApplication::font();
    void SetUp() override
    {
        QFont desktop(QStringLiteral("DejaVu Sans"));
        desktop.setPointSizeF(GetParam().points);
        QApplication::setFont(desktop);
    }
    void TearDown() override { QApplication::setFont(m_saved); }
};

}  // namespace

TEST_P(TitleRoomTest, TheTitleShowsWholeInEitherTitleBarOfAFixedSizeBox)
{
    const TitleCase& c = GetParam();
    const QString title = QString::fromUtf8(c.title);
    QtRuntime rt;
    DialogDriver driver;
    // Its size is fixed and it asks for no maximise button, where a window
    // manager heeds that.
    QSize least, greatest;
    Qt::WindowFlags flags;
    const auto look = [&](DialogDriver::Step answer) -> DialogDriver::Step {
        return [&, answer](QWidget* w) {
            least = w->minimumSize();
            greatest = w->maximumSize();
            flags = w->windowFlags();
            answer(w);
        };
    };
    switch (c.kind) {
    case Kind::Ok:
        driver.steps = {look(DialogDriver::press(QDialogButtonBox::Ok))};
        rt.MsgBox(u"Kurz.", Box::OkOnly, title.toStdU16String());
        break;
    case Kind::RetryCancel:
        driver.steps = {look(DialogDriver::escape())};
        rt.MsgBox(u"Kurz.", Box::RetryCancel + Box::Exclamation, title.toStdU16String());
        break;
    case Kind::Input:
        driver.steps = {look(DialogDriver::press(QDialogButtonBox::Ok))};
        rt.InputBox(u"Kurz.", title.toStdU16String(), u"1");
        break;
    }
    ASSERT_EQ(driver.seen.size(), 1u);
    EXPECT_EQ(least, greatest) << "a size of its own";
    EXPECT_FALSE(flags & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    ASSERT_TRUE(driver.unexpected.isEmpty());
    const int width = driver.seen[0].width;
    std::printf("%-22s width %3d, a desktop's title bar needs %3d, Qt's on Wayland %3d\n", c.name, width,
                desktopNeeds(title), bradientNeeds(title));
    EXPECT_GE(width, desktopNeeds(title));
    const Bradient::Title shown = Bradient::place(width, title);
    EXPECT_TRUE(shown.whole()) << "from " << shown.left << " to " << shown.right << ", shown from " << shown.clipLeft
                               << " to " << shown.clipRight;
}

INSTANTIATE_TEST_SUITE_P(KindsAndTitles, TitleRoomTest, ::testing::ValuesIn(titleCases()),
                         [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });
