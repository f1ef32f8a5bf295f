#pragma once

#include "runtime.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

// A runtime for tests: every box is recorded and answered from a script,
// every draw can be scripted, and ending the program is captured (End()
// records it and throws ProgramEnd, which the window's handlers catch).
//
// When a script runs dry the fake never blocks: a message box answers OK
// (Cancel for Retry/Cancel), and an input box ends the program, recorded in
// inputScriptRanDry, so a test that forgot an answer fails instead of hanging.
// A search that never ends fails the same way: after doEventsLimit calls of
// DoEvents with no box in between, the fake ends the program, recorded in
// searchRanAway, instead of letting the test run into ctest's time limit.
class FakeRuntime : public Runtime {
public:
    struct ShownBox {
        enum Kind { Message, Input } kind;
        std::u16string prompt;
        std::u16string title;
        int buttons;               // Message only
        std::u16string defaultText;  // Input only
    };

    // Answers, taken from the front.
    std::deque<int> msgAnswers;
    std::deque<std::u16string> inputAnswers;
    // Draws, taken from the front; afterwards a fixed-seed generator answers.
    std::deque<float> draws;

    // Called while a box is "open" (after it is recorded, before it answers)
    // and at every DoEvents, with the number of that call (from 1).
    std::function<void(const ShownBox&)> onBox;
    std::function<void(long long)> onDoEvents;

    std::vector<ShownBox> boxes;
    long long doEventsCalls = 0;
    // The most polls one generation may take.  A generation that cannot
    // place a word gives up after some 10,000 (101 candidates, each after up
    // to 99 row picks); twenty words that all need as many stay far below.
    long long doEventsLimit = 1'000'000;
    bool searchRanAway = false;
    long long drawsTaken = 0;
    int reseeds = 0;
    bool ended = false;
    bool inputScriptRanDry = false;

    explicit FakeRuntime(uint32_t seed = 12345u) : m_rng(seed) {}

    int MsgBox(const std::u16string& prompt, int buttons, const std::u16string& title) override;
    std::u16string InputBox(const std::u16string& prompt, const std::u16string& title,
                            const std::u16string& defaultText) override;
    void DoEvents() override;
    float Rnd() override;
    void Randomize() override;
    [[noreturn]] void End() override;
    bool Ending() const override { return ended; }

    // Boxes of one kind or with one title, in the order shown.
    std::vector<ShownBox> boxesTitled(const std::u16string& title) const;

private:
    void throwIfEnded() const;

    std::mt19937 m_rng;
    long long m_doEventsSinceBox = 0;
};
