#pragma once

#include "runtime.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Everything the game knows about the puzzle in hand.  One instance lives for
// the whole program and is handed by reference to whoever needs it.
//
// Grids are indexed [column][row], 0..42 each; a puzzle uses columns
// 1..Columns and rows 1..Rows (at most 32), ResetBoard clears 0..33 and
// nothing touches anything beyond.  Word tables are indexed 0..30 by word
// number; words are 1..WordCount (at most 20), 0 means "no word".

inline constexpr int kGridSize = 43;
inline constexpr int kTableSize = 31;
inline constexpr int kMaxWords = 20;
inline constexpr int kMaxWordLength = 20;
inline constexpr int kBoardSize = 40;      // the board has 40 x 40 cells
inline constexpr int kCellCount = 1600;    // cells T(1)..T(1600)
inline constexpr int kMaxGrid = 32;        // the largest grid a player can choose

template <class T>
using Grid = std::array<std::array<T, kGridSize>, kGridSize>;
template <class T>
using Table = std::array<T, kTableSize>;

struct GameState {
    // The letter of each cell: one blank when free; a capital A..Z in every
    // cell of the grid after a completed generation.
    Grid<char16_t> Letters{};
    // The words through each cell: 0 none; w for word w alone; for a shared
    // cell last * 100 + (previous value mod 100), see EncodeCellWord.
    Grid<int16_t> CellWord{};
    // Every word through each cell, one bit per word number (bit w for word
    // w).  CellWord can only hold two word numbers; this keeps them all, so a
    // word crossed at one cell by two others can still be completed.
    Grid<uint32_t> CellWords{};
    Grid<bool> Marked{};

    Table<std::u16string> Words{};
    Table<int16_t> WordLen{};  // WordLen[0] is 10000 after ResetBoard
    Table<int16_t> Hits{};     // marked letters of each word

    int FoundCount = 0;
    int WordCount = 0;
    double Columns = 0;  // as the player entered them; may carry a fraction
    double Rows = 0;
    int MaxWordLen = 0;
    bool GenOK = false;
    bool WordsOK = false;
    // The key last pressed in the window as the character of its key code
    // (Escape is u'\x1b'); u'0' once KeyPressed has consumed it.
    char16_t LastKey = u'\0';

    // True while PlaceWords runs, so that clicks on letter cells, which can
    // arrive while it lets events run, leave the half-built grid alone.
    bool Generating = false;
    // True once a generated puzzle has been put on the board.  The board
    // keeps showing it until the next one replaces it.
    bool PuzzleShown = false;
};

// Board label index of cell (column, row): row + (column - 1) * 40.
constexpr int16_t CellIndex(int column, int row)
{
    return static_cast<int16_t>(row + (column - 1) * kBoardSize);
}

// Floor division, so that index 0 gives column 0 and row 40.
constexpr int16_t CellColumn(int index)
{
    const int q = (index - 1 >= 0) ? (index - 1) / kBoardSize : -((kBoardSize - index) / kBoardSize);
    return static_cast<int16_t>(q + 1);
}

constexpr int16_t CellRow(int index)
{
    return static_cast<int16_t>(index - (CellColumn(index) - 1) * kBoardSize);
}

// The CellWord value after word `word` is placed over a cell holding `previous`.
constexpr int16_t EncodeCellWord(int previous, int word)
{
    return static_cast<int16_t>(previous == 0 ? word : word * 100 + previous % 100);
}

// The two word numbers a CellWord value records: the word placed last (0 when
// only one word runs through) and the word placed first.
struct CellWordPair {
    int last;
    int first;
};
constexpr CellWordPair DecodeCellWord(int value)
{
    return {value / 100, value % 100};
}

// Clears columns and rows 0..33 (blank, no word, no mark), sets WordLen[0] to
// 10000 and FoundCount to 0, and reseeds the runtime's generator.  Nothing
// else changes, the board on screen included.
void ResetBoard(GameState& state, Runtime& rt);

// Compares `key` with LastKey, then sets LastKey to "0" whatever the outcome.
bool KeyPressed(GameState& state, std::u16string_view key);
