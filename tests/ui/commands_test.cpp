/*
 * Runs the game's commands for asking the grid size, hiding words, showing help and giving up
 * against a fake window and a fake runtime. A test fills the word boxes, queues the answers to the
 * coming prompts, runs a command on the shared game object, then reads the recorded boxes, the
 * state and the cells. Answers must be queued before the command starts, because it takes them in
 * order while it runs, and a prompt without an answer left ends in ProgramEnd. Hooks in the fake
 * runtime let a test look at the window or call another command while the first one is still
 * running.
 */
#include "commands.h"

#include "fake_runtime.h"
#include "fake_window.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Shown = FakeRuntime::ShownBox;

// Both prompts end in a carriage return because the command puts the permitted range on a second
// line; the size table supplies that line separately.
const std::u16string kColumnsPrompt = u"Bitte geben Sie die Spaltenanzahl ein!\r";
const std::u16string kRowsPrompt = u"Bitte geben Sie die Zeilenanzahl ein!\r";
const std::u16string kColumnsTitle = u"Spaltenanzahl";
const std::u16string kRowsTitle = u"Zeilenanzahl";
const std::u16string kFailPrompt = u"Generieren nicht m\u00F6glich - Bitte Grenzen vergr\u00F6\u00DFern !!!";
const std::u16string kErrorTitle = u"Schwerer Ausnahmefehler !";
const std::u16string kWinPrompt = u"Gratuliere, du hast es geschafft !!!";
const std::u16string kWinTitle = u"Endlich!";
// As a number, 400 nines lie far beyond the range of a double (about 1.8e308), so this text tests
// an answer whose conversion overflows.
const std::u16string kManyNines(400, u'9');
constexpr char16_t kEscape = u'\x1b';

// The three parts every command works on, wired together.
struct CommandFixture : ::testing::Test {
    GameState state;
    FakeWindow window;
    FakeRuntime rt;
    // Declared last because members are initialised in order of declaration and this one is built
    // from the three above. Commands run through it change those three, which the tests then
    // inspect.
    Game game{state, window, rt};

    // Runs the hide-words command with these size answers (columns, rows, ...)
    // and Retry/Cancel answers.
    void hideWords(std::vector<std::u16string> sizes, std::vector<int> retryAnswers = {})
    {
        // Assigning replaces answers left over from an earlier run. The recorded boxes are not
        // reset here, so a test that counts boxes after a second run has to clear them itself.
        rt.inputAnswers.assign(sizes.begin(), sizes.end());
        rt.msgAnswers.assign(retryAnswers.begin(), retryAnswers.end());
        HideWords(game);
    }

    // Gives the boxes as a sequence, so that one comparison checks their number, their kinds and
    // their order.
    std::vector<Shown::Kind> kinds() const
    {
        std::vector<Shown::Kind> result;
        for (const Shown& box : rt.boxes) result.push_back(box.kind);
        return result;
    }
};

// Compares two copies of the board; reports at most a few differences.
void expectSameCells(const FakeWindow& now, const FakeWindow& before)
{
    // The loop stops at the fifth difference, so a wholly wrong board does not flood the output.
    // Cells count from 1, like the index that CellIndex gives.
    int faults = 0;
    for (int k = 1; k <= kCellCount && faults < 5; ++k) {
        const auto& a = now.cells[static_cast<size_t>(k)];
        const auto& b = before.cells[static_cast<size_t>(k)];
        // Word boxes are not part of this comparison; tests that care about their colours check
        // wordBack as well.
        if (a.back != b.back || a.caption != b.caption || a.visible != b.visible) {
            ++faults;
            ADD_FAILURE() << "cell " << k << " changed";
        }
    }
}

