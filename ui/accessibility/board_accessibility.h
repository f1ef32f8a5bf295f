#pragma once

// Screen-reader access to the painted letter board.  The board draws its 1600
// cells itself, so Qt sees one widget and nothing inside it; this describes it
// to assistive technology as a table whose children are the shown cells.
//
// Each shown cell is one child, in reading order (row 1 from left to right,
// then row 2, ...), with
//  - its letter as its name ("leer" while the cell has none);
//  - the role Cell, its column and row through the table-cell interface
//    (counted from 0 there, as that interface does), which is where a
//    screen reader's table commands take its place from;
//  - the states checkable and, while the cell shows green, checked, and the
//    description "markiert" or "nicht markiert";
//  - one action, toggle, which clicks the cell as the mouse would, once the
//    call has returned (named "toggle" on the cell just marked or unmarked
//    until the cursor moves, otherwise Qt's usual "Toggle").
// Hidden cells are not children.  Once there is news (a word found by
// marking, a letter key's jump, a pair of letters' find, a letter key or a
// pair that found no cell, the
// letters Enter, 1, 2 or 3 asked for, the words F5 asked for), a last child
// of the role StatusBar holds one child of the role Notification that tells
// it, until the next puzzle.  The table is as wide and as high as the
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
class QString;

// Tells screen readers, in standard events, what the board's signals report
// from now on: the cursor cell as the focus while the board has it; a
// marking as the cell's checked state, and a found word as a notification,
// once the handler that made them has finished; a letter key that found no
// cell ("Kein Q auf dem Feld"), a pair that found none ("Kein M, dem ein
// A folgt"), the next letter each way and the place for Enter ("rechts A,
// unten Q, schräg Rand, Spalte 5, Zeile 3"), one way's letters for 1, 2
// or 3 ("rechts: A, U, S") and the words still to find for F5 ("Noch 2
// Wörter: MOND, BROT") as a notification at once; a letter key's jump as
// the next letter each way without the place ("rechts A, unten Q, schräg
// Rand"), and a pair's as the letters of each direction that goes on with
// its second letter ("rechts: A, U, S"), told just before the cell's
// focus; a new puzzle in one event, with every cell a new object.
// Each costs nothing while no screen reader (or other client) listens.
// Call once for the board; again does nothing.
void watchBoard(LetterBoard* board);
// A marking has found this word; the board's words left are up to date:
// told as the notification "<word> gefunden, noch MOND, BROT" ("alle
// Wörter gefunden" where none is left), unless a new puzzle comes before
// the event loop runs again.
void announceWordFound(LetterBoard* board, const QString& word);
