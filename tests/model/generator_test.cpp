#include "game.h"

#include "fake_runtime.h"
#include "fake_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char16_t kEscape = u'\x1b';

// Draws that give a known pick.  A start cell is 1 + Int(r * size + 1) and a
// step Int(2 * r + 1) - 1, so these values sit well inside their intervals.
constexpr float kStep0 = 0.25f;
constexpr float kStep1 = 0.75f;
constexpr float kHighest = 0.99999994f;  // the largest float below 1
float pick(int start, double size)
{
    return static_cast<float>((start - 1.75) / size);
}

std::u16string caption(int word)
{
    const std::string number = std::to_string(word);
    return u"Verstecke gerade Wort Nr. " + std::u16string(number.begin(), number.end()) +
           u" ...\rAbbruch mit <ESC>";
}

int wholeColumns(const GameState& s) { return static_cast<int>(std::floor(s.Columns)); }
int wholeRows(const GameState& s) { return static_cast<int>(std::floor(s.Rows)); }

// A freshly reset state holding the word list and the grid size.
void prepare(GameState& s, Runtime& rt, const std::vector<std::u16string>& words, double columns, double rows)
{
    ResetBoard(s, rt);
    s.WordCount = static_cast<int>(words.size());
    s.MaxWordLen = 0;
    for (int w = 1; w <= s.WordCount; ++w) {
        s.Words[w] = words[static_cast<size_t>(w - 1)];
        s.WordLen[w] = static_cast<int16_t>(s.Words[w].size());
        s.MaxWordLen = std::max<int>(s.MaxWordLen, s.WordLen[w]);
        s.Hits[w] = 77;  // whatever an earlier puzzle left
    }
    s.Columns = columns;
    s.Rows = rows;
    s.GenOK = true;
}

struct Cell {
    int column;
    int row;
};

struct Placement {
    int column = 0;
    int row = 0;
    int columnStep = 0;
    int rowStep = 0;
};

bool hasWord(const GameState& s, int column, int row, int w)
{
    return (s.CellWords[column][row] >> w) & 1u;
}

// Where word w lies: its letters along one of the three directions with the
// word's bit set on each, and on no other cell.  Empty text when it does.
std::string locateWord(const GameState& s, int w, Placement& found)
{
    const int length = s.WordLen[w];
    int cellsWithBit = 0;
    for (int column = 0; column <= kMaxGrid + 1; ++column)
        for (int row = 0; row <= kMaxGrid + 1; ++row) cellsWithBit += hasWord(s, column, row, w);
    if (cellsWithBit != length)
        return "word " + std::to_string(w) + " has " + std::to_string(cellsWithBit) + " cells, not " +
               std::to_string(length);

    const Placement directions[] = {{0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 1, 1}};
    for (int column = 1; column <= kMaxGrid; ++column) {
        for (int row = 1; row <= kMaxGrid; ++row) {
            for (const Placement& d : directions) {
                bool readable = true;
                for (int k = 0; k < length && readable; ++k) {
                    const int c = column + k * d.columnStep;
                    const int r = row + k * d.rowStep;
                    readable = c <= kMaxGrid + 1 && r <= kMaxGrid + 1 && hasWord(s, c, r, w) &&
                               s.Letters[c][r] == s.Words[w][static_cast<size_t>(k)];
                }
                if (readable) {
                    found = {column, row, d.columnStep, d.rowStep};
                    return "";
                }
            }
        }
    }
    return "word " + std::to_string(w) + " cannot be read in any direction";
}

std::string cellName(int column, int row)
{
    return "cell (" + std::to_string(column) + ", " + std::to_string(row) + ")";
}

