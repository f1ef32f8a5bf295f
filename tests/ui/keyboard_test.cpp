// The board without a mouse: F6 into the board and back, the cursor keys,
// Space as a click, and the Tab cycle left as it was.
#include "window_fixture.h"

#include <QLabel>
#include <QPointer>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct Place {
    int column;
    int row;
};

std::string where(const Place& p)
{
    return std::to_string(p.column) + "," + std::to_string(p.row);
}

}  // namespace

class KeyboardTest : public WindowTest {
protected:
    // A key pressed where the focus is, as the keyboard delivers it.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, quint64 after = 1000)
    {
        pressKey(key, modifiers, after);
    }

    Place cursor() const { return {CellColumn(form->board()->cursor()), CellRow(form->board()->cursor())}; }

    // Walks the cursor to a cell with the arrow keys.
    void walkTo(int column, int row)
    {
        while (cursor().column < column) press(Qt::Key_Right);
        while (cursor().column > column) press(Qt::Key_Left);
        while (cursor().row < row) press(Qt::Key_Down);
        while (cursor().row > row) press(Qt::Key_Up);
        ASSERT_EQ(form->board()->cursor(), CellIndex(column, row));
    }

    // A board where M goes on with A in every direction somewhere, and
    // the frame on it, at the top left.
    void onPairBoard()
    {
        showFixedGrid({"MAUS",
                       "AAQM",
                       "UBMA"},
                      4);
        form->focusWord(1);
        press(Qt::Key_F6);
    }

    int fillerCell() const
    {
        for (int c = 2; c <= 14; ++c)
            for (int r = 2; r <= 12; ++r)
                if (state.CellWords[c][r] == 0) return CellIndex(c, r);
        return 0;
    }
};

// The small puzzle the other tests use, and the largest grid, whose last
// column and row are the board's last painted ones.
struct GridSize {
    const char* label;
    int columns;
    int rows;
};

class KeyboardStepTable : public KeyboardTest, public ::testing::WithParamInterface<GridSize> {};

TEST_P(KeyboardStepTable, F6AndTheCursorKeysMoveAsTheTableSays)
{
    const int lastColumn = GetParam().columns, lastRow = GetParam().rows;
    setWords({"HAUS", "MAUS", "MOND"});
    rt.inputAnswers = {QString::number(lastColumn).toStdU16String(), QString::number(lastRow).toStdU16String()};
    clickButton(form->bVerstecken());
    ASSERT_TRUE(state.GenOK);
    form->focusWord(5);
    ASSERT_EQ(form->focusWidget(), form->wo(5));

    const struct Step {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        Place cursor;
        QWidget* focus;
        int code;  // what the window's key preview records
    } steps[] = {
        {"F6 into the board, at column 1, row 1", Qt::Key_F6, {}, {1, 1}, form->board(), 117},
        {"Left at the left edge", Qt::Key_Left, {}, {1, 1}, form->board(), 37},
        {"Up at the top edge", Qt::Key_Up, {}, {1, 1}, form->board(), 38},
        {"Right", Qt::Key_Right, {}, {2, 1}, form->board(), 39},
        {"Down", Qt::Key_Down, {}, {2, 2}, form->board(), 40},
        {"Down in the middle", Qt::Key_Down, {}, {2, 3}, form->board(), 40},
        {"Left in the middle", Qt::Key_Left, {}, {1, 3}, form->board(), 37},
        {"End: the last shown column", Qt::Key_End, {}, {lastColumn, 3}, form->board(), 35},
        {"Right at the right edge", Qt::Key_Right, {}, {lastColumn, 3}, form->board(), 39},
        {"Home: the first column", Qt::Key_Home, {}, {1, 3}, form->board(), 36},
        {"Ctrl+End: the last shown cell", Qt::Key_End, Qt::ControlModifier, {lastColumn, lastRow}, form->board(), 35},
        {"Down at the bottom edge", Qt::Key_Down, {}, {lastColumn, lastRow}, form->board(), 40},
        {"Up from the bottom", Qt::Key_Up, {}, {lastColumn, lastRow - 1}, form->board(), 38},
        {"Ctrl+Home: the first cell", Qt::Key_Home, Qt::ControlModifier, {1, 1}, form->board(), 36},
        {"Right again", Qt::Key_Right, {}, {2, 1}, form->board(), 39},
        {"F6 back to the box it came from", Qt::Key_F6, {}, {2, 1}, form->wo(5), 117},
        {"F6 in again: the cursor stayed", Qt::Key_F6, {}, {2, 1}, form->board(), 117},
        {"Tab leaves for the next control", Qt::Key_Tab, {}, {2, 1}, form->wo(6), 9},
        {"F6 in from box 6", Qt::Key_F6, {}, {2, 1}, form->board(), 117},
        {"Shift+Tab leaves for box 6", Qt::Key_Backtab, Qt::ShiftModifier, {2, 1}, form->wo(6), 9},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        state.LastKey = u'\0';
        press(step.key, step.modifiers);
        EXPECT_EQ(form->focusWidget(), step.focus);
        EXPECT_EQ(where(cursor()), where(step.cursor));
        EXPECT_EQ(state.LastKey, static_cast<char16_t>(step.code)) << "the key preview saw the key";
    }
    EXPECT_EQ(form->wo(6)->selectedText(), form->wo(6)->text()) << "a box that gets the focus back selects its text";

    // From the last control of the cycle, Tab leaves the board for the first.
    form->bHilfe()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_F6);
    EXPECT_EQ(form->focusWidget(), form->board());
    press(Qt::Key_Tab);
    EXPECT_EQ(form->focusWidget(), form->wo(1));
}

