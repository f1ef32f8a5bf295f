// The game's real source of random numbers: every start of the game must
// give a new puzzle, so the generator is seeded from the clock.
#include "fake_window.h"
#include "game.h"
#include "qt_runtime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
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

// A draw of exactly 1.0 would make the letter after Z ("[") or a start
// beyond the grid, about once in 16 million draws: far too rare to sample,
// so the scaling is checked at its extremes.
TEST(QtRuntimeRandom, TheScalingGivesEveryDrawBelowOne)
{
    constexpr double kStep = 1.0 / 16777216.0;  // 2^-24
    const struct {
        const char* what;
        uint64_t bits;
        double draw;
    } cases[] = {
        {"all zeros", 0, 0.0},
        {"the lowest top bit set", uint64_t{1} << 40, kStep},
        {"all ones below the top 24 bits", (uint64_t{1} << 40) - 1, 0.0},
        {"the half", uint64_t{1} << 63, 0.5},
        {"one below the highest", ~uint64_t{0} - (uint64_t{1} << 40), 1.0 - 2 * kStep},
        {"all ones", ~uint64_t{0}, 1.0 - kStep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const float draw = QtRuntime::drawOf(c.bits);
        EXPECT_EQ(static_cast<double>(draw), c.draw);
        EXPECT_LT(draw, 1.0f);
        // What the generator makes of it: a letter A to Z.
        EXPECT_LE(static_cast<int>(26.0 * draw + 1.0), 26);
    }
}
