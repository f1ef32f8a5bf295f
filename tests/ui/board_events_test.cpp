// What a screen reader is told while the game is played: the events the
// window sends through QAccessible, caught in the process.
#include "window_fixture.h"

#include <QAccessible>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Heard {
    QAccessible::Event type;
    QObject* object;       // the widget, for events about a widget
    QString name;          // the accessible name of what the event is about
    QString place;         // a table cell's column and row, ", Spalte 3, Zeile 5"
    QAccessible::Role role{};
    bool focused = false;  // its state when the event was sent
    bool checked = false;
    bool checkedChanged = false;  // a state change of the checked state
    QAccessibleTableModelChangeEvent::ModelChangeType modelChange{};
    QAccessible::Id source = 0;  // what the event is about, to be read again later
};

std::vector<Heard>* g_heard = nullptr;

// How the board's news reaches a screen reader: as an announcement where Qt
// passes them on (6.8 and later), before that as its notice showing again.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
constexpr QAccessible::Event kNews = QAccessible::Announcement;
#else
constexpr QAccessible::Event kNews = QAccessible::ObjectShow;
#endif
// Built with Qt 6.8, for Orca 48, a letter's jump gives its cell the focus
// at once, before its news; before, only once a pair can no longer come.
constexpr bool kJumpFocusFirst = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);

void hear(QAccessibleEvent* event)
{
    if (!g_heard) return;
    Heard h{event->type(), event->object(), {}, {}};
    if (QAccessibleInterface* iface = event->accessibleInterface()) {
        h.name = iface->text(QAccessible::Name);
        h.role = iface->role();
        h.focused = iface->state().focused;
        h.checked = iface->state().checked;
        h.source = QAccessible::uniqueId(iface);
        if (QAccessibleTableCellInterface* cell = iface->tableCellInterface())
            h.place = QStringLiteral(", Spalte %1, Zeile %2").arg(cell->columnIndex() + 1).arg(cell->rowIndex() + 1);
    }
    if (event->type() == QAccessible::StateChanged)
        h.checkedChanged = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().checked;
    if (event->type() == QAccessible::TableModelChanged)
        h.modelChange = static_cast<QAccessibleTableModelChangeEvent*>(event)->modelChangeType();
    g_heard->push_back(h);
}

// A cell as a screen reader takes it: its name, the letter, and its place
// in the table.
std::string described(QAccessibleInterface* cell)
{
    QString text = cell->text(QAccessible::Name);
    if (QAccessibleTableCellInterface* place = cell->tableCellInterface())
        text += QStringLiteral(", Spalte %1, Zeile %2").arg(place->columnIndex() + 1).arg(place->rowIndex() + 1);
    return text.toStdString();
}

// What described() gives for the cell at column, row of the puzzle.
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

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, quint64 after = 1000)
    {
        pressKey(key, modifiers, after);
    }

    // The cells that were given the focus, in order: each one's name (its
    // letter) and its place in the table, "Q, Spalte 3, Zeile 2".
    std::vector<std::string> focusedCells() const
    {
        std::vector<std::string> names;
        for (const Heard& h : heard)
            if (h.type == QAccessible::Focus && h.object == nullptr) names.push_back((h.name + h.place).toStdString());
        return names;
    }

    // What the board's notification told, in order.
    std::vector<std::string> notices() const
    {
        std::vector<std::string> told;
        for (const Heard& h : heard)
            if (h.type == kNews && h.role == QAccessible::Notification)
                told.push_back(h.name.toStdString());
        return told;
    }

    // What each news says when a screen reader gets round to reading it
    // only now, in order: a screen reader reads the notice's name when it
    // takes up the event, which may be after later news.
    std::vector<std::string> noticesReadLate() const
    {
        std::vector<std::string> read;
        for (const Heard& h : heard)
            if (h.type == kNews && h.role == QAccessible::Notification)
                if (QAccessibleInterface* notice = QAccessible::accessibleInterface(h.source))
                    read.push_back(notice->text(QAccessible::Name).toStdString());
        return read;
    }

    // A letter's jump gives its cell the focus only once a pair's second
    // letter can no longer come: the desktop's type-ahead interval later.
    static void waitOutPair() { QTest::qWait(QApplication::keyboardInputInterval() + 100); }

    // F6 onto the board, whose cursor starts at the top left, these moves,
    // and nothing heard so far.
    void focusBoardAfter(const std::vector<int>& moves)
    {
        form->focusWord(1);
        press(Qt::Key_F6);
        for (int move : moves) press(move);
        QCoreApplication::processEvents();
        heard.clear();
    }

    // The news and the focus, in the order a screen reader heard them.
    std::vector<std::string> newsAndFocus() const
    {
        std::vector<std::string> told;
        for (const Heard& h : heard) {
            if (h.type == kNews && h.role == QAccessible::Notification)
                told.push_back("news: " + h.name.toStdString());
            if (h.type == QAccessible::Focus && h.object == nullptr)
                told.push_back("focus: " + (h.name + h.place).toStdString());
        }
        return told;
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
            if (it->type == QAccessible::Focus) return (it->name + it->place).toStdString();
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
    EXPECT_EQ(described(board->focusChild()), cellName(state, 14, 12));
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
         [&] {
             // It clicks once the call has returned; what the click
             // changed is told after that.
             cell22->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
             EXPECT_EQ(form->cellBack(CellIndex(2, 2)) == kGreen, !green22);
             QCoreApplication::processEvents();
             EXPECT_EQ(form->cellBack(CellIndex(2, 2)) == kGreen, green22);
         },
         name22, green22},
    };
    for (const auto& m : markings) {
        SCOPED_TRACE(m.how);
        heard.clear();
        m.act();
        QCoreApplication::processEvents();
        const auto changes = checkedChanges();
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ((changes[0]->name + changes[0]->place).toStdString(), m.name);
        EXPECT_EQ(changes[0]->checked, m.checked);
    }
}

