// What a screen reader is told while the game is played: the events the
// window sends through QAccessible, caught in the process.
#include "window_fixture.h"

#include <QAccessible>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Heard {
    QAccessible::Event type;
    QObject* object;       // the widget, for events about a widget
    QString name;          // the accessible name of what the event is about
    bool focused = false;  // its state when the event was sent
    bool checked = false;
    bool checkedChanged = false;  // a state change of the checked state
    QAccessibleTableModelChangeEvent::ModelChangeType modelChange{};
};

std::vector<Heard>* g_heard = nullptr;

void hear(QAccessibleEvent* event)
{
    if (!g_heard) return;
    Heard h{event->type(), event->object(), {}};
    if (QAccessibleInterface* iface = event->accessibleInterface()) {
        h.name = iface->text(QAccessible::Name);
        h.focused = iface->state().focused;
        h.checked = iface->state().checked;
    }
    if (event->type() == QAccessible::StateChanged)
        h.checkedChanged = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().checked;
    if (event->type() == QAccessible::TableModelChanged)
        h.modelChange = static_cast<QAccessibleTableModelChangeEvent*>(event)->modelChangeType();
    g_heard->push_back(h);
}

std::string cellName(const GameState& s, int column, int row)
{
    return QStringLiteral("%1, Spalte %2, Zeile %3")
        .arg(QChar(s.Letters[column][row]))
        .arg(column)
        .arg(row)
        .toStdString();
}

}  // namespace

class BoardEventsTest : public WindowTest {
protected:
    std::vector<Heard> heard;

    void SetUp() override
    {
        WindowTest::SetUp();
        // Qt sends events only while a screen reader listens, which it
        // learns from the accessibility bus (see a11y_session.sh).  Here the
        // events are caught before they reach the bus.
        ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000))
            << "Qt's accessibility is off: run this suite through tests/support/a11y_session.sh";
        g_heard = &heard;
        QAccessible::installUpdateHandler(hear);
    }

    void TearDown() override
    {
        QAccessible::installUpdateHandler(nullptr);
        g_heard = nullptr;
        WindowTest::TearDown();
    }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(form->focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }

    // The names of the cells that were given the focus, in order.
    std::vector<std::string> focusedCells() const
    {
        std::vector<std::string> names;
        for (const Heard& h : heard)
            if (h.type == QAccessible::Focus && h.object == nullptr) names.push_back(h.name.toStdString());
        return names;
    }

    std::vector<const Heard*> checkedChanges() const
    {
        std::vector<const Heard*> changes;
        for (const Heard& h : heard)
            if (h.type == QAccessible::StateChanged && h.checkedChanged) changes.push_back(&h);
        return changes;
    }
};

TEST_F(BoardEventsTest, TheCursorCellIsTheFocusWhileTheBoardHasIt)
{
    showSmallPuzzle();
    heard.clear();
    press(Qt::Key_F6);
    QCoreApplication::processEvents();
    // The board's own focus comes first, the cursor cell's last: a screen
    // reader speaks the focus it heard last.
    const auto lastFocus = [&] {
        for (auto it = heard.rbegin(); it != heard.rend(); ++it)
            if (it->type == QAccessible::Focus) return it->name.toStdString();
        return std::string("<none>");
    };
    EXPECT_EQ(lastFocus(), cellName(state, 1, 1));
    press(Qt::Key_Right);
    press(Qt::Key_Down);
    press(Qt::Key_Left);
    press(Qt::Key_Left);  // at the edge: no move, nothing to say
    press(Qt::Key_End, Qt::ControlModifier);
    const std::vector<std::string> expected = {cellName(state, 1, 1), cellName(state, 2, 1), cellName(state, 2, 2),
                                               cellName(state, 1, 2), cellName(state, 14, 12)};
    EXPECT_EQ(focusedCells(), expected);
    EXPECT_EQ(lastFocus(), cellName(state, 14, 12));
    for (const Heard& h : heard) {
        if (h.type == QAccessible::Focus && h.object == nullptr) {
            EXPECT_TRUE(h.focused) << h.name.toStdString();
        }
    }

    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(form->board());
    ASSERT_NE(board->focusChild(), nullptr);
    EXPECT_EQ(board->focusChild()->text(QAccessible::Name).toStdString(), cellName(state, 14, 12));
    EXPECT_TRUE(board->state().focusable);

    // Back out: the cell is no longer focused, and moves elsewhere say nothing.
    heard.clear();
    press(Qt::Key_F6);
    EXPECT_TRUE(focusedCells().empty());
    EXPECT_EQ(board->focusChild(), nullptr);
    EXPECT_FALSE(board->tableInterface()->cellAt(11, 13)->state().focused);
    press(Qt::Key_Down);
    EXPECT_TRUE(focusedCells().empty());
}

