/*
 * Clears the puzzle state before PlaceWords fills it and answers that function's polls for Escape.
 */
#include "game_state.h"

void ResetBoard(GameState& state, Runtime& rt)
{
    for (int row = 0; row <= kMaxGrid + 1; ++row) {
        for (int column = 0; column <= kMaxGrid + 1; ++column) {
            state.Letters[column][row] = u' ';
            state.CellWord[column][row] = 0;
            state.CellWords[column][row] = 0;
            state.Marked[column][row] = false;
        }
    }
    state.WordLen[0] = 10000;
    state.FoundCount = 0;
    rt.Randomize();
}

bool KeyPressed(GameState& state, std::u16string_view key)
{
    const bool equal = key.size() == 1 && key.front() == state.LastKey;
    // A key that does not match is consumed too, and one Escape press cannot cancel twice.
    state.LastKey = u'0';
    return equal;
}