// Orca 48 says nothing of a Qt table cell's checked state, so where Qt 6.8
// carries the news, Space on the cursor cell tells the state itself, in the
// words Orca 43 says for it; a click, which leaves the keyboard where it
// is, tells nothing.
TEST_F(BoardEventsTest, SpaceTellsTheNewStateWhereOrcaWouldNot)
{
    showSmallPuzzle();
    press(Qt::Key_F6);
    press(Qt::Key_Down);
    QCoreApplication::processEvents();
    heard.clear();
    press(Qt::Key_Space);
    QCoreApplication::processEvents();
    press(Qt::Key_Space);
    QCoreApplication::processEvents();
    clickCell(CellIndex(1, 3));
    QCoreApplication::processEvents();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    EXPECT_EQ(notices(), (std::vector<std::string>{"ausgewählt", "nicht ausgewählt"}));
#else
    EXPECT_EQ(notices(), std::vector<std::string>{});
#endif
    EXPECT_EQ(checkedChanges().size(), 3u);
}

// Orca speaks a cell's new checked state only when the cell's action is
// named "toggle", and reads every cell so named as a check box besides: so
// the name is the marked cell's until the cursor moves, and no other's.
TEST_F(BoardEventsTest, OnlyTheCellJustMarkedNamesItsActionToggle)
{
    showSmallPuzzle();
    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(form->board())->tableInterface();
    const auto actionOf = [&](int column, int row) {
        return table->cellAt(row - 1, column - 1)->actionInterface()->actionNames().value(0);
    };
    const QString qtName = QAccessibleActionInterface::toggleAction();
    ASSERT_NE(qtName, QStringLiteral("toggle"));
    EXPECT_EQ(actionOf(1, 2), qtName);

    press(Qt::Key_F6);
    press(Qt::Key_Down);
    press(Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(actionOf(1, 2), QStringLiteral("toggle"));
    EXPECT_EQ(actionOf(1, 1), qtName);
    EXPECT_EQ(actionOf(1, 3), qtName);
    // Either name clicks the cell.
    table->cellAt(1, 0)->actionInterface()->doAction(QStringLiteral("toggle"));
    QCoreApplication::processEvents();  // the click
    QCoreApplication::processEvents();  // what it changed
    EXPECT_EQ(checkedChanges().size(), 2u);

    press(Qt::Key_Right);
    EXPECT_EQ(actionOf(1, 2), qtName);
    EXPECT_EQ(actionOf(2, 2), qtName);
}

TEST_F(BoardEventsTest, AFoundWordsBoxSaysSo)
{
    showSmallPuzzle();
    heard.clear();
    for (int c = 1; c <= 14; ++c)
        for (int r = 1; r <= 12; ++r)
            if ((state.CellWords[c][r] & (1u << 2)) && !state.Marked[c][r]) clickCell(CellIndex(c, r));
    ASSERT_EQ(form->wordBack(2), kGreen);
    QCoreApplication::processEvents();
    bool told = false;
    for (const Heard& h : heard) told |= h.type == QAccessible::DescriptionChanged && h.object == form->wo(2);
    EXPECT_TRUE(told);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form->wo(2))->text(QAccessible::Description),
              QStringLiteral("gefunden"));
    // Orca does not speak a change on a box without the focus; a
    // notification it speaks wherever the player is, with the words left.
    EXPECT_EQ(notices(), std::vector<std::string>{"MAUS gefunden, noch MOND"});

    // The notice is in the board's last child, its status line, until the
    // next puzzle, which finds its first word without a notice.
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(form->board());
    QAccessibleInterface* last = board->child(board->childCount() - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->role(), QAccessible::StatusBar);
    EXPECT_EQ(board->indexOfChild(last), board->childCount() - 1);
    ASSERT_NE(last->child(0), nullptr);
    EXPECT_EQ(last->child(0)->role(), QAccessible::Notification);
    heard.clear();
    rt.inputAnswers = {u"14", u"12"};
    clickButton(form->bVerstecken());
    QCoreApplication::processEvents();
    EXPECT_EQ(board->childCount(), 14 * 12);
    for (const Heard& h : heard) EXPECT_NE(h.role, QAccessible::Notification);
}

TEST_F(BoardEventsTest, ANewPuzzleReachesAScreenReaderInAFewEvents)
{
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(form->board());
    QAccessibleTableInterface* table = board->tableInterface();
    // The board starts with all 32 x 32 cells shown; the sizes shrink, stay,
    // shrink and grow in both directions.
    const struct {
        const char16_t* columns;
        const char16_t* rows;
    } puzzles[] = {{u"14", u"12"}, {u"14", u"12"}, {u"8", u"7"}, {u"10", u"9"}, {u"12", u"5"}};
    setWords({"HAUS", "MAUS", "MOND"});
    // Every cell of the board read once, as a screen reader keeps them.
    QAccessible::Id oldCorner = QAccessible::uniqueId(table->cellAt(0, 0));
    for (const auto& p : puzzles) {
        heard.clear();
        rt.inputAnswers = {p.columns, p.rows};
        clickButton(form->bVerstecken());
        QCoreApplication::processEvents();
        ASSERT_TRUE(state.GenOK);
        const int columns = static_cast<int>(state.Columns), rows = static_cast<int>(state.Rows);
        SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));

        // What the command sent, by type: the button's focus and its state,
        // the reading of the list (one focus), the status line shown,
        // renamed and hidden, the boxes (found, and their words written
        // back) and the board's one reset; never one event per cell.  It
        // was over a thousand.
        std::map<int, int> byType;
        int resets = 0, aboutCells = 0;
        for (const Heard& h : heard) {
            ++byType[h.type];
            resets += h.type == QAccessible::TableModelChanged && h.object == form->board() &&
                      h.modelChange == QAccessibleTableModelChangeEvent::ModelReset;
            aboutCells += h.role == QAccessible::Cell;
        }
        std::string counts;
        for (const auto& [type, count] : byType) counts += " " + std::to_string(type) + ":" + std::to_string(count);
        EXPECT_LE(heard.size(), 20u) << "events by type (QAccessible::Event: count):" << counts;
        EXPECT_EQ(resets, 1);
        EXPECT_EQ(aboutCells, 0);

        // The cells are new objects that read the new letters; the old ones
        // are gone, so no client keeps an old name.
        EXPECT_EQ(QAccessible::accessibleInterface(oldCorner), nullptr);
        oldCorner = QAccessible::uniqueId(table->cellAt(0, 0));
        EXPECT_EQ(table->columnCount(), columns);
        EXPECT_EQ(table->rowCount(), rows);
        EXPECT_EQ(board->childCount(), columns * rows);
        for (int column = 1; column <= columns; ++column)
            for (int row = 1; row <= rows; ++row) {
                QAccessibleInterface* cell = table->cellAt(row - 1, column - 1);
                ASSERT_NE(cell, nullptr);
                ASSERT_EQ(described(cell), cellName(state, column, row));
                ASSERT_EQ(cell->state().checked, state.Marked[column][row] != 0);
            }
        EXPECT_EQ(described(board->child(columns * rows - 1)), cellName(state, columns, rows));
    }
}

