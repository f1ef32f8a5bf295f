#pragma once

#include "game.h"

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

// A fixed generator workload: an accepted word list (capitals only) and a
// grid size.
struct Workload {
    std::string name;
    std::vector<std::u16string> words;
    double columns = 0;
    double rows = 0;
};

// The window's ten sample words, upper-cased, at the proposed size (23 x 23).
Workload sampleWords();
// Twenty words of twenty random letters at 21 x 21, the smallest grid the
// size prompts accept for them and the hardest generation there is.
Workload longWords();
// Twenty random words of 2 to 20 random letters at 32 x 32.
Workload randomWords32();
// The three above, in this order.
std::vector<Workload> standardWorkloads();

// `count` words of `minLength` to `maxLength` random letters, drawn from a
// fixed seed: a shorter list is always the start of a longer one.
std::vector<std::u16string> randomWordList(int count, int minLength, int maxLength, uint64_t seed);

// Leaves the word table as ReadWords leaves it when it accepts the list.
void loadWords(GameState& state, const std::vector<std::u16string>& words);

// One generation attempt as the hide-words command runs it: GenOK set,
// ResetBoard, the sizes stored, PlaceWords.  The words must be loaded.
// Returns GenOK.
bool generate(Game& game, double columns, double rows);

// Medians and clocks.
double median(std::vector<double> values);
double percentile(std::vector<double> values, double p);

inline double nowSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Processor time of the calling thread.
inline double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One line of the summary table: what, the measured figure, the target and
// whether it is met.  bench.sh collects these lines into one table.
void printRow(const std::string& figure, const std::string& measured, const std::string& target,
              const std::string& verdict);
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
