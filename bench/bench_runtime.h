#pragma once

#include "game_window.h"
#include "runtime.h"

#include <cstdint>
#include <string>

// Draws shaped like the game's own (the top 24 bits of splitmix64 as a float
// in [0, 1)), but from a seed the benchmark chooses, so both sides of a
// comparison see exactly the same picks.
class FixedDraws {
public:
    explicit FixedDraws(uint64_t seed = 0) : m_state(seed) {}

    void reseed(uint64_t seed) { m_state = seed; }
    float next()
    {
        ++m_taken;
        uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
    }
    long long taken() const { return m_taken; }

private:
    uint64_t m_state;
    long long m_taken = 0;
};

// The seed of puzzle number `i` of a run: neighbouring numbers give
// unrelated streams.
uint64_t puzzleSeed(long long i);

// The generator's runtime with event processing stubbed out: DoEvents only
// counts, Randomize keeps the stream the benchmark seeded, and no box is
// ever expected (a box answers at once; End throws as the game's does).
class ModelRuntime : public Runtime {
public:
    FixedDraws draws;
    long long doEventsCalls = 0;

    int MsgBox(const std::u16string&, int, const std::u16string&) override { return Box::Cancel; }
    std::u16string InputBox(const std::u16string&, const std::u16string&, const std::u16string&) override
    {
        return {};
    }
    void DoEvents() override { ++doEventsCalls; }
    float Rnd() override { return draws.next(); }
    void Randomize() override {}
    [[noreturn]] void End() override { throw ProgramEnd{}; }
    bool Ending() const override { return false; }
};

// A window that takes every call and shows nothing: what the generator
// costs without any control behind it.
class NullWindow : public GameWindow {
public:
    std::u16string wordText(int) const override { return {}; }
    void setWordText(int, const std::u16string&) override {}
    int wordMaxLength(int) const override { return 20; }
    void focusWord(int) override {}
    void selectWord(int, int, int) override {}
    ColourValue wordBack(int) const override { return kWindowBackground; }
    void setWordBack(int, ColourValue) override {}
    ColourValue cellBack(int) const override { return kWindowBackground; }
    void setCellBack(int, ColourValue) override {}
    char16_t cellCaption(int) const override { return u' '; }
    void setCellCaption(int, char16_t) override {}
    bool cellVisible(int) const override { return true; }
    void setCellVisible(int, bool) override {}
    void setStatusCaption(const std::u16string&) override {}
    void setStatusVisible(bool) override {}
    void setHideButtonEnabled(bool) override {}
};