// While the command reads the list it gives each word box the focus in
// turn; a screen reader hears only the box where the focus stays.
TEST_F(BoardEventsTest, ReadingTheListIsHeardAsTheFocusItEndsOn)
{
    setWords({"HAUS", "MAUS", "MOND"});
    std::vector<QWidget*> focused;  // every box that took the focus, as it happened
    QObject::connect(qApp, &QApplication::focusChanged, form.get(),
                     [&](QWidget*, QWidget* now) {
                         if (now && now->inherits("QLineEdit")) focused.push_back(now);
                     });
    heard.clear();
    rt.inputAnswers = {u"14", u"12"};
    clickButton(form->bVerstecken());
    QCoreApplication::processEvents();
    ASSERT_TRUE(state.GenOK);
    const std::vector<QWidget*> boxes = {form->wo(1), form->wo(2), form->wo(3), form->wo(4)};
    EXPECT_EQ(focused, boxes) << "the focus moves as it always did";

    std::vector<QObject*> heardFocus;
    int aboutBoxes = 0;
    for (const Heard& h : heard) {
        if (h.type == QAccessible::Focus && h.object && h.object->inherits("QLineEdit")) heardFocus.push_back(h.object);
        aboutBoxes += h.object && h.object->inherits("QLineEdit") &&
                      (h.type == QAccessible::TextCaretMoved || h.type == QAccessible::TextSelectionChanged);
    }
    EXPECT_EQ(heardFocus, std::vector<QObject*>{form->wo(4)});
    EXPECT_EQ(aboutBoxes, 0) << "nor the selections made while reading";

    // Afterwards the boxes are heard as before.
    heard.clear();
    form->wo(2)->setFocus();
    EXPECT_EQ(std::count_if(heard.begin(), heard.end(),
                            [&](const Heard& h) { return h.type == QAccessible::Focus && h.object == form->wo(2); }),
              1);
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

// What a blind player finds words with: Enter for the next letter in the
// three directions words run, 1, 2 and 3 for one direction as far as the
// longest word still to find reaches, and a letter that is not on the board.
// The small board comes after a bigger one, whose letters stay in the cells
// it hid: nothing may be read from there.  The board at its largest, 32 x 32,
// has letters up to its last column and row, which are no edge until the
// step beyond them.
TEST_F(BoardEventsTest, EnterTellsTheNextLettersAndTheNumberKeysOneDirection)
{
    const std::vector<std::string> bigger = {"ZZZZZZZZ", "ZZZZZZZZ", "ZZZZZZZZ", "ZZZZZZZZ", "ZZZZZZZZ"};
    const std::vector<std::string> grid = {"HAUSXY",
                                           "MHQBRK",
                                           "ONDHEL",
                                           "TIERHP"};
    // Column c of row r holds the letter c - 1 + 2 (r - 1) places after A,
    // counted round: row 1 reads ABC..Z ABCDEF, row 2 CDE..Z ABCDEFGH.
    std::vector<std::string> full(32, std::string(32, ' '));
    for (int r = 1; r <= 32; ++r)
        for (int c = 1; c <= 32; ++c) full[r - 1][c - 1] = static_cast<char>('A' + (c - 1 + 2 * (r - 1)) % 26);
    // Moves down a number of rows, after some first moves.
    const auto down = [](int rows, std::vector<int> first = {}) {
        first.insert(first.end(), static_cast<size_t>(rows), Qt::Key_Down);
        return first;
    };
    const struct {
        const char* what;
        std::vector<int> moves;  // from column 1, row 1
        int key;
        Qt::KeyboardModifiers modifiers;
        int lineLength;
        std::string told;
        bool onFullBoard = false;
    } cases[] = {
        {"Enter on the first cell", {}, Qt::Key_Return, {}, 4, "rechts A, unten M, schräg H, Spalte 1, Zeile 1"},
        {"Enter on a middle cell", {Qt::Key_Down, Qt::Key_Right}, Qt::Key_Return, {}, 4,
         "rechts Q, unten N, schräg D, Spalte 2, Zeile 2"},
        {"Enter at the right edge", {Qt::Key_End}, Qt::Key_Enter, Qt::KeypadModifier, 4,
         "rechts Rand, unten K, schräg Rand, Spalte 6, Zeile 1"},
        {"Enter at the bottom edge", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}, Qt::Key_Return, {}, 4,
         "rechts E, unten Rand, schräg Rand, Spalte 2, Zeile 4"},
        {"Enter in the corner", {Qt::Key_End, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, Qt::Key_Return, {}, 4,
         "rechts Rand, unten Rand, schräg Rand, Spalte 6, Zeile 4"},
        {"Enter with Shift", {Qt::Key_Right}, Qt::Key_Return, Qt::ShiftModifier, 4,
         "rechts U, unten H, schräg Q, Spalte 2, Zeile 1"},
        {"1: to the right, the cursor's letter counted", {}, Qt::Key_1, {}, 4, "rechts: A, U, S"},
        {"2: down", {}, Qt::Key_2, {}, 4, "unten: M, O, T"},
        {"3: across", {}, Qt::Key_3, {}, 4, "schräg: H, D, R"},
        {"3 on the keypad, cut by the bottom edge", {Qt::Key_Down, Qt::Key_Right}, Qt::Key_3, Qt::KeypadModifier, 5,
         "schräg: D, R"},
        {"1 with a longer word: the right edge cuts it", {Qt::Key_Right, Qt::Key_Right}, Qt::Key_1, {}, 20,
         "rechts: S, X, Y"},
        {"1 at the right edge", {Qt::Key_End}, Qt::Key_1, Qt::KeypadModifier, 4, "rechts: Rand"},
        {"2 at the bottom edge", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, Qt::Key_2, {}, 4, "unten: Rand"},
        {"after a jump by letter", {Qt::Key_Q}, Qt::Key_2, {}, 3, "unten: D, E"},
        {"32 x 32: Enter in the last column but one", {Qt::Key_End, Qt::Key_Left}, Qt::Key_Return, {}, 4,
         "rechts F, unten G, schräg H, Spalte 31, Zeile 1", true},
        {"32 x 32: Enter in the last row but one", down(30), Qt::Key_Return, {}, 4,
         "rechts J, unten K, schräg L, Spalte 1, Zeile 31", true},
        {"32 x 32: Enter in the corner", down(31, {Qt::Key_End}), Qt::Key_Return, {}, 4,
         "rechts Rand, unten Rand, schräg Rand, Spalte 32, Zeile 32", true},
        {"32 x 32: 1 up to the last column", {Qt::Key_End, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}, Qt::Key_1, {},
         20, "rechts: D, E, F", true},
        {"32 x 32: 2 down to the last row", down(28), Qt::Key_2, {}, 20, "unten: G, I, K", true},
        {"32 x 32: 3 into the corner", down(30, {Qt::Key_End, Qt::Key_Left}), Qt::Key_3, {}, 20, "schräg: P", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        showFixedGrid(bigger, 8);
        showFixedGrid(c.onFullBoard ? full : grid, c.lineLength);
        form->focusWord(1);
        press(Qt::Key_F6);
        for (int move : c.moves) press(move);
        waitOutPair();
        heard.clear();
        press(c.key, c.modifiers);
        EXPECT_EQ(notices(), std::vector<std::string>{c.told});
        // Asked again, it is told again: the same news is still news.  Held
        // down, it is told once: every repeat would start it over.
        heard.clear();
        press(c.key, c.modifiers);
        QKeyEvent held(QEvent::KeyPress, c.key, c.modifiers, QString(), true);
        QApplication::sendEvent(form->board(), &held);
        EXPECT_EQ(notices(), std::vector<std::string>{c.told});
        EXPECT_EQ(focusedCells(), std::vector<std::string>{}) << "the key does not move the cursor";
        press(Qt::Key_F6);
    }

    // With Ctrl, Alt or Meta the keys are somebody else's shortcuts.
    showFixedGrid(grid, 4);
    form->focusWord(1);
    press(Qt::Key_F6);
    QCoreApplication::processEvents();
    heard.clear();
    for (int key : {Qt::Key_Return, Qt::Key_1, Qt::Key_2, Qt::Key_3})
        for (Qt::KeyboardModifier modifier : {Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier}) {
            QKeyEvent event(QEvent::KeyPress, key, modifier);
            QApplication::sendEvent(form->board(), &event);
            EXPECT_FALSE(event.isAccepted()) << key << " with " << modifier;
        }
    EXPECT_EQ(notices(), std::vector<std::string>{});

    // A letter that is not on the board, and one that is only under the
    // cursor; a letter that is there moves the focus and tells what Enter
    // would.
    press(Qt::Key_Z);
    press(Qt::Key_Q);
    press(Qt::Key_Q, Qt::ShiftModifier);
    waitOutPair();
    EXPECT_EQ(notices(), (std::vector<std::string>{"Kein Z auf dem Feld", "rechts B, unten D, schräg H",
                                                   "Kein weiteres Q auf dem Feld"}));
    EXPECT_EQ(focusedCells(), std::vector<std::string>{"Q, Spalte 3, Zeile 2"});

    // The news is in the board's status line, its last child, which Orca
    // speaks without its word for a notification; a new puzzle takes it away.
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(form->board());
    QAccessibleInterface* line = board->child(board->childCount() - 1);
    ASSERT_EQ(line->role(), QAccessible::StatusBar);
    ASSERT_EQ(line->childCount(), 1);
    EXPECT_EQ(line->child(0)->role(), QAccessible::Notification);
    EXPECT_EQ(line->child(0)->parent(), line);
    EXPECT_EQ(line->parent(), board);
    EXPECT_EQ(board->indexOfChild(line), 6 * 4);
    EXPECT_EQ(line->child(0)->text(QAccessible::Name).toStdString(), "Kein weiteres Q auf dem Feld");
    // A tool that passes over whatever is not showing still comes upon the
    // news: the line and its notice show while they hold it.
    const auto showingNews = [&] {
        std::vector<std::string> news;
        for (int i = 0; i < board->childCount(); ++i) {
            QAccessibleInterface* child = board->child(i);
            if (child->role() != QAccessible::StatusBar || child->state().invisible) continue;
            for (int j = 0; j < child->childCount(); ++j)
                if (!child->child(j)->state().invisible)
                    news.push_back(child->child(j)->text(QAccessible::Name).toStdString());
        }
        return news;
    };
    EXPECT_EQ(showingNews(), std::vector<std::string>{"Kein weiteres Q auf dem Feld"});
    showFixedGrid(grid, 4);
    EXPECT_EQ(board->childCount(), 6 * 4);
    EXPECT_TRUE(line->state().invisible) << "the status line shows with nothing in it";
}

// The directions are read as far as the longest word still to find: a
// player looking for a short word need not hear a long line.
TEST_F(BoardEventsTest, TheNumberKeysReadAsFarAsTheLongestWordLeft)
{
    showFixedGrid({"ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZABCD"}, 10);
    // Three words: the first, of seven letters, found as the puzzle comes.
    setWords({"TEPPICH", "KERZE", "TAL"});
    state.WordCount = 3;
    state.WordLen[1] = 7;
    state.WordLen[2] = 5;
    state.WordLen[3] = 3;
    form->setWordBack(1, kGreen);
    form->newPuzzleShown();
    form->focusWord(1);
    press(Qt::Key_F6);
    QCoreApplication::processEvents();
    heard.clear();
    press(Qt::Key_1);
    form->setWordBack(2, kGreen);
    QCoreApplication::processEvents();
    press(Qt::Key_1);
    EXPECT_EQ(notices(), (std::vector<std::string>{"rechts: B, C, D, E", "KERZE gefunden, noch TAL", "rechts: B, C"}));
}

// Before the first puzzle the board is empty, and says so.
TEST_F(BoardEventsTest, TheKeysOnTheEmptyBoardSayItIsEmpty)
{
    form->focusWord(1);
    press(Qt::Key_F6);
    QCoreApplication::processEvents();
    heard.clear();
    for (int key : {Qt::Key_Return, Qt::Key_1, Qt::Key_2, Qt::Key_3}) press(key);
    EXPECT_EQ(notices(),
              (std::vector<std::string>{"leer, Spalte 1, Zeile 1", "rechts: leer", "unten: leer", "schräg: leer"}));
}

// One click can find two words; the player hears them in turn, each with the
// words still to find, the last with all found.
TEST_F(BoardEventsTest, AFoundWordTellsHowManyAreLeft)
{
    setWords({"HAUS", "MAUS", "MOND", "BROT"});
    rt.inputAnswers = {u"14", u"14"};
    clickButton(form->bVerstecken());
    ASSERT_TRUE(state.GenOK);
    heard.clear();
    for (int w = 2; w <= 4; ++w)
        for (int c = 1; c <= 14; ++c)
            for (int r = 1; r <= 14; ++r)
                if (!rt.ended && (state.CellWords[c][r] & (1u << w)) && !state.Marked[c][r]) clickCell(CellIndex(c, r));
    QCoreApplication::processEvents();
    ASSERT_TRUE(rt.ended);
    std::vector<std::string> told = notices();
    ASSERT_EQ(told.size(), 3u);
    // Whichever word a click completes first, the news names the others in
    // the list's order, as F5 does.
    std::vector<std::string> left = {"MAUS", "MOND", "BROT"};
    const auto named = [&left] {
        std::string names;
        for (const std::string& w : left) names += (names.empty() ? "" : ", ") + w;
        return names;
    };
    std::erase(left, told[0].substr(0, 4));
    EXPECT_EQ(told[0].substr(4), " gefunden, noch " + named());
    std::erase(left, told[1].substr(0, 4));
    EXPECT_EQ(told[1].substr(4), " gefunden, noch " + named());
    EXPECT_EQ(told[2].substr(4), " gefunden, alle Wörter gefunden");
}

// A letter key lands on a candidate for a word's first letter and tells at
// once the next letter each way; Enter tells the same and the place.
// The news comes before the cell's focus, so that Orca 43, which speaks in
// the order it hears and reads a new row whole, says it first; built with
// Qt 6.8, for Orca 48, which takes up a focus first whatever the order and
// stops speaking at each, the focus comes first.
// The small board comes after a bigger one, whose letters stay in the cells
// it hid: a jump must neither land there nor read from there.
TEST_F(BoardEventsTest, ALetterJumpTellsTheNextLettersAndFocusesItsCell)
{
    const std::vector<std::string> bigger = {"ZZZZZZMM", "ZZZZZZMM", "ZZZZZZMM", "ZZZZZZMM", "MMMMMMMZ"};
    const std::vector<std::string> grid = {"HAUSXY",
                                           "MHQBRK",
                                           "ONDHEL",
                                           "TIERHP"};
    // A jump's news and its cell's focus, in the order this build sends them.
    const auto jump = [](const std::string& news, const std::string& focus) {
        return kJumpFocusFirst ? std::vector<std::string>{focus, news} : std::vector<std::string>{news, focus};
    };
    const struct {
        const char* what;
        std::vector<int> moves;  // from column 1, row 1
        int key;
        Qt::KeyboardModifiers modifiers;
        std::vector<std::string> told;  // news and focus, in order
    } cases[] = {
        {"within the row", {}, Qt::Key_S, {},
         jump("news: rechts X, unten B, schräg R", "focus: S, Spalte 4, Zeile 1")},
        {"to another row, with Shift", {}, Qt::Key_Q, Qt::ShiftModifier,
         jump("news: rechts B, unten D, schräg H", "focus: Q, Spalte 3, Zeile 2")},
        {"past the hidden M at the end of row 1", {Qt::Key_Right}, Qt::Key_M, {},
         jump("news: rechts H, unten O, schräg N", "focus: M, Spalte 1, Zeile 2")},
        {"round from the last H to the first", {Qt::Key_End, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, Qt::Key_H,
         {}, jump("news: rechts A, unten M, schräg H", "focus: H, Spalte 1, Zeile 1")},
        {"to the right edge, beside hidden cells", {}, Qt::Key_Y, {},
         jump("news: rechts Rand, unten K, schräg Rand", "focus: Y, Spalte 6, Zeile 1")},
        {"to the bottom edge, above hidden cells", {}, Qt::Key_T, {},
         jump("news: rechts I, unten Rand, schräg Rand", "focus: T, Spalte 1, Zeile 4")},
        {"to the corner", {}, Qt::Key_P, {},
         jump("news: rechts Rand, unten Rand, schräg Rand", "focus: P, Spalte 6, Zeile 4")},
        {"from the only Q", {Qt::Key_Down, Qt::Key_Right, Qt::Key_Right}, Qt::Key_Q, {},
         {"news: Kein weiteres Q auf dem Feld"}},
        {"a letter only the hidden cells have", {}, Qt::Key_Z, {}, {"news: Kein Z auf dem Feld"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        showFixedGrid(bigger, 8);
        showFixedGrid(grid, 4);
        focusBoardAfter(c.moves);
        press(c.key, c.modifiers);
        waitOutPair();
        EXPECT_EQ(newsAndFocus(), c.told);
        // Enter on the same cell says the same again, and the place; a held
        // letter goes no further.
        heard.clear();
        QKeyEvent held(QEvent::KeyPress, c.key, c.modifiers, QString(), true);
        QApplication::sendEvent(form->board(), &held);
        press(Qt::Key_Return);
        if (c.told.size() == 2) {
            const bool focusFirst = c.told.front().starts_with("focus: ");
            const std::string news = c.told[focusFirst ? 1 : 0].substr(std::strlen("news: "));
            const std::string focus = c.told[focusFirst ? 0 : 1].substr(std::strlen("focus: "));
            EXPECT_EQ(notices(), std::vector<std::string>{news + focus.substr(1)});
        }
        EXPECT_EQ(focusedCells(), std::vector<std::string>{});
        press(Qt::Key_F6);
    }

    // With Ctrl, Alt or Meta a letter is somebody else's shortcut.
    form->focusWord(1);
    press(Qt::Key_F6);
    QCoreApplication::processEvents();
    heard.clear();
    for (Qt::KeyboardModifier modifier : {Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier}) {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_S, modifier);
        QApplication::sendEvent(form->board(), &event);
        EXPECT_FALSE(event.isAccepted()) << modifier;
    }
    EXPECT_EQ(notices(), std::vector<std::string>{});
    EXPECT_EQ(focusedCells(), std::vector<std::string>{});
}

// Two letters typed as one, within the desktop's type-ahead interval, go
// to the next cell with the first letter that goes on with the second, and
// tell each direction that does as 1, 2 or 3 would: the word's first two
// letters leave a player only the cells that could start it to hear.  The
// search starts after where the cursor stood before the first letter, and
// comes round to that cell last; the first letter's own jump comes first,
// as it does alone; the cell a letter's jump lands on is given the focus
// only once no second letter came, so that a screen reader does not read it
// between the second letter and the pair's answer, and a cell is given the
// focus once for each time the frame comes to it.  The bigger puzzle
// before leaves X in the hidden cells.
TEST_F(BoardEventsTest, TwoLettersTypedAsOneGoToTheCellsThatGoOnWithTheSecond)
{
    const std::vector<std::string> bigger = {"ZZZZXX", "ZZZZXX", "ZZZZXX", "XXXXXX"};
    const std::vector<std::string> grid = {"MAUS",
                                           "AAQM",
                                           "UBMA"};
    struct Key {
        int key;
        quint64 after = 100;  // milliseconds after the key before
        Qt::KeyboardModifiers modifiers = {};
        bool held = false;
    };
    const Key m{Qt::Key_M, 1000};
    const struct {
        const char* what;
        std::vector<int> moves;  // from column 1, row 1
        std::vector<Key> keys;
        std::vector<std::string> told;  // news and focus, in order
        std::string cursor;
        // Where a Qt 6.8 build sends otherwise: a jump's focus at once, and a
        // pair on the cell that has it says whether it is marked.
        std::vector<std::string> told68 = {};
    } cases[] = {
        {"M, A: where M's own jump landed, an A below", {}, {m, {Qt::Key_A}},
         {"news: rechts Rand, unten A, schräg Rand", "news: unten: A", "focus: M, Spalte 4, Zeile 2"}, "4,2",
         {"focus: M, Spalte 4, Zeile 2", "news: rechts Rand, unten A, schräg Rand", "news: unten: A; nicht markiert"}},
        {"M, A again: the next such M", {Qt::Key_Down, Qt::Key_End}, {m, {Qt::Key_A}},
         {"news: rechts A, unten Rand, schräg Rand", "news: rechts: A", "focus: M, Spalte 3, Zeile 3"}, "3,3",
         {"focus: M, Spalte 3, Zeile 3", "news: rechts A, unten Rand, schräg Rand", "news: rechts: A; nicht markiert"}},
        {"round to the first M, which goes on with A three ways",
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right}, {m, {Qt::Key_A}},
         {"news: rechts A, unten A, schräg A", "news: rechts: A, U, S; unten: A, U; schräg: A, M",
          "focus: M, Spalte 1, Zeile 1"}, "1,1",
         {"focus: M, Spalte 1, Zeile 1", "news: rechts A, unten A, schräg A",
          "news: rechts: A, U, S; unten: A, U; schräg: A, M; nicht markiert"}},
        {"U, B: on past the U the first jump found, whose cell is never read", {}, {{Qt::Key_U, 1000}, {Qt::Key_B}},
         {"news: rechts S, unten Q, schräg M", "news: rechts: B, M, A", "focus: U, Spalte 1, Zeile 3"}, "1,3",
         {"focus: U, Spalte 3, Zeile 1", "news: rechts S, unten Q, schräg M", "news: rechts: B, M, A", "focus: U, Spalte 1, Zeile 3"}},
        {"with Shift", {}, {{Qt::Key_U, 1000, Qt::ShiftModifier}, {Qt::Key_B, 100, Qt::ShiftModifier}},
         {"news: rechts S, unten Q, schräg M", "news: rechts: B, M, A", "focus: U, Spalte 1, Zeile 3"}, "1,3",
         {"focus: U, Spalte 3, Zeile 1", "news: rechts S, unten Q, schräg M", "news: rechts: B, M, A", "focus: U, Spalte 1, Zeile 3"}},
        {"S, X: only the hidden cells beside the S hold an X", {}, {{Qt::Key_S, 1000}, {Qt::Key_X}},
         {"news: rechts Rand, unten M, schräg Rand", "news: Kein S, dem ein X folgt", "focus: S, Spalte 4, Zeile 1"},
         "4,1",
         {"focus: S, Spalte 4, Zeile 1", "news: rechts Rand, unten M, schräg Rand", "news: Kein S, dem ein X folgt"}},
        {"a letter the board lacks, then one it has", {}, {{Qt::Key_Z, 1000}, {Qt::Key_A}},
         {"news: Kein Z auf dem Feld", "news: Kein Z, dem ein A folgt"}, "1,1"},
        {"the second a second later: two jumps", {}, {m, {Qt::Key_A, 1000}},
         {"news: rechts Rand, unten A, schräg Rand", "focus: M, Spalte 4, Zeile 2",
          "news: rechts Rand, unten Rand, schräg Rand", "focus: A, Spalte 4, Zeile 3"}, "4,3",
         {"focus: M, Spalte 4, Zeile 2", "news: rechts Rand, unten A, schräg Rand", "focus: A, Spalte 4, Zeile 3", "news: rechts Rand, unten Rand, schräg Rand"}},
        {"the same letter twice: the next one, as a list goes on", {}, {m, {Qt::Key_M}},
         {"news: rechts Rand, unten A, schräg Rand", "news: rechts A, unten Rand, schräg Rand",
          "focus: M, Spalte 3, Zeile 3"}, "3,3",
         {"focus: M, Spalte 4, Zeile 2", "news: rechts Rand, unten A, schräg Rand", "focus: M, Spalte 3, Zeile 3", "news: rechts A, unten Rand, schräg Rand"}},
        {"a third letter starts anew", {}, {m, {Qt::Key_A}, {Qt::Key_U}},
         {"news: rechts Rand, unten A, schräg Rand", "news: unten: A", "focus: M, Spalte 4, Zeile 2",
          "news: rechts B, unten Rand, schräg Rand", "focus: U, Spalte 1, Zeile 3"}, "1,3",
         {"focus: M, Spalte 4, Zeile 2", "news: rechts Rand, unten A, schräg Rand", "news: unten: A; nicht markiert", "focus: U, Spalte 1, Zeile 3", "news: rechts B, unten Rand, schräg Rand"}},
        {"an arrow between: no pair", {}, {m, {Qt::Key_Left}, {Qt::Key_A}},
         {"news: rechts Rand, unten A, schräg Rand", "focus: Q, Spalte 3, Zeile 2",
          "news: rechts Rand, unten Rand, schräg Rand", "focus: A, Spalte 4, Zeile 3"}, "4,3",
         {"focus: M, Spalte 4, Zeile 2", "news: rechts Rand, unten A, schräg Rand", "focus: Q, Spalte 3, Zeile 2", "focus: A, Spalte 4, Zeile 3", "news: rechts Rand, unten Rand, schräg Rand"}},
        {"Ctrl+A between: no pair", {}, {m, {Qt::Key_A, 100, Qt::ControlModifier}, {Qt::Key_A}},
         {"news: rechts Rand, unten A, schräg Rand", "news: rechts Rand, unten Rand, schräg Rand",
          "focus: A, Spalte 4, Zeile 3"}, "4,3",
         {"focus: M, Spalte 4, Zeile 2", "news: rechts Rand, unten A, schräg Rand", "focus: A, Spalte 4, Zeile 3", "news: rechts Rand, unten Rand, schräg Rand"}},
        {"a held second letter asks nothing", {}, {m, {Qt::Key_A, 100, {}, true}},
         {"news: rechts Rand, unten A, schräg Rand", "focus: M, Spalte 4, Zeile 2"}, "4,2",
         {"focus: M, Spalte 4, Zeile 2", "news: rechts Rand, unten A, schräg Rand"}},
        {"Space right after a jump: the cell's focus first, then its mark", {}, {m, {Qt::Key_Space}},
         {"news: rechts Rand, unten A, schräg Rand", "focus: M, Spalte 4, Zeile 2"}, "4,2",
         // Where Qt carries announcements (6.8), Space tells the new state too.
         {"focus: M, Spalte 4, Zeile 2", "news: rechts Rand, unten A, schräg Rand", "news: ausgewählt"}},
        {"an arrow right after a jump: the new cell's focus, once", {}, {m, {Qt::Key_Left}},
         {"news: rechts Rand, unten A, schräg Rand", "focus: Q, Spalte 3, Zeile 2"}, "3,2",
         {"focus: M, Spalte 4, Zeile 2", "news: rechts Rand, unten A, schräg Rand", "focus: Q, Spalte 3, Zeile 2"}},
        {"U, B standing on the only U a B follows: the jump goes on, the pair comes back to it",
         {Qt::Key_Down, Qt::Key_Down}, {{Qt::Key_U, 1000}, {Qt::Key_B}},
         {"news: rechts S, unten Q, schräg M", "news: rechts: B, M, A", "focus: U, Spalte 1, Zeile 3"}, "1,3",
         {"focus: U, Spalte 3, Zeile 1", "news: rechts S, unten Q, schräg M", "news: rechts: B, M, A", "focus: U, Spalte 1, Zeile 3"}},
        {"Q, M standing on the only Q: the cell keeps the focus it has, is not read again, and the answer says "
         "whether it is marked",
         {Qt::Key_Down, Qt::Key_Right, Qt::Key_Right}, {{Qt::Key_Q, 1000}, {Qt::Key_M}},
         {"news: Kein weiteres Q auf dem Feld", "news: rechts: M; unten: M; nicht markiert"}, "3,2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        showFixedGrid(bigger, 4);
        showFixedGrid(grid, 4);
        focusBoardAfter(c.moves);
        for (size_t k = 0; k < c.keys.size(); ++k) {
            const Key& key = c.keys[k];
            // A key a second after the last comes after the wait, as it
            // would from a player.
            if (k > 0 && key.after >= 1000) waitOutPair();
            if (key.held) {
                keyClock += key.after;
                QKeyEvent held(QEvent::KeyPress, key.key, key.modifiers, QStringLiteral("a"), true);
                held.setTimestamp(keyClock);
                QApplication::sendEvent(form->board(), &held);
            } else {
                press(key.key, key.modifiers, key.after);
            }
        }
        waitOutPair();
        EXPECT_EQ(newsAndFocus(), kJumpFocusFirst && !c.told68.empty() ? c.told68 : c.told);
        // Read late, the news before the last says nothing, and never a
        // later sentence, which would be heard twice.
        std::vector<std::string> late = notices();
        if (!late.empty()) {
            std::fill(late.begin(), late.end() - 1, "");
            EXPECT_EQ(noticesReadLate(), late);
        }
        const int cursor = form->board()->cursor();
        EXPECT_EQ(std::to_string(CellColumn(cursor)) + "," + std::to_string(CellRow(cursor)), c.cursor);
        press(Qt::Key_F6);
    }
}

// The keys that walk the board say only where the cursor went: the next
// letters each way are a letter jump's news, and told on every Home or End
// they would keep a screen reader talking before each cell.
TEST_F(BoardEventsTest, WalkingKeysTellOnlyTheCellTheyReach)
{
    const std::vector<std::string> grid = {"HAUSXY",
                                           "MHQBRK",
                                           "ONDHEL",
                                           "TIERHP"};
    const struct {
        const char* what;
        std::vector<int> moves;  // from column 1, row 1, before the key
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* focus;
    } cases[] = {
        {"End", {Qt::Key_Down}, Qt::Key_End, {}, "K, Spalte 6, Zeile 2"},
        {"Home", {Qt::Key_Down, Qt::Key_Right, Qt::Key_Right}, Qt::Key_Home, {}, "M, Spalte 1, Zeile 2"},
        {"Ctrl+End", {}, Qt::Key_End, Qt::ControlModifier, "P, Spalte 6, Zeile 4"},
        {"Ctrl+Home", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}, Qt::Key_Home, Qt::ControlModifier,
         "H, Spalte 1, Zeile 1"},
        {"Right", {}, Qt::Key_Right, {}, "A, Spalte 2, Zeile 1"},
        {"Down", {}, Qt::Key_Down, {}, "M, Spalte 1, Zeile 2"},
        {"Left", {Qt::Key_Right}, Qt::Key_Left, {}, "H, Spalte 1, Zeile 1"},
        {"Up", {Qt::Key_Down}, Qt::Key_Up, {}, "H, Spalte 1, Zeile 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        showFixedGrid(grid, 4);
        focusBoardAfter(c.moves);
        press(c.key, c.modifiers);
        QCoreApplication::processEvents();
        EXPECT_EQ(notices(), std::vector<std::string>{}) << "news where only the focus was due";
        EXPECT_EQ(focusedCells(), std::vector<std::string>{c.focus});
        press(Qt::Key_F6);
    }
}

// The boxes show the list in capitals once it is hidden, however it was
// typed, and F5 names the words as the boxes show them, from the first
// press on a new puzzle, not only after the first word found on it.
TEST_F(BoardEventsTest, F5NamesTheWordsAsTheBoxesShowThemFromTheNewPuzzleOn)
{
    const struct {
        std::initializer_list<QString> typed;
        const char* told;
    } puzzles[] = {
        {{"haus", "maus", "Mond"}, "Noch 2 Wörter: MAUS, MOND"},
        {{"Brot", "igel"}, "Noch 1 Wort: IGEL"},
    };
    for (const auto& p : puzzles) {
        SCOPED_TRACE(p.told);
        setWords(p.typed);
        rt.inputAnswers = {u"14", u"14"};
        clickButton(form->bVerstecken());
        ASSERT_TRUE(state.GenOK);
        form->focusWord(1);
        press(Qt::Key_F6);
        QCoreApplication::processEvents();
        heard.clear();
        press(Qt::Key_F5);
        EXPECT_EQ(notices(), std::vector<std::string>{p.told});
        press(Qt::Key_F6);
    }
}

// F5 tells the words still to find in the list's order, as a sighted player
// glances at the green and the white boxes: before the first puzzle, with
// words left (found out of order), with one, and with none.
TEST_F(BoardEventsTest, F5TellsTheWordsStillToFindInTheListsOrder)
{
    form->focusWord(1);
    press(Qt::Key_F6);
    QCoreApplication::processEvents();
    heard.clear();
    press(Qt::Key_F5);
    EXPECT_EQ(notices(), std::vector<std::string>{"Noch keine Wörter versteckt"});

    setWords({"HAUS", "MAUS", "MOND", "BROT"});
    rt.inputAnswers = {u"14", u"14"};
    clickButton(form->bVerstecken());
    ASSERT_TRUE(state.GenOK);
    form->focusWord(1);
    press(Qt::Key_F6);
    const auto find = [&](int word) {
        for (int c = 1; c <= 14; ++c)
            for (int r = 1; r <= 14; ++r)
                if ((state.CellWords[c][r] & (1u << word)) && !state.Marked[c][r]) clickCell(CellIndex(c, r));
        QCoreApplication::processEvents();
    };
    QCoreApplication::processEvents();
    heard.clear();
    press(Qt::Key_F5);
    find(3);
    press(Qt::Key_F5);
    // Held down, it tells once; with Ctrl, Alt or Meta it is not the board's.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(form->board(), &held);
    for (Qt::KeyboardModifier modifier : {Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier}) {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_F5, modifier);
        QApplication::sendEvent(form->board(), &event);
        EXPECT_FALSE(event.isAccepted()) << modifier;
    }
    find(2);
    press(Qt::Key_F5, Qt::ShiftModifier);
    find(4);
    ASSERT_TRUE(rt.ended);
    press(Qt::Key_F5);
    EXPECT_EQ(notices(), (std::vector<std::string>{"Noch 3 Wörter: MAUS, MOND, BROT",
                                                   "MOND gefunden, noch MAUS, BROT", "Noch 2 Wörter: MAUS, BROT",
                                                   "MAUS gefunden, noch BROT",
                                                   "Noch 1 Wort: BROT", "BROT gefunden, alle Wörter gefunden",
                                                   "Alle Wörter gefunden"}));
}
