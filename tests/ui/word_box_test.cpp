// The word boxes overlap as the layout has them: each covers the bottom of
// the one above.  The box with the focus must show whole all the same.
#include "window_fixture.h"

#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>

#include <memory>
#include <vector>

namespace {

// Names a control of the window by what it shows, so that two windows'
// stackings can be compared.
QString nameOf(QWidget* w)
{
    if (!w->accessibleName().isEmpty()) return w->accessibleName();
    if (auto* label = qobject_cast<QLabel*>(w)) return QStringLiteral("label ") + label->text();
    if (auto* button = qobject_cast<QPushButton*>(w)) return button->text();
    return QString::fromLatin1(w->metaObject()->className());
}

// The window's controls from the bottom of the stack to the top.
QStringList stacking(const QWidget& window)
{
    QStringList names;
    for (QObject* child : window.children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) names << nameOf(w);
    return names;
}

class WordBoxStackingTest : public WindowTest {
protected:
    // The stacking the layout makes, from a window that never had the focus.
    QStringList layoutStacking()
    {
        GameState otherState;
        FakeRuntime otherRt;
        Form1 untouched(otherState, otherRt);
        return stacking(untouched);
    }

};

}  // namespace

// The box with the focus owns the strips it shares with both neighbours;
// every other strip belongs to the lower box, as the layout has it.  The
// order of the window's controls, which a screen reader walks, never changes.
TEST_F(WordBoxStackingTest, TheFocusedBoxIsInFrontAndTheWindowsOrderNeverChanges)
{
    const QStringList layout = layoutStacking();
    ASSERT_EQ(stacking(*form), layout);
    // The middle of the strip where box k covers box k - 1.
    const auto strip = [&](int k) {
        const QRect shared = form->wo(k)->geometry() & form->wo(k - 1)->geometry();
        EXPECT_FALSE(shared.isEmpty()) << "the layout lets boxes " << k - 1 << " and " << k << " overlap";
        return shared.center();
    };

    // Each step moves the focus; then box `front` (0: none) is in front.
    const struct {
        const char* step;
        std::function<void(Form1&)> move;
        int front;
    } steps[] = {
        {"click into box 5",
         [](Form1& f) { QTest::mouseClick(f.wo(5), Qt::LeftButton, {}, QPoint(20, 8)); }, 5},
        {"Tab to box 6", [](Form1& f) { QTest::keyClick(f.wo(5), Qt::Key_Tab); }, 6},
        {"Shift+Tab back to box 5", [](Form1& f) { QTest::keyClick(f.wo(6), Qt::Key_Backtab); }, 5},
        {"the program focuses box 20", [](Form1& f) { f.wo(20)->setFocus(Qt::OtherFocusReason); }, 20},
        {"Tab to the first button", [](Form1& f) { QTest::keyClick(f.wo(20), Qt::Key_Tab); }, 0},
        {"click into box 1", [](Form1& f) { QTest::mouseClick(f.wo(1), Qt::LeftButton, {}, QPoint(20, 8)); }, 1},
        {"the board takes the focus", [](Form1& f) { f.board()->setFocus(Qt::OtherFocusReason); }, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.move(*form);
        if (s.front) {
            ASSERT_TRUE(form->wo(s.front)->hasFocus());
        }
        for (int k = 2; k <= 20; ++k) {
            QWidget* owner = form->wo(k - 1 == s.front ? k - 1 : k);
            EXPECT_EQ(form->childAt(strip(k)), owner) << "the strip of boxes " << k - 1 << " and " << k;
        }
        EXPECT_EQ(stacking(*form), layout);
    }
}

// What the player sees: the window's pixels where box 5 is are the box's own
// picture, its bottom rows too, where the box below would cover the tails of
// g, y and p (the test's font ends them a row above; a font with a taller
// line, as some desktops have, draws them into those rows).
TEST_F(WordBoxStackingTest, TheFocusedBoxShowsWholeInTheWindow)
{
    typeInto(5, QStringLiteral("gypsy"));
    typeInto(6, QStringLiteral("Wagen"));
    WordBox* box = form->wo(5);
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(box->hasFocus());
    box->deselect();
    const QRect place = box->geometry();
    ASSERT_TRUE(place.intersects(form->wo(6)->geometry())) << "the layout lets the boxes overlap";

    const QImage own = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown = form->grab(place).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(own.size(), shown.size());
    // A few columns off each side: a style may round the frame's corners, and
    // what shows through them is not the box's.
    const int side = 3 * own.devicePixelRatio();
    for (int y = 0; y < own.height(); ++y)
        for (int x = side; x < own.width() - side; ++x)
            ASSERT_EQ(own.pixel(x, y), shown.pixel(x, y)) << "at (" << x << ", " << y << ") of " << own.height();
}

// Records why a widget lost the focus, each time.
class FocusOutReasons : public QObject {
public:
    std::vector<Qt::FocusReason> reasons;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) reasons.push_back(static_cast<QFocusEvent*>(event)->reason());
        return false;
    }
};

// A box over the window, or the box's own context menu, takes the keyboard
// but leaves the window's focus where it was: the word being typed stays in
// front meanwhile, descenders and all, and not only once the focus is back.
TEST_F(WordBoxStackingTest, TheFocusedBoxStaysInFrontWhileAMessageBoxOrItsMenuIsOpen)
{
    WordBox* box = form->wo(5);
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(box->hasFocus());
    // The middle of the strip where box 6 covers the bottom of box 5.
    const QPoint strip = (form->wo(6)->geometry() & box->geometry()).center();
    ASSERT_EQ(form->childAt(strip), box);
    FocusOutReasons lost;
    box->installEventFilter(&lost);

    {
        std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
        menu->popup(box->mapToGlobal(QPoint(20, 8)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu.get(); }, 5000));
        EXPECT_EQ(lost.reasons, std::vector{Qt::PopupFocusReason}) << "the menu took the keyboard";
        EXPECT_EQ(form->childAt(strip), box) << "while the box's context menu is open";
        menu->close();
    }
    ASSERT_EQ(form->childAt(strip), box);

    lost.reasons.clear();
    QMessageBox message(QMessageBox::Warning, QStringLiteral("Schwerer Ausnahmefehler !"), QStringLiteral("x"),
                        QMessageBox::Ok, form.get());
    message.show();
    message.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&message));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lost.reasons.empty(); }, 5000)) << "the box never lost the keyboard";
    EXPECT_EQ(lost.reasons, std::vector{Qt::ActiveWindowFocusReason}) << "the message box took the keyboard";
    EXPECT_EQ(form->focusWidget(), box) << "the window's focus stays on the box";
    EXPECT_EQ(form->childAt(strip), box) << "while a message box is over the window";
}
