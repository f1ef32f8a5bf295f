// Whole games on the real window, the fake runtime answering every box.
#include "window_fixture.h"

#include <QLabel>

namespace {

// Plays complete games by typing words, clicking buttons and clicking cells, then checks the
// window, the shared game state and the boxes that were shown. A test first scripts the size
// answers, message answers and, where the layout matters, the random draws, because one click on
// the generate button runs the whole command before it returns. Actions in the middle of a
// generation are injected through the hook that runs at each event poll. One shared check compares
// the visible board with the state cell by cell. The parameterized suites repeat a scenario for
// different ways of interrupting a generation or of ending it without a new puzzle.
const std::u16string kRetryPrompt = u"Generieren nicht möglich - Bitte Grenzen vergrößern !!!";

// Cells that belong to word w in the current state.
std::vector<int> cellsOfWord(const GameState& s, int w)
{
    // Word w owns bit w of a cell's mask, so word 2 is tested with 4. A cell where words cross has
    // several bits set and is returned for each of those words, which is why callers check the
    // mark before they click.
    std::vector<int> cells;
    for (int c = 1; c <= 32; ++c)
        for (int r = 1; r <= 32; ++r)
            if (s.CellWords[c][r] & (1u << w)) cells.push_back(CellIndex(c, r));
    return cells;
}

int inputBoxes(const FakeRuntime& rt)
{
    // The comparison adds 1 for a size prompt and 0 for another kind of box, so message boxes in
    // the same list do not disturb the count.
    int n = 0;
    for (const auto& b : rt.boxes) n += b.kind == FakeRuntime::ShownBox::Input;
    return n;
}

}  // namespace

class GameFlowTest : public WindowTest {
protected:
    // The board shows exactly the state's grid.
    void expectBoardShowsState()
    {
        // The ASSERT checks leave only this helper at the first wrong cell; the calling test goes
        // on with its next line.
        for (int k = 1; k <= kCellCount; ++k) {
            const int c = CellColumn(k), r = CellRow(k);
            // The sizes may have a fraction: with 12.5 columns, column 12 is inside and column 13
            // is outside.
            const bool inside = c <= state.Columns && r <= state.Rows;
            ASSERT_EQ(form->cellVisible(k), inside) << c << "," << r;
            // A hidden cell is checked for visibility only, so an old letter or colour may remain
            // in it.
            if (!inside) continue;
            ASSERT_EQ(form->cellCaption(k), state.Letters[c][r]) << c << "," << r;
            ASSERT_GE(form->cellCaption(k), u'A');
            ASSERT_LE(form->cellCaption(k), u'Z');
            ASSERT_EQ(form->cellBack(k), state.Marked[c][r] ? kGreen : kWindowBackground) << c << "," << r;
        }
    }
};

