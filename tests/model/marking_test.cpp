#include "game.h"

#include "fake_runtime.h"
#include "fake_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The window, recording the order in which word boxes turn green.
class RecordingWindow : public FakeWindow {
public:
    std::vector<int> greenedBoxes;
    void setWordBack(int box, ColourValue colour) override
    {
        if (colour == kGreen) greenedBoxes.push_back(box);
        FakeWindow::setWordBack(box, colour);
    }
};

struct Cell {
    int column;
    int row;
};

// A puzzle as the board shows it once it is in play.  Fixtures lie in the
// top-left 6 x 6 cells; maps of them are six strings, one per row, with
//   '#' marked and green,  'o' marked in the window colour,
//   'g' green but not marked,  '.' neither.
struct Puzzle {
    GameState state;
    RecordingWindow window;
    FakeRuntime rt;
    Game game{state, window, rt};

    Puzzle() { ResetBoard(state, rt); }

    void setWords(std::initializer_list<std::u16string> words)
    {
        state.WordCount = 0;
        for (const std::u16string& w : words) {
            ++state.WordCount;
            state.Words[state.WordCount] = w;
            state.WordLen[state.WordCount] = static_cast<int16_t>(w.size());
        }
    }

    // Writes word w into the grid as the generator would.
    void place(int w, Cell start, int columnStep, int rowStep)
    {
        for (size_t k = 0; k < state.Words[w].size(); ++k) {
            const int column = start.column + static_cast<int>(k) * columnStep;
            const int row = start.row + static_cast<int>(k) * rowStep;
            state.Letters[column][row] = state.Words[w][k];
            state.CellWord[column][row] = EncodeCellWord(state.CellWord[column][row], w);
            state.CellWords[column][row] |= 1u << w;
            state.Marked[column][row] = w == 1;
        }
        state.Hits[w] = static_cast<int16_t>(w == 1 ? state.WordLen[1] : 0);
    }

    // Shows the marks in green and the words already complete, as the board
    // does when a puzzle comes up (without ending the game for them).
    void show()
    {
        for (int column = 1; column <= 6; ++column)
            for (int row = 1; row <= 6; ++row)
                if (state.Marked[column][row]) window.setCellBack(CellIndex(column, row), kGreen);
        for (int w = 1; w <= state.WordCount; ++w)
            if (state.Hits[w] >= state.WordLen[w]) window.setWordBack(w, kGreen);
        window.greenedBoxes.clear();
    }

    std::vector<std::string> map() const
    {
        std::vector<std::string> rows;
        for (int row = 1; row <= 6; ++row) {
            std::string line;
            for (int column = 1; column <= 6; ++column) {
                const bool green = window.cellBack(CellIndex(column, row)) == kGreen;
                const bool marked = state.Marked[column][row];
                line += green && marked ? '#' : marked ? 'o' : green ? 'g' : '.';
            }
            rows.push_back(line);
        }
        return rows;
    }
};

enum class Fixture {
    // No puzzle yet: no cell belongs to a word.
    NoPuzzle,
    // Word 1 HAUS to the right from (2, 3); word 2 MAUS down from (3, 2),
    // crossing at the A in (3, 3), which is therefore not marked.
    HausMaus,
    // Words 2 ABC (right from (2, 4)), 5 XBY (down from (3, 3)) and 7 PBQ
    // (diagonal from (2, 3)) all run through the B in (3, 4): CellWord 702,
    // which has lost word 5.  Words 1, 3, 4 and 6 lie elsewhere, found.
    ThreeWords,
};

void build(Puzzle& p, Fixture fixture)
{
    switch (fixture) {
    case Fixture::NoPuzzle:
        return;
    case Fixture::HausMaus:
        p.setWords({u"HAUS", u"MAUS"});
        p.place(1, {2, 3}, 1, 0);
        p.place(2, {3, 2}, 0, 1);
        break;
    case Fixture::ThreeWords:
        p.setWords({u"EINS", u"ABC", u"DREI", u"VIER", u"XBY", u"SECHS", u"PBQ"});
        for (int w : {1, 3, 4, 6}) p.state.Hits[w] = p.state.WordLen[w];
        p.place(2, {2, 4}, 1, 0);
        p.place(5, {3, 3}, 0, 1);
        p.place(7, {2, 3}, 1, 1);
        break;
    }
    p.show();
}

