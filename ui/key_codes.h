#pragma once

#include <QKeyEvent>

// The Windows-style virtual key code of a key press, the code the game
// stores in LastKey: a letter key gives its capital whatever the shift
// state, Escape 27, Enter 13.  0 for a key without such a code.
int virtualKeyCode(const QKeyEvent& event);