// Checks the grid after PlaceWords has placed words 1..placed.  With
// `completed` the fill has run; otherwise every cell without a word is blank.
// Returns the first fault found, or the empty text.
std::string gridFault(const GameState& s, int placed, bool completed)
{
    Placement unused;
    for (int w = 1; w <= placed; ++w)
        if (std::string fault = locateWord(s, w, unused); !fault.empty()) return fault;

    const uint32_t placedBits = ((1u << (placed + 1)) - 1) & ~1u;
    for (int column = 0; column <= kMaxGrid + 1; ++column) {
        for (int row = 0; row <= kMaxGrid + 1; ++row) {
            const uint32_t bits = s.CellWords[column][row];
            const int cellWord = s.CellWord[column][row];
            const char16_t letter = s.Letters[column][row];
            const std::string cell = cellName(column, row);
            const bool inGrid = column >= 1 && row >= 1 && column <= s.Columns && row <= s.Rows;

            if (bits & ~placedBits) return cell + " names a word not placed";
            if ((column == 1 || row == 1) && bits != 0) return cell + " holds a word letter";
            if (!inGrid && (letter != u' ' || bits != 0 || cellWord != 0 || s.Marked[column][row]))
                return cell + " outside the grid is not blank";
            if (inGrid && bits == 0) {
                const bool expectedBlank = !completed;
                if (expectedBlank ? letter != u' ' : (letter < u'A' || letter > u'Z'))
                    return cell + " holds '" + std::string(1, static_cast<char>(letter)) + "'";
            }

            // CellWord keeps the first and the last of the words through the
            // cell; words are placed in order, so those are the lowest and
            // highest bits.
            int expectedCellWord = 0;
            if (std::popcount(bits) == 1) expectedCellWord = std::countr_zero(bits);
            if (std::popcount(bits) >= 2)
                expectedCellWord = (31 - std::countl_zero(bits)) * 100 + std::countr_zero(bits);
            if (cellWord != expectedCellWord)
                return cell + " has CellWord " + std::to_string(cellWord) + ", expected " +
                       std::to_string(expectedCellWord);

            if (s.Marked[column][row] != (bits == (1u << 1)))
                return cell + (s.Marked[column][row] ? " is marked" : " is not marked");
        }
    }

    if (placed >= 1 && s.Hits[1] != s.WordLen[1]) return "Hits(1) is " + std::to_string(s.Hits[1]);
    for (int w = 2; w <= s.WordCount; ++w) {
        const int expected = w <= placed ? 0 : 77;
        if (s.Hits[w] != expected) return "Hits(" + std::to_string(w) + ") is " + std::to_string(s.Hits[w]);
    }
    return "";
}

// ---------------------------------------------------------------------------
// Pinned draws: where one word lands for a scripted sequence of draws.

struct DrawCase {
    const char* name;
    double columns;
    double rows;
    std::vector<float> draws;  // every draw of the search; the fill follows
    Placement expected;
    int polls;  // DoEvents calls: one per column pick and per step pick
};

// KELMARIN has 8 letters: a 9 x 9 grid leaves it exactly one start column or
// row in each direction it runs.
const DrawCase kDrawCases[] = {
    {"right from column 2 ends in the last column", 9, 9,
     {pick(2, 9), kStep1, pick(5, 9), kStep0}, {2, 5, 1, 0}, 2},
    {"right from column 3 would run off, a new column pick", 9, 9,
     {pick(3, 9), kStep1, pick(2, 9), kStep1, pick(7, 9), kStep0}, {2, 7, 1, 0}, 3},
    {"down from row 2 ends in the last row", 9, 9,
     {pick(4, 9), kStep0, pick(2, 9), kStep1}, {4, 2, 0, 1}, 2},
    {"down from row 3 would run off, a new row pick", 9, 9,
     {pick(9, 9), kStep0, pick(3, 9), kStep1, pick(2, 9), kStep1}, {9, 2, 0, 1}, 3},
    {"diagonal from row 3 would run off, diagonal only from (2, 2)", 9, 9,
     {pick(2, 9), kStep1, pick(3, 9), kStep1, pick(2, 9), kStep1}, {2, 2, 1, 1}, 3},
    {"the lowest draws start in column and row 2", 9, 9,
     {0.0f, kStep1, 0.0f, kStep0}, {2, 2, 1, 0}, 2},
    {"the highest draw picks column 10, which never fits", 9, 9,
     {kHighest, kStep0, pick(6, 9), kStep0, pick(2, 9), kStep1}, {6, 2, 0, 1}, 3},
    {"the highest draw makes a step of 1, not 2", 9, 9,
     {pick(2, 9), kHighest, pick(2, 9), kHighest}, {2, 2, 1, 1}, 2},
    {"both steps 0: only the row step is drawn again", 9, 9,
     {pick(6, 9), kStep0, pick(2, 9), kStep0, kStep0, kStep1}, {6, 2, 0, 1}, 4},
    {"12.5 columns: starts up to 14, the word ends by column 12", 12.5, 9,
     {pick(14, 12.5), kStep0, pick(13, 12.5), kStep0, pick(6, 12.5), kStep1, pick(5, 12.5), kStep1,
      pick(3, 9), kStep0},
     {5, 3, 1, 0}, 5},
};

