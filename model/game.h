#pragma once

#include "game_state.h"
#include "game_window.h"
#include "runtime.h"

// The three things every procedure of the game works on.  The procedures take
// it by reference; none of them owns any of it.
struct Game {
    GameState& state;
    GameWindow& window;
    Runtime& rt;
};

// Reads the word boxes from the top, stops at the first empty one and either
// accepts the list (WordsOK true, Words/WordLen/WordCount/MaxWordLen set, the
// focus on the empty box or box 20) or shows the first fault in a message box
// and leaves WordsOK false with the focus and a selection on the faulty box.
void ReadWords(Game& game);

// Hides words 1..WordCount in a Columns x Rows grid, then fills every free
// cell with a random letter.  Needs ResetBoard just before it, an accepted
// list and sizes from MaxWordLen + 1 to 32.  On Escape or when a word finds
// no room within its tries, GenOK becomes false and the grid keeps the words
// already placed and blanks elsewhere; the status label then stays shown and
// the hide-words button stays disabled, for the caller to restore.
void PlaceWords(Game& game);

// A click on the cell label `index` (1..1600).  Ignored while PlaceWords runs.
void T_Click(Game& game, int index);

// Switches the cell's colour; marks a word cell for good at its first click
// and counts it for every word through it; a filler cell's mark follows its
// colour.  May end the program (the last word found).
void ToggleCell(Game& game, int index);

// Colours word w's box green and recounts the found words; ends the program
// when all are found.  Word number 0 is ignored.
void MarkWordFound(Game& game, int w);

// The win box, then the end of the program (throws ProgramEnd).
void Congratulate(Game& game);
