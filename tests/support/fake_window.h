/*
 * Holds a window's word boxes, letter cells, status line and hide button in memory, so a test can
 * run code written against GameWindow and then read the public fields to see what it did. Boxes
 * and cells are numbered from 1, which leaves slot 0 of both arrays unused. The overrides index
 * with at(), so a number past the array, or a negative one turned huge by the cast, throws
 * std::out_of_range.
 */
#pragma once

#include "game_state.h"
#include "game_window.h"

#include <array>
#include <string>

// The window as plain arrays, for tests of the rules without Qt.  It starts
// as the real window does: sample words, 32 x 32 shown cells, no status.
class FakeWindow : public GameWindow {
public:
    struct WordBoxState {
        std::u16string text;
        ColourValue back = kWindowBackground;
        int maxLength = 20;
        int selStart = 0;
        int selLength = 0;
    };
    struct CellState {
        ColourValue back = kWindowBackground;
        char16_t caption = u'\0';
        bool visible = false;
    };

    std::array<WordBoxState, 21> boxes{};  // 1..20
    std::array<CellState, 1601> cells{};   // 1..1600
    int focusedBox = 1;
    std::u16string statusCaption;
    bool statusVisible = false;
    bool hideButtonEnabled = true;
    // Counts focusWord() calls, repeats on the same box included.
    int focusCalls = 0;

    FakeWindow()
    {
        const char16_t* sample[10] = {u"Hier", u"koennen", u"Sie", u"Woerter", u"eingeben",
                                      u"XXXXXXXXXXXXX", u"Viel", u"Spass", u"wuenscht", u"QZ"};
        // The sample array starts at 0 and the boxes at 1, hence i - 1; boxes 11 to 20 stay empty.
        for (int i = 1; i <= 10; ++i) boxes[static_cast<size_t>(i)].text = sample[i - 1];
        for (int k = 1; k <= kCellCount; ++k)
            cells[static_cast<size_t>(k)].visible = CellColumn(k) <= 32 && CellRow(k) <= 32;
    }

    // Fills the boxes from the top and empties the rest.
    void setWords(std::initializer_list<std::u16string> words)
    {
        int i = 1;
        for (const auto& w : words) boxes[static_cast<size_t>(i++)].text = w;
        // Carries on from the first box without a word: after three words, i is 4 and boxes 4 to
        // 20 are cleared.
        for (; i <= 20; ++i) boxes[static_cast<size_t>(i)].text.clear();
    }

    std::u16string wordText(int box) const override { return boxes.at(static_cast<size_t>(box)).text; }
    // Stores the text uncut whatever maxLength says, and leaves the selection as it was.
    void setWordText(int box, const std::u16string& text) override { boxes.at(static_cast<size_t>(box)).text = text; }
    int wordMaxLength(int box) const override { return boxes.at(static_cast<size_t>(box)).maxLength; }
    void focusWord(int box) override
    {
        ++focusCalls;
        focusedBox = box;
        // Asks for the full maxLength and relies on selectWord() to cut it: "Hier" ends up with 4
        // selected, not 20.
        selectWord(box, 0, wordMaxLength(box));  // the got-focus handler
    }
    void selectWord(int box, int start, int length) override
    {
        auto& b = boxes.at(static_cast<size_t>(box));
        const int size = static_cast<int>(b.text.size());
        // The start is cut first because the length depends on it: with 4 letters, start 1 and
        // length 20 give 1 and 3, while start 6 gives 4 and 0.
        b.selStart = start < size ? start : size;
        b.selLength = length < size - b.selStart ? length : size - b.selStart;
    }
    ColourValue wordBack(int box) const override { return boxes.at(static_cast<size_t>(box)).back; }
    void setWordBack(int box, ColourValue colour) override { boxes.at(static_cast<size_t>(box)).back = colour; }
    ColourValue cellBack(int cell) const override { return cells.at(static_cast<size_t>(cell)).back; }
    void setCellBack(int cell, ColourValue colour) override { cells.at(static_cast<size_t>(cell)).back = colour; }
    char16_t cellCaption(int cell) const override { return cells.at(static_cast<size_t>(cell)).caption; }
    void setCellCaption(int cell, char16_t letter) override { cells.at(static_cast<size_t>(cell)).caption = letter; }
    bool cellVisible(int cell) const override { return cells.at(static_cast<size_t>(cell)).visible; }
    // Hiding a cell keeps its caption and colour.
    void setCellVisible(int cell, bool visible) override { cells.at(static_cast<size_t>(cell)).visible = visible; }
    void setStatusCaption(const std::u16string& caption) override { statusCaption = caption; }
    void setStatusVisible(bool visible) override { statusVisible = visible; }
    void setHideButtonEnabled(bool enabled) override { hideButtonEnabled = enabled; }
};