INSTANTIATE_TEST_SUITE_P(Grids, KeyboardStepTable,
                         ::testing::Values(GridSize{"Small14x12", 14, 12}, GridSize{"Largest32x32", 32, 32}),
                         [](const ::testing::TestParamInfo<GridSize>& info) { return info.param.label; });

// Holding F6 must not flip the focus between the board and the box at
// every repeat of the key.
TEST_F(KeyboardTest, AHeldF6MovesTheFocusOnce)
{
    showSmallPuzzle();
    form->focusWord(4);
    const auto holdF6 = [&] {
        for (int repeat = 1; repeat <= 3; ++repeat) {
            QKeyEvent held(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(form->focusWidget(), &held);
        }
    };
    press(Qt::Key_F6);
    holdF6();
    EXPECT_EQ(form->focusWidget(), form->board());
    press(Qt::Key_F6);
    holdF6();
    EXPECT_EQ(form->focusWidget(), form->wo(4));
}

TEST_F(KeyboardTest, TheTabCycleNeverEntersTheBoard)
{
    showSmallPuzzle();
    form->focusWord(1);
    press(Qt::Key_F6);
    press(Qt::Key_F6);
    ASSERT_EQ(form->focusWidget(), form->wo(1));
    std::vector<QWidget*> order;
    for (int i = 2; i <= 20; ++i) order.push_back(form->wo(i));
    order.insert(order.end(), {form->bVerstecken(), form->bAufgeben(), form->bHilfe(), form->wo(1)});
    for (QWidget* expected : order) {
        press(Qt::Key_Tab);
        ASSERT_EQ(form->focusWidget(), expected);
    }
    for (auto it = order.rbegin() + 1; it != order.rend(); ++it) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(form->focusWidget(), *it);
    }
}

TEST_F(KeyboardTest, ACellClickTakesNoFocus)
{
    showSmallPuzzle();
    form->focusWord(3);
    clickCell(CellIndex(5, 5));
    EXPECT_EQ(form->focusWidget(), form->wo(3)) << "typing after a click still goes to the box";
    EXPECT_EQ(form->board()->cursor(), CellIndex(1, 1)) << "a click does not move the cursor";
}

