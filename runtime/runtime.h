#pragma once

#include <string>

// The services the game takes from its surroundings: modal boxes, event
// processing on demand, random numbers and ending the program.  The game
// reaches them only through this interface, so a test can script every
// answer and every draw (see FakeRuntime) while the game itself runs on
// QtRuntime.

// Thrown by Runtime::End() (and by any service called once the program is
// ending) so that no further code of the caller runs.  Every event handler of
// the window catches it at its outermost frame; it never crosses Qt code.
struct ProgramEnd {};

// Button and icon choices of MsgBox, and the answers it returns.
namespace Box {
inline constexpr int OkOnly = 0;
inline constexpr int RetryCancel = 5;
inline constexpr int Exclamation = 48;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Retry = 4;
}  // namespace Box

class Runtime {
public:
    virtual ~Runtime() = default;

    // Shows a modal box and returns the button pressed.  A carriage return
    // (u'\r') in the prompt starts a new line; the prompt is plain text.
    // OkOnly (0): returns Box::Ok.  RetryCancel + Exclamation (53): returns
    // Box::Retry or Box::Cancel; closing the box or Escape count as Cancel.
    virtual int MsgBox(const std::u16string& prompt, int buttons,
                       const std::u16string& title) = 0;

    // Shows a modal box with one text field, prefilled with defaultText.
    // Returns the text, or the empty text when the player cancels.
    virtual std::u16string InputBox(const std::u16string& prompt,
                                    const std::u16string& title,
                                    const std::u16string& defaultText) = 0;

    // Runs every pending window event, then returns.  Throws ProgramEnd when
    // the program was ended while the events ran (window closed, give-up, win).
    virtual void DoEvents() = 0;

    // The next draw of a uniform generator, in [0, 1); never 1.0.
    virtual float Rnd() = 0;

    // Seeds the generator from the clock.
    virtual void Randomize() = 0;

    // Closes the window and ends the program; never returns (throws ProgramEnd).
    [[noreturn]] virtual void End() = 0;

    // True once End() has been called or the window has been closed.
    virtual bool Ending() const = 0;
};