// The board as PrepareCells and ShowBoard must leave it for the state's grid:
// exactly the grid's cells shown, each with its letter and green exactly where
// marked, the words in capitals in their boxes and only box 1 green.
void expectBoardShowsState(const FakeWindow& window, const GameState& state,
                           const std::vector<std::u16string>& upperWords)
{
    int faults = 0;
    int shown = 0;
    int green = 0;
    for (int k = 1; k <= kCellCount && faults < 5; ++k) {
        const int column = CellColumn(k);
        const int row = CellRow(k);
        const auto& cell = window.cells[static_cast<size_t>(k)];
        // The sizes may be fractions, and comparing whole cell numbers with them rounds down: with
        // 12.5 columns, column 12 is inside and column 13 is not.
        const bool inGrid = column <= state.Columns && row <= state.Rows;
        std::string fault;
        if (cell.visible != inGrid) {
            fault = inGrid ? "hidden" : "shown";
        } else if (inGrid) {
            ++shown;
            const char16_t letter = state.Letters[column][row];
            // The letter has to agree with the state and also be a capital from A to Z, so a grid
            // cell left without a letter fails even if state and window agree on it.
            if (cell.caption != letter || letter < u'A' || letter > u'Z') fault = "wrong letter";
            const ColourValue expected = state.Marked[column][row] ? kGreen : kWindowBackground;
            // This overwrites a letter fault on the same cell, so a cell counts as one fault at
            // most and the colour is what gets reported.
            if (cell.back != expected) fault = "wrong colour";
            if (cell.back == kGreen) ++green;
        } else if (cell.back != kWindowBackground) {
            // Matters after paintEverythingGreen: hiding a cell is not enough, its colour must be
            // reset too, or it would turn up green when a larger grid shows it again.
            fault = "hidden cell keeps a colour";
        }
        if (!fault.empty()) {
            ++faults;
            ADD_FAILURE() << fault << " at column " << column << ", row " << row;
        }
    }
    // For 12.5 by 10 this expects 12 * 10 = 120 cells. If the loop above stopped early, the count
    // may be short and fail here as well.
    EXPECT_EQ(shown, static_cast<int>(std::floor(state.Columns)) * static_cast<int>(std::floor(state.Rows)));
    EXPECT_GE(green, 1) << "word 1 starts out found, its cells green";

    // Guards the indexing of upperWords below. A failed ASSERT leaves this helper but not the test
    // that called it.
    ASSERT_EQ(state.WordCount, static_cast<int>(upperWords.size()));
    for (int i = 1; i <= kMaxWords; ++i) {
        if (i <= state.WordCount) {
            EXPECT_EQ(window.wordText(i), upperWords[static_cast<size_t>(i - 1)]) << i;
        }
        EXPECT_EQ(window.wordBack(i), i == 1 ? kGreen : kWindowBackground) << "word box " << i;
    }
}

// Paints every cell and word box as a finished game might have left them.
void paintEverythingGreen(FakeWindow& window)
{
    for (int k = 1; k <= kCellCount; ++k) window.setCellBack(k, kGreen);
    for (int i = 1; i <= kMaxWords; ++i) window.setWordBack(i, kGreen);
}

// ---------------------------------------------------------------------------
// AskGridSize

struct SizeCase {
    // Also becomes part of the test's name, so labels must stay distinct after the conversion at
    // the end of the table.
    const char* label;
    int maxWordLen;
    std::vector<std::u16string> answers;  // columns prompts first, then rows
    int columnPrompts;                    // how many of them were for columns
    // A double, because a fractional answer such as 12.5 is accepted and stored unrounded.
    double columns;
    double rows;
    // The default text of the prompts: the longest word's length plus 10, but at most 32. Length 4
    // gives 14, and length 23 gives 32 instead of 33. The lower bound in the next field is the
    // length plus 1, so 4 gives 5.
    std::u16string proposal;
    std::u16string bounds;  // second line of both prompts
};

// GoogleTest finds this overload by the argument's type and prints the label in failure messages,
// where it would otherwise dump the raw bytes of the struct.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.label; }

// The fixture already brings in the Test base class, so the parameter interface is added on its
// own; TestWithParam would bring in a second Test base.
class AskGridSizeTable : public CommandFixture, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(AskGridSizeTable, AsksUntilBothAnswersAreValid)
{
    const SizeCase& c = GetParam();
    state.MaxWordLen = c.maxWordLen;
    rt.inputAnswers.assign(c.answers.begin(), c.answers.end());

