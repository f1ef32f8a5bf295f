/*
 * Plays scripted answers and draws to the game and records what it asks for. Each box resets the
 * poll count that DoEvents holds against its limit. Once End has set the flag, later box and
 * DoEvents calls throw ProgramEnd again, even if a caller caught the first one.
 */
#include "fake_runtime.h"

#include <cstdio>

int FakeRuntime::MsgBox(const std::u16string& prompt, int buttons, const std::u16string& title)
{
    throwIfEnded();
    m_doEventsSinceBox = 0;
    boxes.push_back({ShownBox::Message, prompt, title, buttons, {}});
    if (onBox) onBox(boxes.back());
    // If the hook ended the program, no scripted answer is used up.
    throwIfEnded();
    if (!msgAnswers.empty()) {
        const int answer = msgAnswers.front();
        msgAnswers.pop_front();
        return answer;
    }
    return (buttons & 7) == Box::RetryCancel ? Box::Cancel : Box::Ok;
}

std::u16string FakeRuntime::InputBox(const std::u16string& prompt, const std::u16string& title,
                                     const std::u16string& defaultText)
{
    throwIfEnded();
    m_doEventsSinceBox = 0;
    boxes.push_back({ShownBox::Input, prompt, title, 0, defaultText});
    if (onBox) onBox(boxes.back());
    throwIfEnded();
    if (inputAnswers.empty()) {
        inputScriptRanDry = true;
        // End throws, so front() below never meets an empty queue.
        End();
    }
    std::u16string answer = std::move(inputAnswers.front());
    inputAnswers.pop_front();
    return answer;
}

void FakeRuntime::DoEvents()
{
    throwIfEnded();
    ++doEventsCalls;
    // With a limit of 3, the fourth poll since the last box ends the program.
    if (++m_doEventsSinceBox > doEventsLimit) {
        searchRanAway = true;
        std::fprintf(stderr, "FakeRuntime: %lld polls without a box in between: a search that never ends\n",
                     doEventsLimit);
        End();
    }
    if (onDoEvents) onDoEvents(doEventsCalls);
    throwIfEnded();
}

float FakeRuntime::Rnd()
{
    ++drawsTaken;
    if (!draws.empty()) {
        const float r = draws.front();
        draws.pop_front();
        return r;
    }
    // The top 24 bits fit a float exactly, so the largest draw is 16777215/16777216, never 1.
    return static_cast<float>(m_rng() >> 8) * (1.0f / 16777216.0f);
}

void FakeRuntime::Randomize()
{
    // m_rng is not reseeded, so a test's draws stay repeatable across ResetBoard.
    ++reseeds;
}

void FakeRuntime::End()
{
    ended = true;
    throw ProgramEnd{};
}

std::vector<FakeRuntime::ShownBox> FakeRuntime::boxesTitled(const std::u16string& title) const
{
    std::vector<ShownBox> found;
    for (const ShownBox& box : boxes)
        if (box.title == title) found.push_back(box);
    return found;
}

void FakeRuntime::throwIfEnded() const
{
    if (ended) throw ProgramEnd{};
}