struct ClickCase {
    const char* name;
    Fixture fixture;
    std::vector<Cell> clicks;
    std::vector<std::string> map;  // afterwards
    std::vector<int> hits;         // Hits(0), Hits(1), ... Hits(WordCount) afterwards
    std::vector<int> greened;      // word boxes turned green by the clicks, in order
    bool won;
    bool generating = false;
};

const std::vector<std::string> kHausMausStart = {
    "......",
    "......",
    ".#.##.",
    "......",
    "......",
    "......",
};

const std::vector<std::string> kThreeWordsStart(6, "......");

const ClickCase kClickCases[] = {
    {"a cell of word 1 no later word crosses only switches colour", Fixture::HausMaus, {{2, 3}},
     {"......", "......", ".o.##.", "......", "......", "......"}, {0, 4, 0}, {}, false},
    {"and back to green, still counting nothing", Fixture::HausMaus, {{2, 3}, {2, 3}}, kHausMausStart,
     {0, 4, 0}, {}, false},
    {"a marked word cell stays marked while its colour switches", Fixture::HausMaus, {{3, 2}, {3, 2}, {3, 2}},
     {"......", "..#...", ".#.##.", "......", "......", "......"}, {0, 4, 1}, {}, false},
    {"a filler cell's mark follows its colour and counts nothing", Fixture::HausMaus, {{1, 1}, {6, 6}, {6, 6}},
     {"#.....", "......", ".#.##.", "......", "......", "......"}, {0, 4, 0}, {}, false},
    {"the shared cell counts for both words", Fixture::HausMaus, {{3, 3}},
     {"......", "......", ".####.", "......", "......", "......"}, {0, 5, 1}, {1}, false},
    {"MAUS found: word 1 stands at 5 of 4 and the game is won", Fixture::HausMaus,
     {{3, 2}, {3, 3}, {3, 4}, {3, 5}},
     {"......", "..#...", ".####.", "..#...", "..#...", "......"}, {0, 5, 4}, {1, 2}, true},
    {"no click counts while words are being hidden", Fixture::HausMaus, {{3, 2}, {3, 3}, {1, 1}, {2, 3}},
     kHausMausStart, {0, 4, 0}, {}, false, true},
    {"one click on a cell of three words counts for all three", Fixture::ThreeWords, {{3, 4}},
     {"......", "......", "......", "..#...", "......", "......"}, {0, 4, 1, 4, 4, 1, 5, 1}, {}, false},
    {"the middle word of a shared cell can be completed", Fixture::ThreeWords, {{3, 3}, {3, 4}, {3, 5}},
     {"......", "......", "..#...", "..#...", "..#...", "......"}, {0, 4, 1, 4, 4, 3, 5, 1}, {5}, false},
    {"one click completing two words finds the last placed first", Fixture::ThreeWords,
     {{2, 4}, {4, 4}, {2, 3}, {4, 5}, {3, 4}},
     {"......", "......", ".#....", ".###..", "...#..", "......"}, {0, 4, 3, 4, 4, 1, 5, 3}, {7, 2}, false},
    {"the click completing the last words wins at the first found", Fixture::ThreeWords,
     {{2, 4}, {4, 4}, {2, 3}, {4, 5}, {3, 3}, {3, 5}, {3, 4}},
     {"......", "......", ".##...", ".###..", "..##..", "......"}, {0, 4, 3, 4, 4, 3, 5, 3}, {7}, true},
    {"before any puzzle a click switches colour and mark only", Fixture::NoPuzzle, {{1, 1}, {4, 2}, {4, 2}, {6, 6}},
     {"#.....", "......", "......", "......", "......", ".....#"}, {0}, {}, false},
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class ClickTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ClickTest, MarksCountsAndFindsWords)
{
    const ClickCase& c = GetParam();
    Puzzle p;
    build(p, c.fixture);
    std::vector<bool> greenBefore(kMaxWords + 1);
    for (int w = 1; w <= kMaxWords; ++w) greenBefore[static_cast<size_t>(w)] = p.window.wordBack(w) == kGreen;
    p.state.Generating = c.generating;

    bool ended = false;
    for (size_t i = 0; i < c.clicks.size(); ++i) {
        ASSERT_FALSE(ended) << "click " << i + 1 << " came after the end of the game";
        try {
            T_Click(p.game, CellIndex(c.clicks[i].column, c.clicks[i].row));
        } catch (const ProgramEnd&) {
            ended = true;
        }
    }

    EXPECT_EQ(p.map(), c.map);
    std::vector<int> hits;
    for (int w = 0; w <= p.state.WordCount; ++w) hits.push_back(p.state.Hits[w]);
    EXPECT_EQ(hits, c.hits);
    EXPECT_EQ(p.window.greenedBoxes, c.greened);
    // Boxes green before the clicks stay green; no other box changes.
    for (int w = 1; w <= kMaxWords; ++w) {
        const bool greened = std::find(c.greened.begin(), c.greened.end(), w) != c.greened.end();
        EXPECT_EQ(p.window.wordBack(w), greened || greenBefore[static_cast<size_t>(w)] ? kGreen : kWindowBackground)
            << "box " << w;
    }
    EXPECT_EQ(p.state.WordLen[0], 10000);

    EXPECT_EQ(ended, c.won);
    EXPECT_EQ(p.rt.ended, c.won);
    if (c.won) {
        ASSERT_EQ(p.rt.boxes.size(), 1u);
        EXPECT_EQ(p.rt.boxes[0].prompt, u"Gratuliere, du hast es geschafft !!!");
        EXPECT_EQ(p.rt.boxes[0].title, u"Endlich!");
        EXPECT_EQ(p.rt.boxes[0].buttons, 0);
        EXPECT_EQ(p.state.FoundCount, p.state.WordCount);
    } else {
        EXPECT_TRUE(p.rt.boxes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Marking, ClickTest, ::testing::ValuesIn(kClickCases));

// ---------------------------------------------------------------------------
// MarkWordFound on its own, as the board calls it for complete words.

TEST(MarkWordFound, ColoursTheBoxRecountsAndCongratulatesWhenAllAreFound)
{
    struct Case {
        const char* name;
        std::vector<int> hits;  // for words 1.. of length 4
        int word;
        int foundCount;
        bool won;
    };
    const Case cases[] = {
        {"word number 0 is no word", {4, 0}, 0, 9, false},
        {"word 1 of two", {4, 0}, 1, 1, false},
        {"a one-word list is won at once", {4}, 1, 1, true},
        {"all found, also counts above the length", {5, 4, 6}, 3, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Puzzle p;
        p.state.WordCount = static_cast<int>(c.hits.size());
        for (int w = 1; w <= p.state.WordCount; ++w) {
            p.state.WordLen[w] = 4;
            p.state.Hits[w] = static_cast<int16_t>(c.hits[static_cast<size_t>(w - 1)]);
        }
        p.state.FoundCount = 9;

        if (c.won)
            EXPECT_THROW(MarkWordFound(p.game, c.word), ProgramEnd);
        else
            MarkWordFound(p.game, c.word);

        EXPECT_EQ(p.state.FoundCount, c.foundCount);
        EXPECT_EQ(p.window.greenedBoxes, c.word == 0 ? std::vector<int>{} : std::vector<int>{c.word});
        EXPECT_EQ(p.rt.ended, c.won);
        EXPECT_EQ(p.rt.boxesTitled(u"Endlich!").size(), c.won ? 1u : 0u);
    }
}

}  // namespace
