// A generation interrupted at every one of its event-processing points, by
// each thing a player can do there: the program ends cleanly, the generation
// goes on untouched, or it stops and offers Retry/Cancel.
#include "fake_runtime.h"
#include "form1.h"
#include "game_state.h"
#include "letter_board.h"
#include "word_box.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

// Four words in a 6 x 6 grid: many picks miss the grid or conflict, so every
// kind of event point (column pick, step pick, the step drawn again) occurs.
const std::vector<QString> kWords = {"ROSE", "HAUS", "MAUS", "OHR"};
const std::u16string kSize = u"6";
const std::u16string kRetryTitle = u"Schwerer Ausnahmefehler !";
const std::u16string kHelpTitle = u"Kelmarin V1.0";
const std::u16string kGiveUpTitle = u"Na ja, macht ja nix!";

// Every run draws the same numbers, so a run interrupted at point k has done
// exactly what the uninterrupted run had done up to k.
std::deque<float> scriptedDraws()
{
    std::mt19937 source(2024);
    std::deque<float> draws;
    for (int n = 0; n < 20000; ++n) draws.push_back(static_cast<float>(source() >> 8) / 16777216.0f);
    return draws;
}

uint32_t wordsBelow(int word) { return (1u << word) - 2u; }  // bits 1 .. word - 1

// One program run: a fresh state, runtime and window with the four words.
struct Session {
    GameState state;
    FakeRuntime rt;
    std::unique_ptr<Form1> form;

    Session()
    {
        rt.draws = scriptedDraws();
        rt.inputAnswers = {kSize, kSize};
        rt.msgAnswers = {Box::Cancel};
        form = std::make_unique<Form1>(state, rt);
        for (int i = 1; i <= 20; ++i)
            form->wo(i)->setText(i <= static_cast<int>(kWords.size()) ? kWords[static_cast<size_t>(i - 1)] : QString());
        form->showCentred();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void hideWords() { QTest::mouseClick(form->bVerstecken(), Qt::LeftButton); }

    // Clicks on the window where the cell is, as a player would.
    void clickCell(int cell)
    {
        LetterBoard* board = form->board();
        const QPoint inWindow = board->mapTo(form.get(), LetterBoard::cellRect(cell).center());
        ASSERT_EQ(form->childAt(inWindow), board);
        QTest::mouseClick(board, Qt::LeftButton, {}, board->mapFrom(form.get(), inWindow));
    }

    size_t boxesTitled(const std::u16string& title) const { return rt.boxesTitled(title).size(); }

    // The word whose placement is under way, from the status caption.
    int wordBeingPlaced() const
    {
        const QString caption = form->genStatus()->text();
        const int at = caption.indexOf(QStringLiteral("Nr. "));
        return at < 0 ? 0 : caption.mid(at + 4).section(QLatin1Char(' '), 0, 0).toInt();
    }
};

// What the uninterrupted generation did, point by point.
struct DryRun {
    long long points = 0;
    std::vector<int> word{0};             // [k]: the word being placed at point k
    std::vector<long long> draws{0};      // [k]: draws taken up to point k
    std::vector<int> wordCellToClick{0};  // [k]: a cell of an already placed word, or (2, 2)
    GameState finalState;
};

const DryRun& dryRun()
{
    static const DryRun run = [] {
        DryRun d;
        Session s;
        s.rt.onDoEvents = [&](long long k) {
            d.word.push_back(s.wordBeingPlaced());
            d.draws.push_back(s.rt.drawsTaken);
            int cell = CellIndex(2, 2);
            for (int c = 2; c <= 6; ++c)
                for (int r = 2; r <= 6; ++r)
                    if (s.state.CellWords[c][r] != 0) cell = CellIndex(c, r);
            d.wordCellToClick.push_back(cell);
            d.points = k;
        };
        s.hideWords();
        EXPECT_TRUE(s.state.GenOK) << "the script must lead to a complete puzzle";
        EXPECT_FALSE(s.rt.ended);
        d.finalState = s.state;
        return d;
    }();
    return run;
}

enum class Outcome { Ends, GoesOn, Stops };

struct Interruption {
    const char* name;
    Outcome outcome;
    std::function<void(Session&, int point)> act;
    std::u16string boxTitle;  // the box the action brings up, if any
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Interruption& interruption, std::ostream* os) { *os << interruption.name; }

void pressEscape(Session& s, int)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : s.form.get();
    QTest::keyClick(target, Qt::Key_Escape);
}

void clickWordCell(Session& s, int point)
{
    const int cell = dryRun().wordCellToClick[static_cast<size_t>(point)];
    const GameState before = s.state;
    const ColourValue colour = s.form->cellBack(cell);
    s.clickCell(cell);
    EXPECT_EQ(s.form->cellBack(cell), colour) << "a click during the generation changes no colour";
    EXPECT_EQ(s.state.Marked, before.Marked);
    EXPECT_EQ(s.state.Hits, before.Hits);
}

const Interruption kInterruptions[] = {
    {"WindowClosed", Outcome::Ends, [](Session& s, int) { s.form->close(); }, {}},
    {"Aufgeben", Outcome::Ends, [](Session& s, int) { QTest::mouseClick(s.form->bAufgeben(), Qt::LeftButton); },
     kGiveUpTitle},
    {"Hilfe", Outcome::GoesOn, [](Session& s, int) { QTest::mouseClick(s.form->bHilfe(), Qt::LeftButton); },
     kHelpTitle},
    {"CellClicked", Outcome::GoesOn, clickWordCell, {}},
    {"Escape", Outcome::Stops, pressEscape, kRetryTitle},
};