TEST_F(GameFlowTest, HausAndMausFromTypingToTheWin)
{
    // The lower-case entry is expected back in capitals after the command, both in the word box
    // and on the board.
    typeInto(1, QStringLiteral("haus"));
    typeInto(2, QStringLiteral("MAUS"));
    // The window starts with ten sample words. Emptying box 3 makes the list end after two,
    // although the later boxes are not touched here.
    typeInto(3, QString());
    rt.inputAnswers = {u"14", u"14"};
    // HAUS to the right from (3, 4); MAUS down from (4, 3) through its A.
    rt.draws = {0.1f, 0.75f, 0.18f, 0.1f, 0.18f, 0.1f, 0.1f, 0.75f};
    clickButton(form->bVerstecken());

    ASSERT_EQ(inputBoxes(rt), 2);
    EXPECT_EQ(rt.boxes[0].prompt, u"Bitte geben Sie die Spaltenanzahl ein!\rvon 5 bis 32");
    EXPECT_EQ(rt.boxes[0].defaultText, u"14");
    EXPECT_EQ(rt.boxes[1].title, u"Zeilenanzahl");
    EXPECT_EQ(state.WordCount, 2);
    expectBoardShowsState();
    EXPECT_EQ(form->wo(1)->text(), QStringLiteral("HAUS"));
    // The first word is given to the player as found, while the second still has to be clicked.
    EXPECT_EQ(form->wordBack(1), kGreen);
    EXPECT_EQ(form->wordBack(2), kWindowBackground);
    EXPECT_EQ(form->cellBack(CellIndex(3, 4)), kGreen);
    // HAUS covers (3, 4) to (6, 4) and MAUS (4, 3) to (4, 6), so they meet at (4, 4). That cell
    // must stay unmarked, or MAUS would start with a letter already given away.
    EXPECT_EQ(form->cellBack(CellIndex(4, 4)), kWindowBackground) << "the shared A starts unmarked";
    EXPECT_TRUE(form->bVerstecken()->isEnabled());
    EXPECT_FALSE(form->genStatus()->isVisible());

    // These are the four letters of MAUS from top to bottom. Checking before each click proves
    // that the game does not end until the last one.
    for (int row : {3, 4, 5, 6}) {
        EXPECT_FALSE(rt.ended);
        clickCell(CellIndex(4, row));
    }
    EXPECT_EQ(form->wordBack(2), kGreen);
    // HAUS already counts four hits when the puzzle appears; clicking the shared A adds a fifth. A
    // word's hits can therefore exceed its length.
    EXPECT_EQ(state.Hits[1], 5);
    ASSERT_FALSE(rt.boxes.empty());
    EXPECT_EQ(rt.boxes.back().prompt, u"Gratuliere, du hast es geschafft !!!");
    EXPECT_EQ(rt.boxes.back().title, u"Endlich!");
    EXPECT_TRUE(rt.ended);
}

TEST_F(GameFlowTest, SolvingARandomPuzzleByClickingEveryWordLetterWins)
{
    rt.inputAnswers = {u"20", u"18"};
    clickButton(form->bVerstecken());  // the ten sample words
    ASSERT_TRUE(state.GenOK);
    expectBoardShowsState();
    // Word 1 is already found, so the clicks start at word 2. A crossing cell marked for an
    // earlier word is skipped because a second click would unmark it, and clicking stops once the
    // game has ended.
    for (int w = 2; w <= state.WordCount; ++w)
        for (int cell : cellsOfWord(state, w))
            if (!rt.ended && !state.Marked[CellColumn(cell)][CellRow(cell)]) clickCell(cell);
    EXPECT_TRUE(rt.ended);
    // The ten include the first word, which was found without clicks.
    EXPECT_EQ(state.FoundCount, 10);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(form->wordBack(i), kGreen) << i;
}

TEST_F(GameFlowTest, ARejectedListAsksForNoSize)
{
    const QString before = QString(QChar(form->cellCaption(1)));
    typeInto(2, QStringLiteral("Straße"));
    clickButton(form->bVerstecken());
    // Exactly one box means that the list is checked before the sizes are asked.
    ASSERT_EQ(rt.boxes.size(), 1u);
    EXPECT_EQ(rt.boxes[0].prompt, u"Beim 2. Wort nur Buchstaben, sonst is` a bisserl z`leicht!");
    EXPECT_EQ(rt.boxes[0].title, u"Schwerer Ausnahmefehler !");
    EXPECT_EQ(rt.boxes[0].buttons, 0);
    // Focus and selection go to the offending word, so the player's next typing replaces it.
    EXPECT_EQ(QApplication::focusWidget(), form->wo(2));
    EXPECT_EQ(form->wo(2)->selectedText(), QStringLiteral("Straße"));
    EXPECT_EQ(QString(QChar(form->cellCaption(1))), before);
    EXPECT_TRUE(form->bVerstecken()->isEnabled());
}