void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class PinnedDrawsTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P(PinnedDrawsTest, PlacesTheWordWhereTheDrawsSay)
{
    const DrawCase& c = GetParam();
    GameState state;
    FakeWindow window;
    FakeRuntime rt;
    Game game{state, window, rt};
    prepare(state, rt, {u"KELMARIN"}, c.columns, c.rows);
    rt.draws.assign(c.draws.begin(), c.draws.end());
    bool pollOutsideGeneration = false;
    rt.onDoEvents = [&](long long) { pollOutsideGeneration |= !state.Generating; };

    PlaceWords(game);

    EXPECT_TRUE(state.GenOK);
    EXPECT_FALSE(state.Generating);
    EXPECT_FALSE(pollOutsideGeneration);
    EXPECT_EQ(rt.doEventsCalls, c.polls);
    // Every scripted draw went to the search, then one per cell of the grid.
    EXPECT_TRUE(rt.draws.empty());
    EXPECT_EQ(rt.drawsTaken,
              static_cast<long long>(c.draws.size()) + wholeColumns(state) * wholeRows(state));

    for (int k = 0; k < 8; ++k) {
        const int column = c.expected.column + k * c.expected.columnStep;
        const int row = c.expected.row + k * c.expected.rowStep;
        SCOPED_TRACE(cellName(column, row));
        EXPECT_EQ(state.Letters[column][row], u"KELMARIN"[k]);
        EXPECT_EQ(state.CellWord[column][row], 1);
        EXPECT_TRUE(state.Marked[column][row]);
    }
    EXPECT_EQ(gridFault(state, 1, true), "");
    EXPECT_EQ(state.Hits[1], 8);
    EXPECT_EQ(window.statusCaption, caption(1));
    EXPECT_FALSE(window.statusVisible);
    EXPECT_FALSE(window.hideButtonEnabled);  // the caller enables it again
}

INSTANTIATE_TEST_SUITE_P(Generator, PinnedDrawsTest, ::testing::ValuesIn(kDrawCases));

// ---------------------------------------------------------------------------
// The two retry limits.

TEST(PlaceWordsLimits, TheHundredthRowPickIsThrownAwayEvenWhenItFits)
{
    struct Case {
        int missesBeforeFit;
        int expectedColumn;
        int expectedPolls;
    };
    // Down from column 4 needs row 2; row 3 runs off the 9 x 9 grid.  After
    // 99 misses the fitting 100th row pick is dropped and column 7 is picked.
    const Case cases[] = {{98, 4, 1 + 99}, {99, 7, 1 + 100 + 1 + 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.missesBeforeFit) + " row picks that run off");
        GameState state;
        FakeWindow window;
        FakeRuntime rt;
        Game game{state, window, rt};
        prepare(state, rt, {u"KELMARIN"}, 9, 9);
        rt.draws = {pick(4, 9), kStep0};
        for (int i = 0; i < c.missesBeforeFit; ++i) rt.draws.insert(rt.draws.end(), {pick(3, 9), kStep1});
        rt.draws.insert(rt.draws.end(), {pick(2, 9), kStep1});
        rt.draws.insert(rt.draws.end(), {pick(7, 9), kStep0, pick(2, 9), kStep1});  // used after a drop
        const long long scripted = static_cast<long long>(rt.draws.size());

        PlaceWords(game);

        EXPECT_TRUE(state.GenOK);
        EXPECT_EQ(rt.doEventsCalls, c.expectedPolls);
        const long long searchDraws = rt.drawsTaken - 81;
        EXPECT_EQ(searchDraws, c.expectedColumn == 4 ? scripted - 4 : scripted);
        EXPECT_EQ(state.CellWord[c.expectedColumn][2], 1);
        EXPECT_EQ(state.CellWord[c.expectedColumn][9], 1);
        EXPECT_EQ(gridFault(state, 1, true), "");
    }
}