TEST_F(KeyboardTest, SpaceMarksTheCursorCellAsAClickDoes)
{
    showSmallPuzzle();
    press(Qt::Key_F6);

    // A filler: green and marked, then back.
    const int filler = fillerCell();
    ASSERT_NE(filler, 0);
    walkTo(CellColumn(filler), CellRow(filler));
    press(Qt::Key_Space);
    EXPECT_EQ(form->cellBack(filler), kGreen);
    EXPECT_TRUE(state.Marked[CellColumn(filler)][CellRow(filler)]);
    press(Qt::Key_Space);
    EXPECT_EQ(form->cellBack(filler), kWindowBackground);
    EXPECT_FALSE(state.Marked[CellColumn(filler)][CellRow(filler)]);

    // A letter of MAUS counts for it, once, however often Space is pressed.
    int wordCell = 0;
    for (int c = 2; c <= 14 && !wordCell; ++c)
        for (int r = 2; r <= 12 && !wordCell; ++r)
            if (state.CellWords[c][r] == (1u << 2) && !state.Marked[c][r]) wordCell = CellIndex(c, r);
    ASSERT_NE(wordCell, 0);
    walkTo(CellColumn(wordCell), CellRow(wordCell));
    press(Qt::Key_Space);
    EXPECT_EQ(state.Hits[2], 1);
    EXPECT_EQ(form->cellBack(wordCell), kGreen);
    press(Qt::Key_Space);
    EXPECT_EQ(state.Hits[2], 1);
    EXPECT_TRUE(state.Marked[CellColumn(wordCell)][CellRow(wordCell)]);
    EXPECT_EQ(form->cellBack(wordCell), kWindowBackground) << "the colour switches, as with a click";

    // A held Space does not repeat.
    walkTo(CellColumn(filler), CellRow(filler));
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(form->board(), &repeat);
    EXPECT_EQ(form->cellBack(filler), kWindowBackground);
}

TEST_F(KeyboardTest, AWholePuzzleIsWonWithTheKeyboardAlone)
{
    showSmallPuzzle();
    form->focusWord(2);
    press(Qt::Key_F6);
    for (int w = 2; w <= state.WordCount; ++w)
        for (int c = 1; c <= 14; ++c)
            for (int r = 1; r <= 12; ++r)
                if (!rt.ended && (state.CellWords[c][r] & (1u << w)) && !state.Marked[c][r]) {
                    walkTo(c, r);
                    press(Qt::Key_Space);
                }
    EXPECT_TRUE(rt.ended);
    EXPECT_EQ(rt.boxes.back().prompt, u"Gratuliere, du hast es geschafft !!!");
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(form->wordBack(i), kGreen) << i;
}

TEST_F(KeyboardTest, ANewPuzzleBringsTheCursorBackToTheFirstCell)
{
    showSmallPuzzle();
    press(Qt::Key_F6);
    press(Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(where(cursor()), "14,12");
    press(Qt::Key_F6);
    rt.inputAnswers = {u"6", u"6"};
    clickButton(form->bVerstecken());
    ASSERT_TRUE(state.GenOK);
    EXPECT_EQ(where(cursor()), "1,1");
    press(Qt::Key_F6);
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(where(cursor()), "6,6") << "the cursor stays in the smaller grid";
}

// During a generation the board may have the focus: Space is ignored like a
// click, and Escape still stops the search.
TEST_F(KeyboardTest, DuringAGenerationSpaceIsIgnoredAndEscapeStops)
{
    setWords({"HAUS", "MAUS", "LAUS"});
    rt.inputAnswers = {u"14", u"14"};
    rt.msgAnswers = {Box::Cancel};
    long long escapeAt = 0;
    rt.onDoEvents = [&](long long call) {
        if (call == 1) {
            press(Qt::Key_F6);
            ASSERT_EQ(form->focusWidget(), form->board());
            const Grid<bool> marks = state.Marked;
            press(Qt::Key_Space);
            EXPECT_EQ(form->cellBack(form->board()->cursor()), kWindowBackground);
            EXPECT_EQ(state.Marked, marks);
        }
        if (call == 3) {
            escapeAt = call;
            press(Qt::Key_Escape);
        }
    };
    clickButton(form->bVerstecken());
    ASSERT_EQ(escapeAt, 3);
    EXPECT_EQ(rt.doEventsCalls, 3) << "the search stops at the poll right after Escape";
    EXPECT_FALSE(state.GenOK);
    EXPECT_EQ(rt.boxesTitled(u"Schwerer Ausnahmefehler !").size(), 1u);
}

// F6 takes the focus back to the control it came from only while that can
// take it: "Wörter verstecken" is off while words are hidden, and F6 then
// goes to the first word box instead of staying on the board.
TEST_F(KeyboardTest, F6BackToAControlSwitchedOffMeanwhileGoesToTheFirstBox)
{
    showSmallPuzzle();
    form->bVerstecken()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_F6);
    ASSERT_EQ(form->focusWidget(), form->board());
    form->setHideButtonEnabled(false);
    press(Qt::Key_F6);
    EXPECT_EQ(form->focusWidget(), form->wo(1)) << "focus on " << form->focusWidget()->metaObject()->className();
    form->setHideButtonEnabled(true);
    // Switched on again, it is where F6 goes back to.
    form->bVerstecken()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_F6);
    press(Qt::Key_F6);
    EXPECT_EQ(form->focusWidget(), form->bVerstecken());
}

