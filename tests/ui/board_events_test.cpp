// What a screen reader is told while the game is played: the events the
// window sends through QAccessible, caught in the process.
#include "window_fixture.h"

#include <QAccessible>

#include <functional>
#include <string>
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
            << "Qt's accessibility is off: run this suite through tests/ui/a11y_session.sh";
        g_heard = &heard;
        QAccessible::installUpdateHandler(hear);
    }

    void TearDown() override
    {
        QAccessible::installUpdateHandler(nullptr);
        g_heard = nullptr;
        WindowTest::TearDown();
    }

    void showPuzzle()
    {
        setWords({"HAUS", "MAUS", "MOND"});
        rt.inputAnswers = {u"14", u"12"};
        clickButton(form->bVerstecken());
        ASSERT_TRUE(state.GenOK);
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
    showPuzzle();
    heard.clear();
    press(Qt::Key_F6);
    press(Qt::Key_Right);
    press(Qt::Key_Down);
    press(Qt::Key_Left);
    press(Qt::Key_Left);  // at the edge: no move, nothing to say
    press(Qt::Key_End, Qt::ControlModifier);
    const std::vector<std::string> expected = {cellName(state, 1, 1), cellName(state, 2, 1), cellName(state, 2, 2),
                                               cellName(state, 1, 2), cellName(state, 14, 12)};
    EXPECT_EQ(focusedCells(), expected);
    for (const Heard& h : heard)
        if (h.type == QAccessible::Focus && h.object == nullptr) EXPECT_TRUE(h.focused) << h.name.toStdString();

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
    showPuzzle();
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
    showPuzzle();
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
    heard.clear();
    showPuzzle();
    int resets = 0;
    for (const Heard& h : heard)
        resets += h.type == QAccessible::TableModelChanged && h.object == form->board() &&
                  h.modelChange == QAccessibleTableModelChangeEvent::ModelReset;
    EXPECT_EQ(resets, 1);
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(form->board());
    EXPECT_EQ(board->tableInterface()->columnCount(), 14);
    EXPECT_EQ(board->tableInterface()->rowCount(), 12);

    // A second puzzle of another shape: read anew, with the new shape.
    heard.clear();
    rt.inputAnswers = {u"8", u"7"};
    clickButton(form->bVerstecken());
    ASSERT_TRUE(state.GenOK);
    resets = 0;
    for (const Heard& h : heard) resets += h.type == QAccessible::TableModelChanged;
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(board->tableInterface()->columnCount(), 8);
    EXPECT_EQ(board->tableInterface()->rowCount(), 7);
}