TEST_F(BoardEventsTest, EveryMarkingSaysTheCellsCheckedStateChanged)
{
    showSmallPuzzle();
    int filler = 0;
    for (int c = 2; c <= 14 && !filler; ++c)
        for (int r = 2; r <= 12 && !filler; ++r)
            if (state.CellWords[c][r] == 0) filler = CellIndex(c, r);
    ASSERT_NE(filler, 0);
    const std::string fillerName = cellName(state, CellColumn(filler), CellRow(filler));
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(form->board());
    QAccessibleInterface* cell22 = table->tableInterface()->cellAt(1, 1);
    const std::string name22 = cellName(state, 2, 2);
    const bool green22 = form->cellBack(CellIndex(2, 2)) == kGreen;

    const struct {
        const char* how;
        std::function<void()> act;
        std::string name;
        bool checked;
    } markings[] = {
        {"a click marks", [&] { clickCell(filler); }, fillerName, true},
        {"a click unmarks", [&] { clickCell(filler); }, fillerName, false},
        {"Space",
         [&] {
             press(Qt::Key_F6);
             press(Qt::Key_Down);
             press(Qt::Key_Right);
             press(Qt::Key_Space);
             press(Qt::Key_F6);
         },
         name22, !green22},
        {"the toggle action",
         [&] { cell22->actionInterface()->doAction(QAccessibleActionInterface::toggleAction()); }, name22, green22},
    };
    for (const auto& m : markings) {
        SCOPED_TRACE(m.how);
        heard.clear();
        m.act();
        const auto changes = checkedChanges();
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0]->name.toStdString(), m.name);
        EXPECT_EQ(changes[0]->checked, m.checked);
    }
}

TEST_F(BoardEventsTest, AFoundWordsBoxSaysSo)
{
    showSmallPuzzle();
    heard.clear();
    for (int c = 1; c <= 14; ++c)
        for (int r = 1; r <= 12; ++r)
            if ((state.CellWords[c][r] & (1u << 2)) && !state.Marked[c][r]) clickCell(CellIndex(c, r));
    ASSERT_EQ(form->wordBack(2), kGreen);
    bool told = false;
    for (const Heard& h : heard)
        told |= h.type == QAccessible::DescriptionChanged && h.object == form->wo(2);
    EXPECT_TRUE(told);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form->wo(2))->text(QAccessible::Description),
              QStringLiteral("gefunden"));
}

TEST_F(BoardEventsTest, ANewPuzzleMakesTheBoardReadAnew)
{
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(form->board());
    // The board starts with all 32 x 32 cells shown.
    const struct {
        const char16_t* columns;
        const char16_t* rows;
        int left, joined;  // cells that leave the table, and that join it
    } puzzles[] = {{u"14", u"12", 32 * 32 - 14 * 12, 0},
                   {u"14", u"12", 0, 0},
                   {u"8", u"7", 14 * 12 - 8 * 7, 0},
                   {u"10", u"9", 0, 10 * 9 - 8 * 7},
                   {u"12", u"5", 10 * 4, 2 * 5}};
    setWords({"HAUS", "MAUS", "MOND"});
    for (const auto& p : puzzles) {
        heard.clear();
        rt.inputAnswers = {p.columns, p.rows};
        clickButton(form->bVerstecken());
        ASSERT_TRUE(state.GenOK);
        const int columns = static_cast<int>(state.Columns), rows = static_cast<int>(state.Rows);
        SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));

        int resets = 0, left = 0, joined = 0;
        std::set<std::string> renamed;
        for (const Heard& h : heard) {
            resets += h.type == QAccessible::TableModelChanged && h.object == form->board() &&
                      h.modelChange == QAccessibleTableModelChangeEvent::ModelReset;
            left += h.type == QAccessible::ObjectDestroyed && h.object == nullptr;
            joined += h.type == QAccessible::ObjectCreated && h.object == nullptr;
            if (h.type == QAccessible::NameChanged && h.object == nullptr) renamed.insert(h.name.toStdString());
        }
        EXPECT_EQ(resets, 1);
        EXPECT_EQ(left, p.left) << "cells no longer shown leave the table";
        EXPECT_EQ(joined, p.joined) << "cells newly shown join it";
        // Every shown cell says its name changed, with its new letter.
        EXPECT_EQ(renamed.size(), static_cast<size_t>(columns * rows));
        EXPECT_TRUE(renamed.count(cellName(state, 1, 1)));
        EXPECT_TRUE(renamed.count(cellName(state, columns, rows)));
        EXPECT_EQ(board->tableInterface()->columnCount(), columns);
        EXPECT_EQ(board->tableInterface()->rowCount(), rows);
    }
}

// A new puzzle puts the cursor back on the first cell.  A screen reader hears
// that cell as the focus while the board has the keyboard focus, and not a
// word of it while the keyboard is in a word box.
TEST_F(BoardEventsTest, ANewPuzzleFocusesItsFirstCellOnlyWhileTheBoardHasTheFocus)
{
    showSmallPuzzle();
    const struct {
        const char* where;
        bool onBoard;
    } cases[] = {{"the keyboard in a word box", false}, {"the keyboard on the board", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        rt.inputAnswers = {u"10", u"9"};
        bool placed = false;
        rt.onDoEvents = [&](long long) {
            if (std::exchange(placed, true)) return;
            form->focusWord(3);
            if (c.onBoard) press(Qt::Key_F6);
            QCoreApplication::processEvents();
            heard.clear();
        };
        clickButton(form->bVerstecken());
        ASSERT_TRUE(state.GenOK);
        QCoreApplication::processEvents();

        if (!c.onBoard) {
            EXPECT_EQ(focusedCells(), std::vector<std::string>{});
            continue;
        }
        EXPECT_EQ(focusedCells(), std::vector<std::string>{cellName(state, 1, 1)});
        for (const Heard& h : heard) {
            if (h.type == QAccessible::Focus && h.object == nullptr) {
                EXPECT_TRUE(h.focused);
            }
        }
    }
}
