/*
 * Builds repeatable word lists and grid sizes, loads them into the game's state, runs generation
 * attempts on them and turns measured figures into table rows. A caller passes a workload's words
 * to loadWords and then its columns and rows to generate, which relies on the word table already
 * being filled. The random lists come from seeded draws, so the same arguments ask for the same
 * sequence of draws each time.
 */
#include "workloads.h"

#include "bench_runtime.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

std::vector<std::u16string> upper(std::initializer_list<const char16_t*> words)
{
    std::vector<std::u16string> result;
    for (const char16_t* w : words) {
        std::u16string u(w);
        for (char16_t& c : u)
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 0x20);
        result.push_back(u);
    }
    return result;
}

}  // namespace

Workload sampleWords()
{
    Workload w;
    w.name = "ten sample words, 23 x 23";
    w.words = upper({u"Hier", u"koennen", u"Sie", u"Woerter", u"eingeben", u"XXXXXXXXXXXXX", u"Viel",
                     u"Spass", u"wuenscht", u"QZ"});
    // The proposal: the longest word (13) plus 10.
    w.columns = w.rows = 23;
    return w;
}

Workload longWords()
{
    Workload w;
    w.name = "20 words of 20 letters, 21 x 21";
    w.words = randomWordList(20, 20, 20, 2020);
    w.columns = w.rows = 21;
    return w;
}

Workload randomWords32()
{
    Workload w;
    w.name = "20 words of 2-20 letters, 32 x 32";
    w.words = randomWordList(20, 2, 20, 3232);
    w.columns = w.rows = 32;
    return w;
}

std::vector<Workload> standardWorkloads()
{
    return {sampleWords(), longWords(), randomWords32()};
}

std::vector<std::u16string> randomWordList(int count, int minLength, int maxLength, uint64_t seed)
{
    FixedDraws draws(seed);
    std::vector<std::u16string> words;
    for (int i = 0; i < count; ++i) {
        // Both ends of the range can occur: for 2 to 20 a draw of 0.5 gives 0.5 * 19 = 9.5, cut to
        // 9, so 11 letters. Equal bounds still use up one draw.
        const int length = minLength + static_cast<int>(draws.next() * static_cast<float>(maxLength - minLength + 1));
        std::u16string word;
        for (int k = 0; k < length; ++k) word += static_cast<char16_t>(u'A' + static_cast<int>(draws.next() * 26.0f));
        words.push_back(word);
    }
    return words;
}

void loadWords(GameState& state, const std::vector<std::u16string>& words)
{
    state.WordCount = static_cast<int>(words.size());
    state.MaxWordLen = 0;
    for (int i = 1; i <= state.WordCount; ++i) {
        const std::u16string& word = words[static_cast<size_t>(i - 1)];
        state.Words[static_cast<size_t>(i)] = word;
        state.WordLen[static_cast<size_t>(i)] = static_cast<int16_t>(word.size());
        state.MaxWordLen = std::max(state.MaxWordLen, static_cast<int>(word.size()));
    }
    // The entry after the last word is emptied too, so a longer list loaded earlier leaves nothing
    // there; the tables need room for WordCount + 2 entries.
    state.Words[static_cast<size_t>(state.WordCount + 1)].clear();
    state.WordLen[static_cast<size_t>(state.WordCount + 1)] = 0;
    state.WordsOK = true;
}

bool generate(Game& game, double columns, double rows)
{
    GameState& s = game.state;
    // Set afresh for each attempt, so that a failure before this one on the same state is not
    // returned as this result.
    s.GenOK = true;
    ResetBoard(s, game.rt);
    s.Columns = columns;
    s.Rows = rows;
    PlaceWords(game);
    return s.GenOK;
}

double median(std::vector<double> values)
{
    return percentile(std::move(values), 0.5);
}

// Interpolates linearly between the two nearest ranks; p runs from 0 to 1. For 10, 20, 30, 40 and
// p = 0.5, at is 1.5, so the result is 20 + 10 * 0.5 = 25.
double percentile(std::vector<double> values, double p)
{
    // Without this, size() - 1 would wrap around for an empty list.
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const double at = p * static_cast<double>(values.size() - 1);
    const size_t lo = static_cast<size_t>(at);
    const size_t hi = std::min(lo + 1, values.size() - 1);
    return values[lo] + (values[hi] - values[lo]) * (at - static_cast<double>(lo));
}

void printRow(const std::string& figure, const std::string& measured, const std::string& target,
              const std::string& verdict)
{
    std::printf("ROW|%s|%s|%s|%s\n", figure.c_str(), measured.c_str(), target.c_str(), verdict.c_str());
    std::fflush(stdout);
}

std::string format(const char* fmt, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, fmt);
    // Text beyond 511 characters is cut off.
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return buffer;
}
