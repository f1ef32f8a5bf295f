// The game's real source of random numbers: every start of the game must
// give a new puzzle, so the generator is seeded from the clock.
#include "fake_window.h"
#include "game.h"
#include "qt_runtime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// The sample words at the proposed 23 x 23, generated with a runtime of its
// own, as a fresh start of the game would.
std::u16string puzzleOfAFreshStart()
{
    QtRuntime rt;
    GameState s;
    FakeWindow window;
    Game game{s, window, rt};
    ResetBoard(s, rt);
    const std::vector<std::u16string> words = {u"HIER", u"KOENNEN", u"SIE", u"WOERTER", u"EINGEBEN"};
    s.WordCount = static_cast<int>(words.size());
    for (int w = 1; w <= s.WordCount; ++w) {
        s.Words[w] = words[static_cast<size_t>(w - 1)];
        s.WordLen[w] = static_cast<int16_t>(s.Words[w].size());
    }
    s.MaxWordLen = 8;
    s.Columns = 18;
    s.Rows = 18;
    s.GenOK = true;
    PlaceWords(game);
    std::u16string letters;
    for (int column = 1; column <= 18; ++column)
        for (int row = 1; row <= 18; ++row) letters += s.Letters[column][row];
    return letters;
}

}  // namespace

TEST(QtRuntimeRandom, EachStartAtAnotherTimeGivesAnotherPuzzle)
{
    std::set<std::u16string> puzzles;
    for (int start = 0; start < 5; ++start) {
        puzzles.insert(puzzleOfAFreshStart());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(puzzles.size(), 5u) << "the same words and sizes gave the same puzzle twice";
}

TEST(QtRuntimeRandom, DrawsStayInZeroToOneAndSpreadOverIt)
{
    QtRuntime rt;
    for (int seeding = 0; seeding < 3; ++seeding) {
        rt.Randomize();
        float lowest = 1, highest = 0;
        double sum = 0;
        const int draws = 200000;
        for (int k = 0; k < draws; ++k) {
            const float r = rt.Rnd();
            ASSERT_GE(r, 0.0f);
            ASSERT_LT(r, 1.0f);
            lowest = std::min(lowest, r);
            highest = std::max(highest, r);
            sum += r;
        }
        EXPECT_LT(lowest, 0.001f);
        EXPECT_GT(highest, 0.999f);
        EXPECT_NEAR(sum / draws, 0.5, 0.005);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
