#pragma once

// Screen-reader access to the painted letter board.  The board draws its 1600
// cells itself, so Qt sees one widget and nothing inside it; this describes it
// to assistive technology as a table whose children are the shown cells.
//
// Each shown cell is one child, in reading order (row 1 from left to right,
// then row 2, ...), with
//  - the name "<letter>, Spalte <column>, Zeile <row>" ("leer" in place of
//    the letter while the cell has none), columns and rows counted from 1;
//  - the role Cell, its column and row through the table-cell interface
//    (counted from 0 there, as that interface does);
//  - the states checkable and, while the cell shows green, checked, and the
//    description "markiert" or "nicht markiert";
//  - one action, toggle, which clicks the cell as the mouse would.
// Hidden cells are not children.  The table is as wide and as high as the
// furthest shown column and row.
//
// The cells are focusable, and while the board has the keyboard focus its
// cursor cell is focused: that is the cell a screen reader speaks.
//
// Installs the factory that gives every LetterBoard this description.  Must run
// before anything asks Qt for the board's accessible interface (Form1 calls it
// before it creates the board); calling it again does nothing.
void installBoardAccessibility();

class LetterBoard;

// Events for assistive technology.  Each costs nothing while no screen reader
// (or other client) is listening.
//
// The board's cursor cell has become the focus (the board took the keyboard
// focus, or the cursor moved while it has it).
void announceCursor(LetterBoard* board);
// A shown cell turned green or lost its green: its checked state changed.
void announceMarkChanged(LetterBoard* board, int cell);
// A new puzzle is on the board: every name may have changed, and the
// table's shape too.
void announceNewPuzzle(LetterBoard* board);
