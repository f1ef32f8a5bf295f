#pragma once

#include <cstdint>
#include <string>

// Colour values as the window stores them: 0x00BBGGRR for an RGB colour, or
// 0x80000000 + index for a system colour that is resolved only when drawn.
// Reading a colour back gives exactly the value last set.
using ColourValue = uint32_t;
inline constexpr ColourValue kGreen = 0x008000;
inline constexpr ColourValue kWindowBackground = 0x80000005;

// What the rules need of the main window.  Form1 implements it; the model's
// tests implement it with plain arrays.  Word boxes are 1..20, cells 1..1600.
class GameWindow {
public:
    virtual ~GameWindow() = default;

    virtual std::u16string wordText(int box) const = 0;
    virtual void setWordText(int box, const std::u16string& text) = 0;
    virtual int wordMaxLength(int box) const = 0;
    // Gives the box the input focus (which selects its whole text).
    virtual void focusWord(int box) = 0;
    virtual void selectWord(int box, int start, int length) = 0;
    virtual ColourValue wordBack(int box) const = 0;
    virtual void setWordBack(int box, ColourValue colour) = 0;

    virtual ColourValue cellBack(int cell) const = 0;
    virtual void setCellBack(int cell, ColourValue colour) = 0;
    virtual char16_t cellCaption(int cell) const = 0;
    virtual void setCellCaption(int cell, char16_t letter) = 0;
    virtual bool cellVisible(int cell) const = 0;
    virtual void setCellVisible(int cell, bool visible) = 0;

    // A carriage return in the caption starts a second line.
    virtual void setStatusCaption(const std::u16string& caption) = 0;
    virtual void setStatusVisible(bool visible) = 0;
    virtual void setHideButtonEnabled(bool enabled) = 0;

    // A new puzzle has just been written to the board.  Windows that keep
    // something per puzzle (a keyboard cursor, what a screen reader was
    // told) start it afresh here; the rules need nothing of it.
    virtual void newPuzzleShown() {}
};