// A letter key jumps to the next cell with that letter in reading order,
// from the cell after the cursor round to the first cell; Enter and letters
// keep to the board.
TEST_F(KeyboardTest, ALetterKeyJumpsToTheNextCellWithThatLetter)
{
    showFixedGrid({"HAUSX",
                   "MHQBR",
                   "ONDHE",
                   "TIERH"},
                  4);
    form->focusWord(2);
    press(Qt::Key_F6);
    ASSERT_EQ(form->focusWidget(), form->board());
    QStringList words;
    for (int i = 1; i <= 20; ++i) words.append(form->wo(i)->text());
    std::vector<std::pair<char16_t, bool>> notFound;
    QObject::connect(form->board(), &LetterBoard::letterNotFound, form.get(),
                     [&](char16_t letter, bool atCursor) { notFound.emplace_back(letter, atCursor); });

    const struct Step {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        Place cursor;
        char16_t notFound;  // the letter reported missing, or 0
        bool atCursor;
    } steps[] = {
        {"H from the first cell, an H itself: the next one", Qt::Key_H, {}, {2, 2}, 0, false},
        {"H again, in the next row", Qt::Key_H, {}, {4, 3}, 0, false},
        {"H with Shift", Qt::Key_H, Qt::ShiftModifier, {5, 4}, 0, false},
        {"H at the last H wraps to the first", Qt::Key_H, {}, {1, 1}, 0, false},
        {"E: the first E after the cursor", Qt::Key_E, {}, {5, 3}, 0, false},
        {"E again, in the next row", Qt::Key_E, {}, {3, 4}, 0, false},
        {"Q: back up through the wrap", Qt::Key_Q, {}, {3, 2}, 0, false},
        {"Z is nowhere: the cursor stays", Qt::Key_Z, {}, {3, 2}, u'Z', false},
        {"Q again: only the cursor's", Qt::Key_Q, {}, {3, 2}, u'Q', true},
        {"Ctrl+H is no letter key", Qt::Key_H, Qt::ControlModifier, {3, 2}, 0, false},
        {"Alt+H neither", Qt::Key_H, Qt::AltModifier, {3, 2}, 0, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        notFound.clear();
        press(step.key, step.modifiers);
        EXPECT_EQ(where(cursor()), where(step.cursor));
        EXPECT_EQ(form->focusWidget(), form->board());
        if (step.notFound) {
            EXPECT_EQ(notFound, (std::vector<std::pair<char16_t, bool>>{{step.notFound, step.atCursor}}));
        } else {
            EXPECT_TRUE(notFound.empty());
        }
    }
    // A held key jumps once, not once a repeat.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_H, Qt::NoModifier, QStringLiteral("h"), true);
    QApplication::sendEvent(form->board(), &held);
    EXPECT_EQ(where(cursor()), "3,2");

    // Letters typed on the board never reach a word box, nor does Enter
    // press a button.
    press(Qt::Key_Return);
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(form->wo(i)->text(), words[i - 1]) << i;
    EXPECT_EQ(form->focusWidget(), form->board());
    EXPECT_TRUE(rt.boxes.empty());

    // The cells hidden beyond the grid are never jumped to, and a new puzzle
    // starts the search from the first cell again.  The bigger puzzle's R
    // still lies in a hidden cell: the key must say the R is not there, not
    // vanish without a word.
    showFixedGrid({"AB", "CA"}, 2);
    EXPECT_EQ(where(cursor()), "1,1");
    press(Qt::Key_A);
    EXPECT_EQ(where(cursor()), "2,2");
    notFound.clear();
    press(Qt::Key_R);
    EXPECT_EQ(where(cursor()), "2,2");
    EXPECT_EQ(notFound, (std::vector<std::pair<char16_t, bool>>{{u'R', false}}));
}

// Two different letters typed within the desktop's type-ahead interval move
// the frame, for everyone, to the next cell with the first letter that the
// second follows to the right, down or diagonally; a second apart they are
// two jumps, as before.
TEST_F(KeyboardTest, TwoLettersTypedAsOneMoveTheFrameToACellThatGoesOnWithTheSecond)
{
    onPairBoard();
    const struct {
        const char* what;
        int first, second;
        quint64 apart;  // milliseconds from the first letter to the second
        Place cursor;
    } steps[] = {
        {"M, A: the M with an A below", Qt::Key_M, Qt::Key_A, 100, {4, 2}},
        {"M, A again: the next such M, an A to its right", Qt::Key_M, Qt::Key_A, 100, {3, 3}},
        {"U, B: past the U above, to the U before a B", Qt::Key_U, Qt::Key_B, 100, {1, 3}},
        {"M, A a second apart: the next M, then the next A", Qt::Key_M, Qt::Key_A, 1000, {4, 3}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        press(step.first);
        press(step.second, Qt::NoModifier, step.apart);
        EXPECT_EQ(where(cursor()), where(step.cursor));
    }
}

// While a screen reader listens, Qt's accessibility bridge holds every key
// the window system delivers until the reader has said it does not want it,
// then posts the window a copy, stamped 0.  This holds them the same way and
// lets them go together, as a reader busy speaking does: the keys must still
// count as typed when they were.
class HeldByAScreenReader : public QObject {
public:
    HeldByAScreenReader() { qApp->installEventFilter(this); }
    ~HeldByAScreenReader() override
    {
        qApp->removeEventFilter(this);
        for (const auto& held : m_held) delete held.second;
    }

    void letGo()
    {
        for (auto& [window, copy] : std::exchange(m_held, {}))
            if (window) QCoreApplication::postEvent(window, copy);
        QCoreApplication::sendPostedEvents();
    }

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (!event->spontaneous() || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        m_held.append({target, new QKeyEvent(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                                             key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                                             key->isAutoRepeat(), key->count())});
        return true;
    }

private:
    QList<std::pair<QPointer<QObject>, QKeyEvent*>> m_held;
};

TEST_F(KeyboardTest, KeysHeldByAScreenReaderCountAsTypedWhenTheyWere)
{
    onPairBoard();
    ASSERT_EQ(form->focusWidget(), form->board());
    QWindow* window = form->windowHandle();
    quint64 pressed = 10'000;  // the window system's clock, in milliseconds
    const auto type = [&](int key, quint64 after) {
        pressed += after;
        const QString text(QChar(key - Qt::Key_A + 'a'));
        // Straight to the window, as the window system delivers a key
        // (sendEvent() would take it for the program's own).
        for (QEvent::Type kind : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(kind, key, Qt::NoModifier, text);
            event.setTimestamp(pressed + (kind == QEvent::KeyRelease ? 30 : 0));
            QSpontaneKeyEvent::setSpontaneous(&event);
            qApp->notify(window, &event);
        }
    };
    const struct {
        const char* what;
        std::vector<std::pair<int, quint64>> keys;  // each key, milliseconds after the one before
        Place cursor;
    } cases[] = {
        // Taken as a pair, M, A would stay on the M at 4,2, which an A follows.
        {"M, then A 1.5 s later: two jumps", {{Qt::Key_M, 2000}, {Qt::Key_A, 1500}}, {4, 3}},
        {"M, A 50 ms apart: the pair", {{Qt::Key_M, 2000}, {Qt::Key_A, 50}}, {4, 2}},
        // U, M taken as a pair finds no U that an M follows, and A alone
        // then jumps to 2,1.
        {"U, then M, A quickly 1.5 s later: the pair after the jump", {{Qt::Key_U, 2000}, {Qt::Key_M, 1500}, {Qt::Key_A, 50}},
         {4, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        press(Qt::Key_Home, Qt::ControlModifier);
        ASSERT_EQ(where(cursor()), "1,1");
        HeldByAScreenReader reader;
        for (const auto& [key, after] : c.keys) type(key, after);
        EXPECT_EQ(where(cursor()), "1,1") << "the reader still holds the keys";
        reader.letGo();
        EXPECT_EQ(where(cursor()), where(c.cursor));
    }
}

// Any key of the board's between two letters parts them, however quickly
// they come: M, Space, A marks the M the frame went to and then goes on
// to the next A, as a player pressing them one by one means.
TEST_F(KeyboardTest, AKeyOfTheBoardsBetweenTwoLettersMakesThemTwoJumps)
{
    const struct {
        const char* what;
        int key;
    } between[] = {
        {"Space", Qt::Key_Space}, {"Enter", Qt::Key_Return}, {"1", Qt::Key_1},
        {"2", Qt::Key_2},         {"3", Qt::Key_3},          {"F5", Qt::Key_F5},
    };
    for (const auto& b : between) {
        SCOPED_TRACE(b.what);
        onPairBoard();
        press(Qt::Key_M);
        ASSERT_EQ(where(cursor()), "4,2") << "the M after the first cell";
        press(b.key, Qt::NoModifier, 100);
        press(Qt::Key_A, Qt::NoModifier, 100);
        EXPECT_EQ(where(cursor()), "4,3") << "the next A after the M, not an M an A follows";
        press(Qt::Key_F6);
    }
}

// On the largest board the last column and row hold letters like any
// other: a pair whose second letter stands there is found, to the right,
// down and diagonally.  Each pair's first letter comes earlier once more,
// without the second after it, so that only the pair reaches the cell.
TEST_F(KeyboardTest, APairReachesIntoTheLastColumnAndRowOfTheLargestBoard)
{
    std::vector<std::string> rows(32, std::string(32, 'Z'));
    const auto put = [&rows](int column, int row, char letter) {
        rows[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)] = letter;
    };
    put(2, 2, 'B');
    put(31, 5, 'B');
    put(32, 5, 'C');  // right, into the last column
    put(3, 3, 'D');
    put(5, 31, 'D');
    put(5, 32, 'E');  // down, into the last row
    put(4, 4, 'F');
    put(31, 31, 'F');
    put(32, 32, 'G');  // diagonally, into the last cell
    const struct {
        const char* what;
        int first, second;
        Place cursor;
    } pairs[] = {
        {"B, C: C in column 32", Qt::Key_B, Qt::Key_C, {31, 5}},
        {"D, E: E in row 32", Qt::Key_D, Qt::Key_E, {5, 31}},
        {"F, G: G in column 32, row 32", Qt::Key_F, Qt::Key_G, {31, 31}},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.what);
        showFixedGrid(rows, 20);
        form->focusWord(1);
        press(Qt::Key_F6);
        press(pair.first);
        press(pair.second, Qt::NoModifier, 100);
        EXPECT_EQ(where(cursor()), where(pair.cursor));
        press(Qt::Key_F6);
    }
}

// A key that means something in a word box still does only that there.
TEST_F(KeyboardTest, LettersAndEnterInAWordBoxStayTyping)
{
    showFixedGrid({"HAUS", "MHQB"}, 4);
    form->focusWord(3);
    form->wo(3)->selectAll();
    for (int key : {Qt::Key_H, Qt::Key_Q}) press(key);
    press(Qt::Key_Return);
    EXPECT_EQ(form->focusWidget(), form->wo(3));
    EXPECT_EQ(form->wo(3)->text(), QStringLiteral("hq"));
    EXPECT_EQ(where(cursor()), "1,1") << "the board's cursor stayed";
    EXPECT_TRUE(rt.boxes.empty());
}