TEST(PlaceWordsLimits, TheHundredAndFirstConflictTestEndsTheGenerationEvenIfItFits)
{
    // A Z at (2, 2) spoils every placement of HAUS starting there; the
    // placement in row 5 is free.
    struct Case {
        int conflicts;
        bool completes;
    };
    const Case cases[] = {{99, true}, {100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.conflicts) + " conflicting placements");
        GameState state;
        FakeWindow window;
        FakeRuntime rt;
        Game game{state, window, rt};
        prepare(state, rt, {u"HAUS"}, 6, 6);
        state.Letters[2][2] = u'Z';
        for (int i = 0; i < c.conflicts; ++i)
            rt.draws.insert(rt.draws.end(), {pick(2, 6), kStep1, pick(2, 6), kStep0});
        rt.draws.insert(rt.draws.end(), {pick(2, 6), kStep1, pick(5, 6), kStep0});
        const int candidates = c.conflicts + 1;

        PlaceWords(game);

        EXPECT_EQ(state.GenOK, c.completes);
        EXPECT_FALSE(state.Generating);
        EXPECT_EQ(rt.doEventsCalls, 2 * candidates);
        EXPECT_EQ(rt.drawsTaken, 4 * candidates + (c.completes ? 36 : 0));
        EXPECT_EQ(state.Letters[2][2], u'Z');
        if (c.completes) {
            EXPECT_EQ(state.Letters[2][5], u'H');
            EXPECT_EQ(state.CellWord[5][5], 1);
            EXPECT_EQ(gridFault(state, 1, true), "");
            EXPECT_FALSE(window.statusVisible);
        } else {
            // Nothing of the word and no filler letter was written.
            state.Letters[2][2] = u' ';
            EXPECT_EQ(gridFault(state, 0, false), "");
            EXPECT_TRUE(window.statusVisible);
            EXPECT_EQ(window.statusCaption, caption(1));
        }
    }
}

// ---------------------------------------------------------------------------
// Sharing cells