// All points while they are few; beyond that every point near both ends and
// a dense stride in between.
std::vector<int> pointsToTry(long long n)
{
    std::vector<int> points;
    for (int k = 1; k <= n; ++k)
        if (n <= 300 || k <= 60 || k > n - 60 || k % 3 == 0) points.push_back(k);
    return points;
}

void expectBoardUntouched(const Form1& form)
{
    for (int k = 1; k <= kCellCount; ++k) {
        ASSERT_EQ(form.cellCaption(k), u'\0') << "nothing of the puzzle is shown, cell " << k;
        ASSERT_EQ(form.cellBack(k), kWindowBackground) << k;
        ASSERT_EQ(form.cellVisible(k), CellColumn(k) <= 32 && CellRow(k) <= 32) << k;
    }
}

}  // namespace

class InterruptionTest : public ::testing::TestWithParam<Interruption> {};

TEST_P(InterruptionTest, AtEveryEventPoint)
{
    const Interruption& action = GetParam();
    const DryRun& dry = dryRun();
    ASSERT_GT(dry.points, 20) << "too few event points to be worth interrupting";
    RecordProperty("event_points", static_cast<int>(dry.points));

    for (const int point : pointsToTry(dry.points)) {
        SCOPED_TRACE("interrupted at event point " + std::to_string(point) + " of " + std::to_string(dry.points));
        Session s;
        bool acted = false;
        s.rt.onDoEvents = [&](long long k) {
            EXPECT_TRUE(s.state.Generating);
            EXPECT_FALSE(s.form->bVerstecken()->isEnabled());
            if (k == point) {
                acted = true;
                action.act(s, point);
            }
        };
        s.hideWords();

        ASSERT_TRUE(acted);
        EXPECT_FALSE(s.state.Generating) << "the generation has returned";
        EXPECT_FALSE(s.rt.inputScriptRanDry);
        const size_t sizePrompts = 2;
        const size_t actionBoxes = action.boxTitle.empty() ? 0 : 1;
        ASSERT_EQ(s.rt.boxes.size(), sizePrompts + actionBoxes) << "nothing further is shown";
        if (actionBoxes) {
            EXPECT_EQ(s.rt.boxes.back().title, action.boxTitle);
        }

        const int word = dry.word[static_cast<size_t>(point)];
        switch (action.outcome) {
        case Outcome::Ends:
            EXPECT_TRUE(s.rt.ended);
            EXPECT_EQ(s.rt.doEventsCalls, point);
            EXPECT_EQ(s.rt.drawsTaken, dry.draws[static_cast<size_t>(point)]) << "nothing drawn after the end";
            expectBoardUntouched(*s.form);
            break;

        case Outcome::GoesOn:
            EXPECT_FALSE(s.rt.ended);
            EXPECT_EQ(s.rt.doEventsCalls, dry.points);
            ASSERT_TRUE(s.state.GenOK);
            EXPECT_EQ(s.state.Letters, dry.finalState.Letters);
            EXPECT_EQ(s.state.CellWord, dry.finalState.CellWord);
            EXPECT_EQ(s.state.Marked, dry.finalState.Marked);
            EXPECT_EQ(s.state.Hits, dry.finalState.Hits);
            for (int c = 1; c <= 6; ++c) {
                for (int r = 1; r <= 6; ++r) {
                    const int cell = CellIndex(c, r);
                    ASSERT_EQ(s.form->cellCaption(cell), s.state.Letters[c][r]) << c << "," << r;
                    ASSERT_EQ(s.form->cellBack(cell), s.state.Marked[c][r] ? kGreen : kWindowBackground);
                }
            }
            EXPECT_EQ(s.form->wordBack(1), kGreen);
            break;

        case Outcome::Stops: {
            EXPECT_FALSE(s.rt.ended);
            EXPECT_EQ(s.rt.doEventsCalls, point) << "stopped at the poll right after the key";
            EXPECT_EQ(s.rt.drawsTaken, dry.draws[static_cast<size_t>(point)]);
            EXPECT_EQ(s.rt.boxes.back().buttons, Box::RetryCancel + Box::Exclamation);
            EXPECT_FALSE(s.state.GenOK);
            expectBoardUntouched(*s.form);
            // Words before the interrupted one are written as in the full
            // run; no other cell holds anything.
            const uint32_t placed = wordsBelow(word);
            for (int c = 0; c <= 33; ++c) {
                for (int r = 0; r <= 33; ++r) {
                    const uint32_t words = dry.finalState.CellWords[c][r] & placed;
                    ASSERT_EQ(s.state.CellWords[c][r], words) << c << "," << r;
                    ASSERT_EQ(s.state.Letters[c][r], words ? dry.finalState.Letters[c][r] : u' ') << c << "," << r;
                    ASSERT_EQ(s.state.Marked[c][r], words == 2u) << c << "," << r;
                }
            }
            EXPECT_EQ(s.state.Hits[1], word > 1 ? 4 : 0);
            break;
        }
        }
        EXPECT_TRUE(s.rt.ended || s.form->bVerstecken()->isEnabled());
        EXPECT_TRUE(s.rt.ended || !s.form->genStatus()->isVisible());
        if (std::string(action.name) == "WindowClosed") {
            EXPECT_FALSE(s.form->isVisible());
        }
        if (HasFailure()) return;  // one failing point tells enough
    }
}

INSTANTIATE_TEST_SUITE_P(Generation, InterruptionTest, ::testing::ValuesIn(kInterruptions),
                         [](const auto& info) { return std::string(info.param.name); });
