/*
 * Checks the arithmetic between labels and cells, the packing of two word numbers into one cell
 * value, the board reset and the consuming key query. Numbering and packing are tested forward and
 * back, so a formula and its inverse cannot drift apart unnoticed. The reset tests start from the
 * noise scribbledState writes and compare the result with a copy taken before or with a second
 * state, so a missed write and a stray one both show. The tests share no state.
 */
#include "game_state.h"

#include "fake_runtime.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// ---------------------------------------------------------------------------
// Cell numbering: labels run down each column, then column after column.

struct NumberingCase {
    int index;
    int column;
    int row;
};

TEST(CellNumbering, IndexColumnAndRowAgreeAtTheCornersAndSeams)
{
    // Label = (column - 1) * 40 + row, both counted from 1: column 2, row 1 gives 40 + 1 = 41, and
    // column 40, row 1 gives 1560 + 1 = 1561. The pairs 40/41 straddle a seam, where an off-by-one
    // in the division shows first.
    const NumberingCase cases[] = {
        {1, 1, 1},       // top left
        {40, 1, 40},     // bottom of the first column
        {41, 2, 1},      // top of the second column
        {80, 2, 40},
        {1561, 40, 1},   // top right
        {1600, 40, 40},  // bottom right
    };
    for (const NumberingCase& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index));
        EXPECT_EQ(CellIndex(c.column, c.row), c.index);
        EXPECT_EQ(CellColumn(c.index), c.column);
        EXPECT_EQ(CellRow(c.index), c.row);
    }
}

TEST(CellNumbering, IndexZeroFloorsToColumnZeroRowForty)
{
    // The quotient (0 - 1) / 40 is negative; rounding it toward zero instead
    // of down would give column 1 and row 0.
    EXPECT_EQ(CellColumn(0), 0);
    // Row = index - (column - 1) * 40, here 0 + 40, so label 0 still satisfies the label formula
    // although column 0 lies off the board.
    EXPECT_EQ(CellRow(0), 40);
}

TEST(CellNumbering, EveryLabelMapsToOneCellOfTheBoardAndBack)
{
    for (int k = 1; k <= kCellCount; ++k) {
        const int column = CellColumn(k);
        const int row = CellRow(k);
        ASSERT_GE(column, 1) << "index " << k;
        ASSERT_LE(column, kBoardSize) << "index " << k;
        ASSERT_GE(row, 1) << "index " << k;
        ASSERT_LE(row, kBoardSize) << "index " << k;
        // The round trip also proves that no two labels share a cell, since CellIndex could give
        // back only one of them.
        ASSERT_EQ(CellIndex(column, row), k);
    }
}

// ---------------------------------------------------------------------------
// The word numbers of a cell.

TEST(CellWordEncoding, KeepsTheFirstAndTheLastWordPlacedThroughACell)
{
    struct Step {
        int word;
        int expected;
        int last;
        int first;
    };
    // Word 2, then 5, then 7 through one cell: 7 replaces 5, 2 stays.
    const Step steps[] = {{2, 2, 0, 2}, {5, 502, 5, 2}, {7, 702, 7, 2}};
    // Carried from step to step, so the order of the steps matters: 2 becomes 5 * 100 + 2 = 502,
    // then 7 replaces the hundreds and leaves 702.
    int value = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("word " + std::to_string(step.word));
        value = EncodeCellWord(value, step.word);
        EXPECT_EQ(value, step.expected);
        const CellWordPair pair = DecodeCellWord(value);
        EXPECT_EQ(pair.last, step.last);
        EXPECT_EQ(pair.first, step.first);
    }
}

TEST(CellWordEncoding, SingleWordAndLargestValue)
{
    // A lone word is stored as its bare number, so last decodes to 0, which means no second word
    // rather than a word 0.
    EXPECT_EQ(EncodeCellWord(0, 3), 3);
    EXPECT_EQ(DecodeCellWord(3).last, 0);
    EXPECT_EQ(DecodeCellWord(3).first, 3);

    // The largest value a cell can hold: word 19 first, word 20 last.
    const int largest = EncodeCellWord(EncodeCellWord(0, 19), 20);
    EXPECT_EQ(largest, 2019);
    EXPECT_EQ(DecodeCellWord(largest).last, 20);
    EXPECT_EQ(DecodeCellWord(largest).first, 19);
}

// ---------------------------------------------------------------------------
// ResetBoard

// A state in which every field differs from what ResetBoard writes.
GameState scribbledState()
{
    GameState s;
    for (int column = 0; column < kGridSize; ++column) {
        for (int row = 0; row < kGridSize; ++row) {
            s.Letters[column][row] = u'Q';
            s.CellWord[column][row] = 1234;
            s.CellWords[column][row] = 0xFFu;
            s.Marked[column][row] = true;
        }
    }
    // Values vary with the index, so an entry moved to another slot would show as well as one
    // overwritten. WordLen[0] starts at 3, away from the 10000 the reset must put there.
    for (int w = 0; w < kTableSize; ++w) {
        s.Words[w] = u"WORT" + std::u16string(1, static_cast<char16_t>(u'A' + w % 26));
        s.WordLen[w] = static_cast<int16_t>(w + 3);
        s.Hits[w] = static_cast<int16_t>(100 + w);
    }
    s.FoundCount = 3;
    s.WordCount = 9;
    s.Columns = 12.5;
    s.Rows = 20;
    s.MaxWordLen = 7;
    s.GenOK = true;
    s.WordsOK = true;
    s.LastKey = u'x';
    return s;
}