    AskGridSize(game);

    EXPECT_EQ(state.Columns, c.columns);
    EXPECT_EQ(state.Rows, c.rows);
    EXPECT_TRUE(rt.inputAnswers.empty()) << "every scripted answer is asked for";
    // An ASSERT, since the loop below indexes by box. Equal counts also show that a rejected
    // answer leads straight to the next prompt, without an error box in between.
    ASSERT_EQ(rt.boxes.size(), c.answers.size()) << "no message box, one prompt per answer";
    for (size_t i = 0; i < rt.boxes.size(); ++i) {
        SCOPED_TRACE(i);
        const Shown& box = rt.boxes[i];
        // The columns are settled before the rows are asked for, so an index is enough to tell
        // which prompt a box must be.
        const bool columns = static_cast<int>(i) < c.columnPrompts;
        EXPECT_EQ(box.kind, Shown::Input);
        EXPECT_EQ(box.prompt, (columns ? kColumnsPrompt : kRowsPrompt) + c.bounds);
        EXPECT_EQ(box.title, columns ? kColumnsTitle : kRowsTitle);
        EXPECT_EQ(box.defaultText, c.proposal) << "the default is the proposal, not the last answer";
    }
    EXPECT_FALSE(rt.ended);
}

// In "longest word itself", 4 is refused because the range starts at 5, 6 becomes the columns, 4
// is refused again and 7 becomes the rows: four boxes, the first two for columns. An empty answer,
// as in the cancel case, is refused like any other invalid text and asked again.
INSTANTIATE_TEST_SUITE_P(
    Answers, AskGridSizeTable,
    ::testing::Values(
        SizeCase{"proposals", 4, {u"14", u"14"}, 1, 14, 14, u"14", u"von 5 bis 32"},
        SizeCase{"lowest", 4, {u"5", u"5"}, 1, 5, 5, u"14", u"von 5 bis 32"},
        SizeCase{"highest", 4, {u"32", u"32"}, 1, 32, 32, u"14", u"von 5 bis 32"},
        SizeCase{"longest word itself", 4, {u"4", u"6", u"4", u"7"}, 2, 6, 7, u"14", u"von 5 bis 32"},
        SizeCase{"above 32", 4, {u"33", u"32.5", u"20", u"33", u"8"}, 3, 20, 8, u"14", u"von 5 bis 32"},
        SizeCase{"fraction kept", 4, {u"12.5", u"5.25"}, 1, 12.5, 5.25, u"14", u"von 5 bis 32"},
        SizeCase{"cancel and garbage", 4, {u"", u"abc", u"x12", u"9", u"", u"-14", u"10"}, 4, 9, 10,
                 u"14", u"von 5 bis 32"},
        SizeCase{"leading blank", 4, {u" 14", u"\t 6"}, 1, 14, 6, u"14", u"von 5 bis 32"},
        SizeCase{"huge numbers", 4, {kManyNines, u"10", u"-" + kManyNines, u"11"}, 2, 10, 11, u"14",
                 u"von 5 bis 32"},
        SizeCase{"longest word 20", 20, {u"20", u"21", u"33", u"32"}, 2, 21, 32, u"30", u"von 21 bis 32"},
        SizeCase{"longest word 2", 2, {u"2", u"3", u"3"}, 2, 3, 3, u"12", u"von 3 bis 32"},
        SizeCase{"proposal capped at 32", 23, {u"32", u"24"}, 1, 32, 24, u"32", u"von 24 bis 32"}),
    [](const ::testing::TestParamInfo<SizeCase>& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "longest word 20"
        // becomes "longest_word_20".
        std::string name = info.param.label;
        // The cast below is needed because isalnum is undefined for negative values, which a plain
        // char can hold.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// The old 7 and 9 must be gone and the valid 20 must not show yet: both fields hold the proposal,
// 4 + 10 = 14, while the answers are incomplete.
TEST_F(CommandFixture, AskGridSizeStoresNothingUntilBothAnswersAreValid)
{
    state.MaxWordLen = 4;
    state.Columns = 7;
    state.Rows = 9;
    // Three boxes result: 20 is accepted for the columns, 3 is below the minimum of 5 and refused,
    // and the repeated rows prompt is recorded before the empty queue ends the run.
    rt.inputAnswers = {u"20", u"3"};  // the rows prompt then runs dry

    EXPECT_THROW(AskGridSize(game), ProgramEnd);

    EXPECT_TRUE(rt.inputScriptRanDry);
    EXPECT_EQ(rt.boxes.size(), 3u);
    EXPECT_EQ(state.Columns, 14) << "the valid columns answer must wait for the rows";
    EXPECT_EQ(state.Rows, 14);
}

// ---------------------------------------------------------------------------
// HideWords

TEST_F(CommandFixture, HideWordsWithRejectedListAsksNoSizeAndLeavesTheBoard)
{
    window.setWords({u"Haus", u"M"});
    // One cell gets a letter and a colour that a cleared or redrawn board would lose, so the
    // comparison at the end has something to notice.
    window.setCellCaption(CellIndex(3, 3), u'Q');
    window.setCellBack(CellIndex(3, 3), kGreen);
    // A copy by value, taken before the command runs; later changes to the window do not reach it.
    const FakeWindow before = window;

    hideWords({u"14", u"14"});

    ASSERT_EQ(rt.boxes.size(), 1u);
    EXPECT_EQ(rt.boxes[0].kind, Shown::Message);
    EXPECT_EQ(rt.boxes[0].title, kErrorTitle);
    // The two sizes were queued although none should be asked for; finding both still there shows
    // that no prompt consumed one.
    EXPECT_EQ(rt.inputAnswers.size(), 2u);
    EXPECT_FALSE(state.WordsOK);
    expectSameCells(window, before);
    EXPECT_TRUE(window.hideButtonEnabled);
    EXPECT_FALSE(window.statusVisible);
}

struct BoardCase {
    const char* label;
    std::u16string columns;
    std::u16string rows;
    // The whole part of the answers above, so 12.5 typed columns mean 12 shown ones.
    int shownColumns;
    int shownRows;
};

void PrintTo(const BoardCase& c, std::ostream* os) { *os << c.label; }

class HideWordsBoard : public CommandFixture, public ::testing::WithParamInterface<BoardCase> {};

TEST_P(HideWordsBoard, ShowsExactlyTheNewGrid)
{
    const BoardCase& c = GetParam();
    window.setWords({u"haus", u"Maus", u"BAUM"});
    window.setWordText(5, u"Rest");  // below the first empty box: never read
    // Starts from the least helpful board, with every cell green and visible, so that hiding cells
    // and resetting colours must really happen for the test to pass.
    paintEverythingGreen(window);
    for (int k = 1; k <= kCellCount; ++k) window.setCellVisible(k, true);

    hideWords({c.columns, c.rows});

    // No message box may follow the two prompts: with three words and just the first one found at
    // the start, the game is not yet won.
    EXPECT_EQ(kinds(), (std::vector<Shown::Kind>{Shown::Input, Shown::Input}));
    EXPECT_TRUE(state.GenOK);
    expectBoardShowsState(window, state, {u"HAUS", u"MAUS", u"BAUM"});
    // Tests the grid's edge from both sides. For 12.5 by 10, cell (12, 10) is visible while (13,
    // 1) and (1, 11) are not.
    EXPECT_TRUE(window.cellVisible(CellIndex(c.shownColumns, c.shownRows)));
    EXPECT_FALSE(window.cellVisible(CellIndex(c.shownColumns + 1, 1)));
    EXPECT_FALSE(window.cellVisible(CellIndex(1, c.shownRows + 1)));
    EXPECT_EQ(window.wordText(4), u"");
    EXPECT_EQ(window.wordText(5), u"Rest");
    EXPECT_EQ(state.FoundCount, 1);
    EXPECT_TRUE(window.hideButtonEnabled);
    EXPECT_FALSE(window.statusVisible);
    EXPECT_FALSE(state.Generating);
    EXPECT_FALSE(rt.ended);
}

// The longest word has 4 letters, so the 5 columns of "Tall" are the smallest size allowed. These
// labels consist of letters alone and can serve as test names unchanged.
INSTANTIATE_TEST_SUITE_P(Sizes, HideWordsBoard,
                         ::testing::Values(BoardCase{"Square", u"14", u"14", 14, 14},
                                           BoardCase{"Wide", u"20", u"6", 20, 6},
                                           BoardCase{"Tall", u"5", u"31", 5, 31},
                                           BoardCase{"Largest", u"32", u"32", 32, 32},
                                           BoardCase{"FractionalColumns", u"12.5", u"10", 12, 10}),
                         [](const ::testing::TestParamInfo<BoardCase>& info) { return info.param.label; });

TEST_F(CommandFixture, HideWordsFailedGenerationThenCancelLeavesTheBoard)
{
    // Five two-letter words with ten different letters cannot share the four
    // usable cells of a 3 x 3 grid, whatever the draws.
    window.setWords({u"AB", u"CD", u"EF", u"GH", u"IJ"});
    window.setCellCaption(CellIndex(2, 2), u'Q');
    window.setCellBack(CellIndex(2, 3), kGreen);
    const FakeWindow before = window;
    // Both flags start with the opposite of the expected value, so the test also fails if the hook
    // never sees a message box.
    bool buttonEnabledAtBox = false;
    bool statusVisibleAtBox = true;
    rt.onBox = [&](const Shown& box) {
        if (box.kind != Shown::Message) return;
        buttonEnabledAtBox = window.hideButtonEnabled;
        statusVisibleAtBox = window.statusVisible;
    };

    // With two-letter words the range starts at 3, so this is the smallest grid the prompts
    // accept.
    hideWords({u"3", u"3"}, {Box::Cancel});

    ASSERT_EQ(kinds(), (std::vector<Shown::Kind>{Shown::Input, Shown::Input, Shown::Message}));
    const Shown& box = rt.boxes[2];
    EXPECT_EQ(box.prompt, kFailPrompt);
    EXPECT_EQ(box.title, kErrorTitle);
    EXPECT_EQ(box.buttons, 53);
    EXPECT_TRUE(buttonEnabledAtBox) << "restored before the Retry/Cancel box";
    EXPECT_FALSE(statusVisibleAtBox);
    EXPECT_FALSE(state.GenOK);
    expectSameCells(window, before);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(window.wordBack(i), kWindowBackground) << i;
    EXPECT_TRUE(window.hideButtonEnabled);
    EXPECT_FALSE(window.statusVisible);
    EXPECT_FALSE(rt.ended);
}

TEST_F(CommandFixture, HideWordsRetryAsksBothSizesAgainAndShowsTheBoard)
{
    window.setWords({u"AB", u"CD", u"EF", u"GH", u"IJ"});

    hideWords({u"3", u"3", u"12", u"11"}, {Box::Retry});

    ASSERT_EQ(kinds(), (std::vector<Shown::Kind>{Shown::Input, Shown::Input, Shown::Message, Shown::Input,
                                                 Shown::Input}));
    EXPECT_EQ(rt.boxes[2].prompt, kFailPrompt);
    EXPECT_EQ(rt.boxes[3].title, kColumnsTitle);
    // The words have two letters, so the default is 2 + 10 = 12 again and not the 3 typed the
    // first time.
    EXPECT_EQ(rt.boxes[3].defaultText, u"12") << "the proposal computed anew";
    EXPECT_EQ(rt.boxes[4].title, kRowsTitle);
    // One reset for the reading plus one for each of the two attempts, the failed and the
    // successful one.
    EXPECT_EQ(rt.reseeds, 3) << "reset before reading and before each attempt";
    EXPECT_EQ(state.Columns, 12);
    EXPECT_EQ(state.Rows, 11);
    expectBoardShowsState(window, state, {u"AB", u"CD", u"EF", u"GH", u"IJ"});
    EXPECT_TRUE(window.hideButtonEnabled);
    EXPECT_FALSE(window.statusVisible);
}

TEST_F(CommandFixture, HideWordsEscapeTypedBeforehandCancelsTheFirstAttemptOnly)
{
    window.setWords({u"Haus", u"Maus"});
    // The test does not clear this key afterwards, so the second attempt can succeed only if the
    // command has dropped the key by then.
    state.LastKey = kEscape;  // pressed while the words were typed

    // Two four-letter words fit easily into 20 by 20, so it is the key that stops the first
    // attempt. It leads to the same Retry/Cancel box as a failed generation.
    hideWords({u"20", u"20", u"16", u"15"}, {Box::Retry});

    ASSERT_EQ(kinds(), (std::vector<Shown::Kind>{Shown::Input, Shown::Input, Shown::Message, Shown::Input,
                                                 Shown::Input}));
    EXPECT_EQ(rt.boxes[2].prompt, kFailPrompt);
    EXPECT_EQ(rt.boxes[2].buttons, 53);
    EXPECT_EQ(rt.boxes[3].defaultText, u"14");
    EXPECT_EQ(rt.boxes[4].defaultText, u"14");
    EXPECT_TRUE(state.GenOK);
    EXPECT_EQ(state.Columns, 16);
    EXPECT_EQ(state.Rows, 15);
    expectBoardShowsState(window, state, {u"HAUS", u"MAUS"});
}

TEST_F(CommandFixture, HideWordsEscapeThenCancelKeepsThePreviousPuzzle)
{
    window.setWords({u"Haus", u"Maus"});
    hideWords({u"14", u"14"});
    ASSERT_TRUE(state.GenOK);
    window.setCellBack(CellIndex(14, 14), kGreen);  // a click of the player
    const FakeWindow before = window;
    // The record still holds the two prompts of the first run; without clearing it, the sequence
    // below would have five entries instead of three.
    rt.boxes.clear();

    state.LastKey = kEscape;
    hideWords({u"8", u"8"}, {Box::Cancel});

    EXPECT_EQ(kinds(), (std::vector<Shown::Kind>{Shown::Input, Shown::Input, Shown::Message}));
    // Compares what the window shows, including the clicked cell. The letters and sizes in the
    // state are not checked here.
    expectSameCells(window, before);
    EXPECT_EQ(window.wordBack(1), kGreen);
    EXPECT_TRUE(window.hideButtonEnabled);
    EXPECT_FALSE(window.statusVisible);
}

// The first word counts as found from the start, so a list of one word is complete at once and the
// win box ends the program.
TEST_F(CommandFixture, HideWordsOneWordListIsWonAsSoonAsShown)
{
    window.setWords({u"Haus"});
    bool boardShownAtWin = false;
    rt.onBox = [&](const Shown& box) {
        if (box.title != kWinTitle) return;
        // Evaluated while the win box is up: the word box is green, and the last cell of the 14 by
        // 14 grid is visible with its letter, so the drawing came before the message.
        boardShownAtWin = window.wordBack(1) == kGreen && window.cellVisible(CellIndex(14, 14)) &&
                          window.cellCaption(CellIndex(14, 14)) == state.Letters[14][14];
    };

    EXPECT_THROW(hideWords({u"14", u"14"}), ProgramEnd);

    ASSERT_EQ(kinds(), (std::vector<Shown::Kind>{Shown::Input, Shown::Input, Shown::Message}));
    EXPECT_EQ(rt.boxes[2].prompt, kWinPrompt);
    EXPECT_EQ(rt.boxes[2].title, kWinTitle);
    EXPECT_EQ(rt.boxes[2].buttons, 0);
    EXPECT_TRUE(boardShownAtWin);
    EXPECT_TRUE(rt.ended);
    // A prompt without an answer also throws ProgramEnd, so this rules out that the exception came
    // from the script and not from winning.
    EXPECT_FALSE(rt.inputScriptRanDry);
}

struct SecondPuzzleCase {
    const char* label;
    std::vector<std::u16string> first;
    std::vector<std::u16string> second;
};

void PrintTo(const SecondPuzzleCase& c, std::ostream* os) { *os << c.label; }

class HideWordsSecondPuzzle : public CommandFixture, public ::testing::WithParamInterface<SecondPuzzleCase> {};

TEST_P(HideWordsSecondPuzzle, ReplacesTheFirstCompletely)
{
    const SecondPuzzleCase& c = GetParam();
    window.setWords({u"Haus", u"Maus"});
    hideWords(c.first);
    ASSERT_TRUE(state.GenOK);

    // The player clicked around; then hides the same words again.
    paintEverythingGreen(window);
    // Taken after the painting and before the second run; it supplies the captions that cells
    // hidden by the new puzzle must keep.
    const FakeWindow before = window;
    hideWords(c.second);
    ASSERT_TRUE(state.GenOK);

    expectBoardShowsState(window, state, {u"HAUS", u"MAUS"});
    int faults = 0;
    for (int k = 1; k <= kCellCount && faults < 5; ++k) {
        // Hidden cells lose their colour but keep their letter. Going from 20 by 18 to 8 by 6, a
        // cell at column 10 still carries the first puzzle's caption.
        if (window.cellVisible(k)) continue;
        if (window.cellCaption(k) != before.cellCaption(k)) {
            ++faults;
            ADD_FAILURE() << "hidden cell " << k << " lost its caption";
        }
    }
}

// "WiderButLower" hides and reveals cells in the same run: rows 7 to 20 disappear while columns 7
// to 20 appear.
INSTANTIATE_TEST_SUITE_P(
    Sizes, HideWordsSecondPuzzle,
    ::testing::Values(SecondPuzzleCase{"Smaller", {u"20", u"18"}, {u"8", u"6"}},
                      SecondPuzzleCase{"Larger", {u"8", u"6"}, {u"32", u"32"}},
                      SecondPuzzleCase{"WiderButLower", {u"6", u"20"}, {u"20", u"6"}}),
    [](const ::testing::TestParamInfo<SecondPuzzleCase>& info) { return info.param.label; });

// ---------------------------------------------------------------------------
// Help and give-up

std::vector<std::u16string> splitLines(const std::u16string& text)
{
    // Begins with one empty line, so the result is never empty and a text ending in a carriage
    // return yields an empty last line: "a\rb\r" gives "a", "b" and "".
    std::vector<std::u16string> lines(1);
    for (char16_t c : text) {
        if (c == u'\r')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

TEST_F(CommandFixture, ShowHelpShowsTheGuideAndChangesNothing)
{
    window.setWords({u"Haus", u"Maus"});
    hideWords({u"14", u"14"});
    ASSERT_TRUE(state.GenOK);
    const FakeWindow before = window;
    // These are copies, so the comparisons at the end set the state after the command against the
    // state before it.
    const auto hits = state.Hits;
    const auto marked = state.Marked;
    const int found = state.FoundCount;
    rt.boxes.clear();
    rt.msgAnswers = {Box::Cancel};  // closed some other way than OK

    // The function and the button's click handler share a signature and must act alike; their two
    // prompts are compared below.
    for (void (*command)(Game&) : {&ShowHelp, &B_Hilfe_Click}) ASSERT_NO_THROW(command(game));

    ASSERT_EQ(rt.boxes.size(), 2u);
    EXPECT_EQ(rt.boxes[0].prompt, rt.boxes[1].prompt);
    const Shown& box = rt.boxes[0];
    EXPECT_EQ(box.kind, Shown::Message);
    EXPECT_EQ(box.title, u"Kelmarin V1.0");
    EXPECT_EQ(box.buttons, 0);
    EXPECT_EQ(box.prompt.find(u'\n'), std::u16string::npos);
    const std::vector<std::u16string> lines = splitLines(box.prompt);
    // Seven lines are compared word for word. The eighth must exist and not be empty, but its
    // wording is left open.
    ASSERT_EQ(lines.size(), 8u);
    const std::u16string expected[7] = {
        u"Kurzanleitung f\u00FCr Dummies",
        u" ",
        u"1.)  W\u00F6rter eingeben (von oben nach unten, soviel man halt will)",
        u"2.)  Auf 'W\u00F6rter verstecken' klicken und die Feldgr\u00F6\u00DFen bestimmen",
        u"3.)  Suchen, suchen, suchen ... (Mit der Maus die Buchstaben selektieren, nicht mit den "
        u"Wurstfingern !)",
        u"4.)  Freuen, wenn man es geschafft hat, oder auf 'Aufgeben' klicken",
        u"",
    };
    for (int i = 0; i < 7; ++i) EXPECT_EQ(lines[static_cast<size_t>(i)], expected[i]) << "line " << i + 1;
    EXPECT_FALSE(lines[7].empty()) << "a closing line, and no carriage return after it";

    expectSameCells(window, before);
    EXPECT_EQ(window.wordBack(1), kGreen);
    EXPECT_EQ(state.Hits, hits);
    EXPECT_EQ(state.Marked, marked);
    EXPECT_EQ(state.FoundCount, found);
    EXPECT_FALSE(rt.ended);
}

TEST_F(CommandFixture, ShowHelpDuringGenerationLetsItFinish)
{
    window.setWords({u"Haus", u"Maus"});
    // Opens the help from inside the running generation, on the same game object, as a click
    // handled during event processing would. The generation must then carry on to a complete
    // board.
    rt.onDoEvents = [&](long long call) {
        if (call == 2) ShowHelp(game);
    };

    hideWords({u"14", u"14"});

    EXPECT_EQ(kinds(), (std::vector<Shown::Kind>{Shown::Input, Shown::Input, Shown::Message}));
    EXPECT_EQ(rt.boxes[2].title, u"Kelmarin V1.0");
    EXPECT_TRUE(state.GenOK);
    expectBoardShowsState(window, state, {u"HAUS", u"MAUS"});
}

TEST_F(CommandFixture, GiveUpShowsItsBoxThenEndsTheProgram)
{
    for (void (*command)(Game&) : {&GiveUp, &B_Aufgeben_Click}) {
        // A new runtime for each command, because the ended flag and the recorded boxes of the
        // first would otherwise count towards the second.
        FakeRuntime fresh;
        Game g{state, window, fresh};
        EXPECT_THROW(command(g), ProgramEnd);
        EXPECT_TRUE(fresh.ended);
        ASSERT_EQ(fresh.boxes.size(), 1u);
        EXPECT_EQ(fresh.boxes[0].kind, Shown::Message);
        EXPECT_EQ(fresh.boxes[0].prompt, u"Nobody is perfect ...");
        EXPECT_EQ(fresh.boxes[0].title, u"Na ja, macht ja nix!");
        EXPECT_EQ(fresh.boxes[0].buttons, 0);
    }
}

TEST_F(CommandFixture, GiveUpDuringGenerationEndsWithoutShowingThePuzzle)
{
    window.setWords({u"Haus", u"Maus"});
    const FakeWindow before = window;
    // GiveUp throws ProgramEnd from within the event callback, so the exception has to travel out
    // through the generation and HideWords.
    rt.onDoEvents = [&](long long call) {
        if (call == 3) GiveUp(game);
    };

    EXPECT_THROW(hideWords({u"14", u"14"}), ProgramEnd);

    EXPECT_EQ(kinds(), (std::vector<Shown::Kind>{Shown::Input, Shown::Input, Shown::Message}));
    EXPECT_EQ(rt.boxes[2].prompt, u"Nobody is perfect ...");
    EXPECT_TRUE(rt.ended);
    // The count stops at the call that gave up, so the generation did not go on after it.
    EXPECT_EQ(rt.doEventsCalls, 3);
    // The flag must be reset even though the generation was left by an exception and not by a
    // normal return.
    EXPECT_FALSE(state.Generating);
    expectSameCells(window, before);
}

}  // namespace
