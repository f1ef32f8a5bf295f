#pragma once

#include "game.h"

// The procedures behind the window's buttons and the board display.  They
// work on the Game's interfaces only, so the tests can run them on a fake
// window as well as on Form1.

// The hide-words command: reset, read the list, then attempts of
// reset / size prompts / generation until one succeeds or the player cancels
// the Retry/Cancel box; a success is shown on the board.  When the command
// ends without a new puzzle, the puzzle in play (if any) is left in the state
// exactly as it was, the key last pressed and WordsOK/GenOK excepted.
void HideWords(Game& game);
void B_Verstecken_Click(Game& game);

// Asks for columns, then rows, each until the answer's numeric value lies
// from MaxWordLen + 1 to 32, and only then stores both.
void AskGridSize(Game& game);

// Resets all cell and word-box colours and shows exactly the cells of the
// Columns x Rows grid.
void PrepareCells(Game& game);

// Writes the grid's letters and marks to the shown cells and the words back
// into their boxes, and declares found every word already complete (word 1
// after a generation).  Ends the program when that is every word.
void ShowBoard(Game& game);

// The help box; the game goes on.
void ShowHelp(Game& game);
void B_Hilfe_Click(Game& game);

// The give-up box, then the end of the program (throws ProgramEnd).
void GiveUp(Game& game);
void B_Aufgeben_Click(Game& game);

// The help text, lines joined by carriage returns.
std::u16string HelpText();