TEST_F(GameFlowTest, AFailedGenerationThenRetryWithLargerSizes)
{
    // The draws come in groups of four: one group places AB and 101 identical ones send CD to the
    // same spot. These 102 groups are used up by the failure, so the retry does not repeat the
    // same collision.
    setWords({"AB", "CD"});
    // In 3 x 3, CD is tried 101 times on top of AB; the 101st test ends it.
    for (int n = 0; n < 102; ++n) rt.draws.insert(rt.draws.end(), {0.1f, 0.75f, 0.1f, 0.1f});
    // The first pair is for the failing 3 x 3 attempt, the second for the retry.
    rt.inputAnswers = {u"3", u"3", u"10", u"10"};
    rt.msgAnswers = {Box::Retry};
    clickButton(form->bVerstecken());

    const auto retry = rt.boxesTitled(u"Schwerer Ausnahmefehler !");
    ASSERT_EQ(retry.size(), 1u);
    EXPECT_EQ(retry[0].prompt, kRetryPrompt);
    EXPECT_EQ(retry[0].buttons, 53);
    // Retry asks for both sizes again instead of reusing the old ones: two prompts for each of two
    // attempts.
    EXPECT_EQ(inputBoxes(rt), 4);
    EXPECT_TRUE(state.GenOK);
    EXPECT_DOUBLE_EQ(state.Columns, 10);
    expectBoardShowsState();
    EXPECT_EQ(form->wo(2)->text(), QStringLiteral("CD"));
}

TEST_F(GameFlowTest, AFailedGenerationThenCancelLeavesTheBoardAsItWas)
{
    setWords({"AB", "CD"});
    for (int n = 0; n < 102; ++n) rt.draws.insert(rt.draws.end(), {0.1f, 0.75f, 0.1f, 0.1f});
    rt.inputAnswers = {u"3", u"3"};
    rt.msgAnswers = {Box::Cancel};
    clickButton(form->bVerstecken());

    EXPECT_FALSE(state.GenOK);
    EXPECT_EQ(rt.boxesTitled(u"Schwerer Ausnahmefehler !").size(), 1u);
    // No puzzle was shown before, so the untouched board is the full 32 x 32 cells without
    // letters, not a 3 x 3 one.
    for (int k = 1; k <= kCellCount; ++k) {
        ASSERT_EQ(form->cellCaption(k), u'\0');
        ASSERT_EQ(form->cellVisible(k), CellColumn(k) <= 32 && CellRow(k) <= 32);
    }
    EXPECT_TRUE(form->bVerstecken()->isEnabled());
    EXPECT_FALSE(form->genStatus()->isVisible());
    EXPECT_FALSE(rt.ended);
}

TEST_F(GameFlowTest, EscapeTypedBeforeTheCommandCancelsTheFirstAttemptOnly)
{
    setWords({"HAUS", "MAUS"});
    // The key is pressed before the command starts and must still be remembered when the search
    // first looks for it.
    QTest::keyClick(form->wo(2), Qt::Key_Escape);
    rt.inputAnswers = {u"14", u"14", u"14", u"14"};
    rt.msgAnswers = {Box::Retry};
    clickButton(form->bVerstecken());

    ASSERT_EQ(rt.boxesTitled(u"Schwerer Ausnahmefehler !").size(), 1u);
    // The early Escape does not suppress the size prompts: the first attempt asks for both, and so
    // does the retry. The retry succeeds only if the first attempt has used up the key.
    EXPECT_EQ(inputBoxes(rt), 4);
    EXPECT_TRUE(state.GenOK);
    expectBoardShowsState();
}