TEST(PlaceWordsSharing, WordsShareCellsOnlyWhereTheirLettersAgree)
{
    struct Case {
        const char* name;
        std::u16string second;
        std::vector<float> draws;  // for the second word
        Placement expected;
        std::vector<Cell> shared;  // cells of both words, CellWord 201
        int polls;                 // for both words
    };
    // HAUS runs right from (2, 3) in a 9 x 9 grid.
    const Case cases[] = {
        {"crossing at a common letter", u"MAUS", {pick(3, 9), kStep0, pick(2, 9), kStep1}, {3, 2, 0, 1},
         {{3, 3}}, 4},
        {"lying over the end of the first word", u"AUSEN", {pick(3, 9), kStep1, pick(3, 9), kStep0},
         {3, 3, 1, 0}, {{3, 3}, {4, 3}, {5, 3}}, 4},
        {"a crossing where the letters differ is drawn again", u"MAUS",
         {pick(4, 9), kStep0, pick(2, 9), kStep1, pick(3, 9), kStep0, pick(2, 9), kStep1}, {3, 2, 0, 1},
         {{3, 3}}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameState state;
        FakeWindow window;
        FakeRuntime rt;
        Game game{state, window, rt};
        prepare(state, rt, {u"HAUS", c.second}, 9, 9);
        rt.draws = {pick(2, 9), kStep1, pick(3, 9), kStep0};
        rt.draws.insert(rt.draws.end(), c.draws.begin(), c.draws.end());
        const long long scripted = static_cast<long long>(rt.draws.size());

        PlaceWords(game);

        ASSERT_TRUE(state.GenOK);
        EXPECT_EQ(rt.doEventsCalls, c.polls);
        EXPECT_EQ(rt.drawsTaken, scripted + 81);
        Placement second;
        ASSERT_EQ(locateWord(state, 2, second), "");
        EXPECT_EQ(second.column, c.expected.column);
        EXPECT_EQ(second.row, c.expected.row);
        EXPECT_EQ(second.columnStep, c.expected.columnStep);
        EXPECT_EQ(second.rowStep, c.expected.rowStep);
        for (const Cell& cell : c.shared) {
            SCOPED_TRACE(cellName(cell.column, cell.row));
            EXPECT_EQ(state.CellWord[cell.column][cell.row], 201);
            EXPECT_FALSE(state.Marked[cell.column][cell.row]);
        }
        // Word 1 keeps its full count although some of its cells lost their mark.
        EXPECT_EQ(state.Hits[1], 4);
        EXPECT_EQ(gridFault(state, 2, true), "");
    }
}

// ---------------------------------------------------------------------------
// Escape

TEST(PlaceWordsEscape, EscapeWhileHidingWordThreeKeepsWordsOneAndTwo)
{
    GameState state;
    FakeWindow window;
    FakeRuntime rt(7);
    Game game{state, window, rt};
    prepare(state, rt, {u"HAUS", u"MAUS", u"BAUM", u"KATZE"}, 14, 14);
    long long escapeAt = 0;
    bool pollOutsideGeneration = false;
    rt.onDoEvents = [&](long long call) {
        pollOutsideGeneration |= !state.Generating;
        if (escapeAt == 0 && window.statusCaption == caption(3)) {
            state.LastKey = kEscape;
            escapeAt = call;
        }
    };

    PlaceWords(game);

    ASSERT_NE(escapeAt, 0);
    EXPECT_EQ(rt.doEventsCalls, escapeAt);  // the poll right after sees it
    EXPECT_FALSE(state.GenOK);
    EXPECT_FALSE(state.Generating);
    EXPECT_FALSE(pollOutsideGeneration);
    EXPECT_EQ(gridFault(state, 2, false), "");
    EXPECT_EQ(window.statusCaption, u"Verstecke gerade Wort Nr. 3 ...\rAbbruch mit <ESC>");
    EXPECT_TRUE(window.statusVisible);
    EXPECT_FALSE(window.hideButtonEnabled);
    EXPECT_EQ(state.LastKey, u'0');
}

TEST(PlaceWordsEscape, OnlyAnEscapeWaitingAtAPollCancels)
{
    struct Case {
        const char* name;
        char16_t keyBefore;      // LastKey when PlaceWords starts
        char16_t keyAtFirstPoll;  // pressed while the first DoEvents runs; 0 for none
        bool cancels;
    };
    const Case cases[] = {
        {"Escape pressed before the call", kEscape, 0, true},
        {"another key pressed before the call", u'A', 0, false},
        {"Escape at the first poll", u'0', kEscape, true},
        {"another key at the first poll", u'0', u'Q', false},
        {"Escape before the call, replaced by another key", kEscape, u'Q', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameState state;
        FakeWindow window;
        FakeRuntime rt;
        Game game{state, window, rt};
        prepare(state, rt, {u"HAUS", u"MAUS"}, 14, 14);
        state.LastKey = c.keyBefore;
        rt.onDoEvents = [&](long long call) {
            if (call == 1 && c.keyAtFirstPoll != 0) state.LastKey = c.keyAtFirstPoll;
        };

        PlaceWords(game);

        EXPECT_EQ(state.GenOK, !c.cancels);
        EXPECT_EQ(state.LastKey, u'0');
        EXPECT_FALSE(state.Generating);
        if (c.cancels) {
            // Cancelled after the first column pick: nothing written at all.
            EXPECT_EQ(rt.doEventsCalls, 1);
            EXPECT_EQ(rt.drawsTaken, 2);
            EXPECT_EQ(gridFault(state, 0, false), "");
            EXPECT_EQ(window.statusCaption, caption(1));
            EXPECT_TRUE(window.statusVisible);
        } else {
            EXPECT_EQ(gridFault(state, 2, true), "");
            EXPECT_FALSE(window.statusVisible);
        }
    }
}

// ---------------------------------------------------------------------------
// Invariants over many random lists and grid sizes.

// One generation from a seed: the words, the grid size and the runtime's
// draws all follow from it, so a failing seed can be run again alone.
struct RandomOutcome {
    bool completed = false;
    std::string fault;
};

RandomOutcome generateFromSeed(uint32_t seed)
{
    std::mt19937 random(seed);
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

    std::vector<std::u16string> words(static_cast<size_t>(between(1, kMaxWords)));
    for (std::u16string& word : words) {
        word.resize(static_cast<size_t>(between(2, kMaxWordLength)));
        for (char16_t& letter : word) letter = static_cast<char16_t>(u'A' + between(0, 25));
    }
    int longest = 0;
    for (const std::u16string& word : words) longest = std::max(longest, static_cast<int>(word.size()));
    const double fractions[] = {0.0, 0.0, 0.25, 0.5, 0.75};
    auto size = [&] {
        const int whole = between(longest + 1, kMaxGrid);
        const double fraction = fractions[between(0, 4)];
        return whole + fraction <= kMaxGrid ? whole + fraction : whole;
    };

    GameState state;
    FakeWindow window;
    FakeRuntime rt(seed);
    Game game{state, window, rt};
    const double columns = size();
    const double rows = size();
    prepare(state, rt, words, columns, rows);
    bool pollOutsideGeneration = false;
    rt.onDoEvents = [&](long long) { pollOutsideGeneration |= !state.Generating; };

    PlaceWords(game);

    RandomOutcome outcome;
    outcome.completed = state.GenOK;
    std::ostringstream fault;
    if (state.Generating || pollOutsideGeneration) fault << "Generating flag wrong; ";
    if (state.LastKey != u'0') fault << "LastKey not consumed; ";
    if (window.hideButtonEnabled) fault << "hide button enabled; ";
    int placed = state.WordCount;
    if (state.GenOK) {
        if (window.statusVisible) fault << "status still shown; ";
    } else {
        // Failed while hiding the word the status names.
        placed = 0;
        while (placed < state.WordCount && window.statusCaption != caption(placed + 1)) ++placed;
        if (placed == state.WordCount) fault << "status names no word; ";
        if (!window.statusVisible) fault << "status hidden after a failure; ";
    }
    fault << gridFault(state, placed, state.GenOK);
    outcome.fault = fault.str();
    if (!outcome.fault.empty()) {
        outcome.fault += " (" + std::to_string(state.WordCount) + " words, " + std::to_string(columns) + " x " +
                         std::to_string(rows) + ")";
    }
    return outcome;
}

TEST(PlaceWordsInvariants, HoldAfterEveryGenerationOfRandomLists)
{
    std::mt19937 seeds(20240611u);
    int completed = 0;
    int failed = 0;
    for (int i = 0; i < 300; ++i) {
        const uint32_t seed = seeds();
        SCOPED_TRACE("generateFromSeed(" + std::to_string(seed) + "u)");
        const RandomOutcome outcome = generateFromSeed(seed);
        ASSERT_EQ(outcome.fault, "");
        ++(outcome.completed ? completed : failed);
    }
    // Both outcomes were seen, so both sets of invariants were checked.
    EXPECT_GT(completed, 0);
    EXPECT_GT(failed, 0);
}

}  // namespace

// The fill must use the whole alphabet evenly: a letter that never fills a
// free cell, or rarely does, gives away every word that contains it.
TEST(PlaceWordsFill, EveryLetterAToZFillsItsShareOfTheFreeCells)
{
    GameState s;
    FakeRuntime rt(2024u);
    FakeWindow window;
    Game game{s, window, rt};
    std::array<long, 26> counts{};
    long fillers = 0;
    for (int puzzle = 0; puzzle < 60; ++puzzle) {
        prepare(s, rt, {u"HAUS", u"MAUS", u"KELMARIN"}, 24, 24);
        PlaceWords(game);
        ASSERT_TRUE(s.GenOK);
        for (int column = 1; column <= 24; ++column)
            for (int row = 1; row <= 24; ++row) {
                if (s.CellWords[column][row] != 0) continue;
                const char16_t letter = s.Letters[column][row];
                ASSERT_GE(letter, u'A');
                ASSERT_LE(letter, u'Z');
                ++counts[static_cast<size_t>(letter - u'A')];
                ++fillers;
            }
    }
    // About 33,000 fillers, so about 1,270 of each letter with a spread of
    // about 35: a fifth off its share is far outside chance.
    const double share = static_cast<double>(fillers) / 26;
    for (int k = 0; k < 26; ++k)
        EXPECT_NEAR(static_cast<double>(counts[static_cast<size_t>(k)]), share, share / 5)
            << static_cast<char>('A' + k);
}