// The cleared area reaches one cell past kMaxGrid and includes column and row 0, a blank margin
// around the usable cells. Both coordinates must be inside; a cell beyond the limit in just one of
// them keeps its noise.
bool inClearedArea(int column, int row)
{
    return column <= kMaxGrid + 1 && row <= kMaxGrid + 1;
}

TEST(ResetBoard, ClearsColumnsAndRowsZeroTo33AndNothingElse)
{
    const GameState before = scribbledState();
    GameState s = before;
    FakeRuntime rt;

    ResetBoard(s, rt);

    for (int column = 0; column < kGridSize; ++column) {
        for (int row = 0; row < kGridSize; ++row) {
            SCOPED_TRACE("cell " + std::to_string(column) + "," + std::to_string(row));
            if (inClearedArea(column, row)) {
                // ASSERT ends the test at the first wrong cell; EXPECT would report a broken reset
                // once for each of the many cells.
                ASSERT_EQ(s.Letters[column][row], u' ');
                ASSERT_EQ(s.CellWord[column][row], 0);
                ASSERT_EQ(s.CellWords[column][row], 0u);
                ASSERT_FALSE(s.Marked[column][row]);
            } else {
                ASSERT_EQ(s.Letters[column][row], u'Q');
                ASSERT_EQ(s.CellWord[column][row], 1234);
                ASSERT_EQ(s.CellWords[column][row], 0xFFu);
                ASSERT_TRUE(s.Marked[column][row]);
            }
        }
    }

    EXPECT_EQ(s.WordLen[0], 10000);
    EXPECT_EQ(s.FoundCount, 0);
    EXPECT_EQ(rt.reseeds, 1);

    // Starts at 1 because entry 0, checked above, is the one length the reset overwrites.
    for (int w = 1; w < kTableSize; ++w) EXPECT_EQ(s.WordLen[w], before.WordLen[w]) << "word " << w;
    EXPECT_EQ(s.Words, before.Words);
    EXPECT_EQ(s.Hits, before.Hits);  // Hits(0) included
    EXPECT_EQ(s.WordCount, before.WordCount);
    EXPECT_EQ(s.Columns, before.Columns);
    EXPECT_EQ(s.Rows, before.Rows);
    EXPECT_EQ(s.MaxWordLen, before.MaxWordLen);
    EXPECT_EQ(s.GenOK, before.GenOK);
    EXPECT_EQ(s.WordsOK, before.WordsOK);
    EXPECT_EQ(s.LastKey, before.LastKey);
}

TEST(ResetBoard, TwiceLeavesTheSameStateAsOnceAndReseedsEachTime)
{
    GameState once = scribbledState();
    GameState twice = scribbledState();
    // Separate runtimes keep the reseed counts apart, so the 2 expected below comes from the two
    // resets of one state alone.
    FakeRuntime rtOnce;
    FakeRuntime rtTwice;

    ResetBoard(once, rtOnce);
    ResetBoard(twice, rtTwice);
    twice.WordLen[0] = 5;  // set to 10000 again by every call
    ResetBoard(twice, rtTwice);

    EXPECT_EQ(rtTwice.reseeds, 2);
    EXPECT_EQ(twice.Letters, once.Letters);
    EXPECT_EQ(twice.CellWord, once.CellWord);
    EXPECT_EQ(twice.CellWords, once.CellWords);
    EXPECT_EQ(twice.Marked, once.Marked);
    EXPECT_EQ(twice.Words, once.Words);
    EXPECT_EQ(twice.WordLen, once.WordLen);
    EXPECT_EQ(twice.Hits, once.Hits);
    EXPECT_EQ(twice.FoundCount, once.FoundCount);
    EXPECT_EQ(twice.WordCount, once.WordCount);
    EXPECT_EQ(twice.LastKey, once.LastKey);
}

// ---------------------------------------------------------------------------
// KeyPressed

TEST(KeyPressed, ComparesWithTheLastKeyAndAlwaysConsumesIt)
{
    const std::u16string escape(1, u'\x1b');
    struct Case {
        const char* name;
        char16_t lastKey;
        std::u16string key;
        bool expected;
    };
    const Case cases[] = {
        {"Escape waiting, Escape asked", u'\x1b', escape, true},
        {"letter waiting, Escape asked", u'A', escape, false},
        {"already consumed", u'0', escape, false},
        {"nothing pressed yet", u'\0', escape, false},
        {"Escape waiting, letter asked", u'\x1b', u"A", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameState s;
        s.LastKey = c.lastKey;
        // The query changes the state even when it answers false: with A waiting and Escape asked,
        // the A is lost. Code that asks for two keys in a row can therefore only find the first.
        EXPECT_EQ(KeyPressed(s, c.key), c.expected);
        EXPECT_EQ(s.LastKey, u'0');
        // The key is gone: asking again finds nothing.
        EXPECT_FALSE(KeyPressed(s, c.key));
        EXPECT_EQ(s.LastKey, u'0');
    }
}

}  // namespace