TEST_F(GameFlowTest, EscapeDuringTheGenerationIsSeenAtTheNextPoll)
{
    setWords({"HAUS", "MAUS", "LAUS"});
    rt.inputAnswers = {u"14", u"14"};
    // Holds the number of the poll at which Escape was sent; zero means not yet, which also keeps
    // the key from being sent twice.
    long long escapeAt = 0;
    rt.onDoEvents = [&](long long call) {
        EXPECT_FALSE(form->bVerstecken()->isEnabled());
        EXPECT_TRUE(form->genStatus()->isVisible());
        // Waiting for the third word in the status text puts the key in the middle of the search,
        // after work has already been done.
        if (escapeAt == 0 && form->genStatus()->text().contains(QStringLiteral("Nr. 3"))) {
            escapeAt = call;
            QTest::keyClick(form->wo(5), Qt::Key_Escape);
        }
    };
    clickButton(form->bVerstecken());
    ASSERT_GT(escapeAt, 0);
    EXPECT_EQ(rt.doEventsCalls, escapeAt) << "the generation stops at the poll right after the key";
    EXPECT_EQ(rt.boxesTitled(u"Schwerer Ausnahmefehler !").size(), 1u);
    EXPECT_FALSE(state.GenOK);
    EXPECT_TRUE(form->bVerstecken()->isEnabled());
    EXPECT_FALSE(form->genStatus()->isVisible());
}

TEST_F(GameFlowTest, HelpDuringTheGenerationAndTheGenerationGoesOn)
{
    setWords({"HAUS", "MAUS"});
    rt.inputAnswers = {u"14", u"14"};
    rt.onDoEvents = [&](long long call) {
        // Acting on one poll only gives exactly one help box; without the condition each poll
        // would open another.
        if (call == 2) clickButton(form->bHilfe());
    };
    clickButton(form->bVerstecken());
    ASSERT_EQ(rt.boxesTitled(u"Kelmarin V1.0").size(), 1u);
    EXPECT_TRUE(state.GenOK);
    expectBoardShowsState();
    EXPECT_FALSE(rt.ended);
}

TEST_F(GameFlowTest, ACellClickDuringTheGenerationIsIgnored)
{
    setWords({"HAUS", "MAUS"});
    rt.inputAnswers = {u"14", u"14"};
    rt.onDoEvents = [&](long long) {
        const int cell = CellIndex(3, 3);
        // These are copies, taken before the click at every poll, so any change the click makes to
        // the live tables shows up in the comparison.
        const Grid<bool> marks = state.Marked;
        const Table<int16_t> hits = state.Hits;
        clickCell(cell);
        EXPECT_EQ(form->cellBack(cell), kWindowBackground);
        EXPECT_EQ(state.Marked, marks);
        EXPECT_EQ(state.Hits, hits);
    };
    clickButton(form->bVerstecken());
    EXPECT_TRUE(state.GenOK);
    // The first word gets its four hits when the puzzle is shown. MAUS has none even if it crosses
    // HAUS, because a shared letter starts unmarked.
    EXPECT_EQ(state.Hits[1], 4);
    EXPECT_EQ(state.Hits[2], 0);
    expectBoardShowsState();
}

// Give-up and closing the window in the middle of a generation both end the
// program at once: nothing more is drawn, shown or asked.
class InterruptedGenerationTest : public GameFlowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(InterruptedGenerationTest, EndsAtOnce)
{
    const bool viaGiveUp = GetParam();
    setWords({"HAUS", "MAUS", "LAUS"});
    rt.inputAnswers = {u"14", u"14"};
    rt.onDoEvents = [&](long long call) {
        // Acting at the third poll means that both sizes have been answered and the search is
        // running.
        if (call != 3) return;
        if (viaGiveUp)
            clickButton(form->bAufgeben());
        else
            form->close();
    };
    clickButton(form->bVerstecken());
    EXPECT_TRUE(rt.ended);
    // The count stays at the poll that carried the interruption, so the search must not poll again
    // on its way out.
    EXPECT_EQ(rt.doEventsCalls, 3);
    EXPECT_FALSE(state.Generating);
    const size_t expectedBoxes = viaGiveUp ? 3u : 2u;  // two sizes (+ the give-up box)
    ASSERT_EQ(rt.boxes.size(), expectedBoxes);
    if (viaGiveUp) {
        EXPECT_EQ(rt.boxes.back().prompt, u"Nobody is perfect ...");
        EXPECT_EQ(rt.boxes.back().title, u"Na ja, macht ja nix!");
    }
    EXPECT_EQ(form->cellCaption(1), u'\0') << "the half-built puzzle is never shown";
}

INSTANTIATE_TEST_SUITE_P(GiveUpOrClose, InterruptedGenerationTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Aufgeben" : "WindowClosed"; });

TEST_F(GameFlowTest, OneWordIsWonAsSoonAsItIsShown)
{
    // The first word is given as found, so a list of one word leaves nothing to click and the win
    // follows at once.
    setWords({"Kelmarin"});
    rt.inputAnswers = {u"12", u"12"};
    clickButton(form->bVerstecken());
    EXPECT_TRUE(rt.ended);
    EXPECT_EQ(rt.boxes.back().title, u"Endlich!");
    EXPECT_EQ(form->wordBack(1), kGreen);
}

TEST_F(GameFlowTest, EachNewPuzzleReplacesTheWholeBoard)
{
    setWords({"HAUS", "MAUS"});
    // The boards go from 144 cells up to 1024, then down to 160 and 25, so cells must both appear
    // and disappear. The first entry also checks that 12.5 columns show as 12.
    const struct {
        const char16_t* columns;
        const char16_t* rows;
        int shownColumns, shownRows;
    } puzzles[] = {{u"12.5", u"12", 12, 12}, {u"32", u"32", 32, 32}, {u"8", u"20", 8, 20}, {u"5", u"5", 5, 5}};
    for (const auto& p : puzzles) {
        SCOPED_TRACE(std::to_string(p.shownColumns) + " x " + std::to_string(p.shownRows));
        // Leave marks of the previous puzzle behind: every one must go.
        for (int c = 1; c <= 3; ++c) clickCell(CellIndex(c, 1));
        // The second word is coloured as found directly, without solving it. Three clicks cannot
        // complete the four-letter MAUS, so the game stays open for the next puzzle.
        form->setWordBack(2, kGreen);
        rt.inputAnswers = {p.columns, p.rows};
        clickButton(form->bVerstecken());
        ASSERT_TRUE(state.GenOK);
        expectBoardShowsState();
        int shown = 0;
        // Counting over all cells catches one left visible outside the new size.
        for (int k = 1; k <= kCellCount; ++k) shown += form->cellVisible(k);
        EXPECT_EQ(shown, p.shownColumns * p.shownRows);
        EXPECT_TRUE(form->cellVisible(CellIndex(p.shownColumns, p.shownRows)));
        EXPECT_EQ(form->wordBack(2), kWindowBackground);
        EXPECT_EQ(form->wordBack(1), kGreen);
    }
}

// A puzzle partly solved, then a command that ends without a new puzzle: the
// puzzle in play must stay winnable, and the board must stay as it was.
enum class NoNewPuzzle { RejectedList, FailedThenCancel, EscapeThenCancel, FailedThenRetry };

class PuzzleInPlayTest : public GameFlowTest, public ::testing::WithParamInterface<NoNewPuzzle> {
protected:
    // HAUS, MAUS and MOND at 14 x 14; MAUS found, one letter of MOND and one
    // filler marked.
    void playAPartOfAPuzzle()
    {
        setWords({"HAUS", "MAUS", "MOND"});
        rt.inputAnswers = {u"14", u"14"};
        clickButton(form->bVerstecken());
        ASSERT_TRUE(state.GenOK);
        // Letters of MAUS that are already marked are skipped, since clicking them again would
        // take the mark away.
        for (int cell : cellsOfWord(state, 2))
            if (!state.Marked[CellColumn(cell)][CellRow(cell)]) clickCell(cell);
        // Only the first unmarked letter of MOND is clicked, so the word stays unfinished and the
        // game cannot end here.
        for (int cell : cellsOfWord(state, 3))
            if (!state.Marked[CellColumn(cell)][CellRow(cell)]) {
                clickCell(cell);
                break;
            }
        // Cells count from 1, so a filler of 0 means none found yet. A mask of 0 means that no
        // word uses the cell.
        for (int k = CellIndex(2, 2); !filler; ++k)
            if (state.CellWords[CellColumn(k)][CellRow(k)] == 0 && CellRow(k) <= 14) filler = k;
        clickCell(filler);
        // The two are HAUS, given at the start, and MAUS, just clicked.
        ASSERT_EQ(state.FoundCount, 2);
        ASSERT_FALSE(rt.ended);
        // Drops the two size prompts, so that later checks see only the boxes of the command under
        // test.
        rt.boxes.clear();
    }

    void finishAndWin()
    {
        // Starting from any partly solved puzzle, this clicks just the letters still unmarked.
        // Wrongly marked fillers may remain, as they do not prevent the win.
        for (int w = 1; w <= state.WordCount; ++w)
            for (int cell : cellsOfWord(state, w))
                if (!rt.ended && !state.Marked[CellColumn(cell)][CellRow(cell)]) clickCell(cell);
        EXPECT_TRUE(rt.ended);
        ASSERT_FALSE(rt.boxes.empty());
        EXPECT_EQ(rt.boxes.back().prompt, u"Gratuliere, du hast es geschafft !!!");
    }

    int filler = 0;
};

TEST_P(PuzzleInPlayTest, SurvivesACommandWithoutANewPuzzle)
{
    playAPartOfAPuzzle();
    // A full copy, because the command works on the live state and the kept puzzle is compared
    // with this copy afterwards.
    const GameState before = state;
    std::vector<ColourValue> cellColours, boxColours;
    std::vector<char16_t> captions;
    for (int k = 1; k <= kCellCount; ++k) {
        cellColours.push_back(form->cellBack(k));
        captions.push_back(form->cellCaption(k));
    }
    for (int i = 1; i <= 20; ++i) boxColours.push_back(form->wordBack(i));

    // In 3 x 3, CD is tried 101 times on top of AB, and fails.
    const auto failingAttempt = [&] {
        // This changes the words in the boxes while the puzzle in play still consists of HAUS,
        // MAUS and MOND. After a cancel the two are expected to differ.
        setWords({"AB", "CD"});
        for (int n = 0; n < 102; ++n) rt.draws.insert(rt.draws.end(), {0.1f, 0.75f, 0.1f, 0.1f});
        rt.inputAnswers = {u"3", u"3"};
    };
    const NoNewPuzzle way = GetParam();
    QString typed;
    switch (way) {
    case NoNewPuzzle::RejectedList:
        // The digit makes the list invalid, so no sizes or draws need to be scripted.
        typeInto(2, QStringLiteral("ab1"));
        typed = QStringLiteral("ab1");
        break;
    case NoNewPuzzle::FailedThenCancel:
        failingAttempt();
        rt.msgAnswers = {Box::Cancel};
        typed = QStringLiteral("CD");
        break;
    case NoNewPuzzle::EscapeThenCancel:
        QTest::keyClick(form->wo(4), Qt::Key_Escape);
        rt.inputAnswers = {u"14", u"14"};
        rt.msgAnswers = {Box::Cancel};
        typed = QStringLiteral("MAUS");
        break;
    case NoNewPuzzle::FailedThenRetry:
        failingAttempt();
        rt.msgAnswers = {Box::Retry};
        // Appended after the two answers of 3, so the first attempt fails at 3 x 3 and the second
        // runs at 10 x 10.
        rt.inputAnswers.insert(rt.inputAnswers.end(), {u"10", u"10"});
        typed = QStringLiteral("CD");
        break;
    }
    // Read after the switch, so it includes whatever key the chosen way pressed. A rejected list
    // must leave it alone; the other ways must reset it to the character '0', which is not a null
    // character.
    const char16_t keyBefore = state.LastKey;
    clickButton(form->bVerstecken());
    // The rejection and the failed search use the same title, so one box is expected for each way.
    // A second one would mean that the retry failed too.
    ASSERT_EQ(rt.boxesTitled(u"Schwerer Ausnahmefehler !").size(), 1u);
    EXPECT_EQ(form->wo(2)->text(), typed) << "what the player typed stays";
    // The key last pressed is the command's, not the kept puzzle's: an
    // Escape the search used up must not come back with the puzzle, or the
    // next command would stop at its first poll.
    EXPECT_EQ(state.LastKey, way == NoNewPuzzle::RejectedList ? keyBefore : u'0');
    EXPECT_TRUE(form->bVerstecken()->isEnabled());

    // This is the only way that produces a new puzzle, so it is checked separately and returns
    // before the comparisons with the old one.
    if (way == NoNewPuzzle::FailedThenRetry) {
        ASSERT_TRUE(state.GenOK);
        EXPECT_EQ(state.WordCount, 2);
        EXPECT_EQ(state.Words[1], u"AB");
        EXPECT_DOUBLE_EQ(state.Columns, 10);
        expectBoardShowsState();
        EXPECT_EQ(form->wordBack(2), kWindowBackground) << "the new puzzle's second word is not found yet";
        finishAndWin();
        return;
    }

    // A search that was given up must not leave its partial grid or word tables behind.
    EXPECT_EQ(state.Letters, before.Letters);
    EXPECT_EQ(state.CellWord, before.CellWord);
    EXPECT_EQ(state.CellWords, before.CellWords);
    EXPECT_EQ(state.Marked, before.Marked);
    EXPECT_EQ(state.Words, before.Words);
    EXPECT_EQ(state.WordLen, before.WordLen);
    EXPECT_EQ(state.Hits, before.Hits);
    EXPECT_EQ(state.FoundCount, 2);
    EXPECT_EQ(state.WordCount, 3);
    // The longest word of the kept puzzle has four letters; a 2 here would come from the failed AB
    // and CD list.
    EXPECT_EQ(state.MaxWordLen, 4);
    EXPECT_DOUBLE_EQ(state.Columns, 14);
    EXPECT_DOUBLE_EQ(state.Rows, 14);
    for (int k = 1; k <= kCellCount; ++k) {
        // The saved lists start at 0 while cells start at 1, hence the shift by one.
        ASSERT_EQ(form->cellBack(k), cellColours[static_cast<size_t>(k - 1)]) << k;
        ASSERT_EQ(form->cellCaption(k), captions[static_cast<size_t>(k - 1)]) << k;
    }
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(form->wordBack(i), boxColours[static_cast<size_t>(i - 1)]) << i;
    expectBoardShowsState();

    // The filler marked before still unmarks with one more click.
    clickCell(filler);
    EXPECT_FALSE(state.Marked[CellColumn(filler)][CellRow(filler)]);
    finishAndWin();
    // Winning needs MOND in addition to the two words found before, which shows that the earlier
    // progress still counts.
    EXPECT_EQ(state.FoundCount, 3);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(form->wordBack(i), kGreen) << i;
}

INSTANTIATE_TEST_SUITE_P(Ways, PuzzleInPlayTest,
                         ::testing::Values(NoNewPuzzle::RejectedList, NoNewPuzzle::FailedThenCancel,
                                           NoNewPuzzle::EscapeThenCancel, NoNewPuzzle::FailedThenRetry),
                         [](const auto& info) {
                             switch (info.param) {
                             case NoNewPuzzle::RejectedList: return "RejectedList";
                             case NoNewPuzzle::FailedThenCancel: return "FailedThenCancel";
                             case NoNewPuzzle::EscapeThenCancel: return "EscapeThenCancel";
                             case NoNewPuzzle::FailedThenRetry: return "FailedThenRetry";
                             }
                             // The lambda's return type is deduced, so this fallback must be a
                             // string literal pointer like the others. The four listed values
                             // never reach it.
                             return "";
                         });
