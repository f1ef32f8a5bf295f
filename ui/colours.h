#pragma once

#include "game_window.h"

#include <QColor>
#include <QPalette>

class QWidget;

// The colour a stored value paints with: an RGB value as it is, a system
// colour reference resolved against the palette in force when painting, so
// the game follows a light or a dark desktop theme.
QColor resolveColour(ColourValue value, const QPalette& palette);

// WCAG's contrast ratio of two colours, from 1 (the same) to 21 (black and
// white).
double contrastRatio(const QColor& a, const QColor& b);

// A high-contrast palette: every text stands out from its own background at
// 7 : 1 or more (WCAG's enhanced contrast), the window's, the text fields',
// the buttons' and the selection's.  Ordinary light and dark themes have
// their text at 7 : 1 too but choose a mid-tone selection that does not.
bool isHighContrast(const QPalette& palette);

// On a high-contrast palette the window and its controls are often the same
// black or white, and a style that draws a control's edge in a shade of the
// window's colour (Fusion: the window's colour darkened) leaves it unseen.
// There every control gets a one-pixel boundary at its edge in the window's
// text colour, or in the highlight while it has the keyboard focus, either
// at least 3 : 1 from the window (the contrast asked of a control's
// boundary).  On any other palette this draws nothing, so the style's look
// stays as it is.  Call it after the control has painted itself.
void drawHighContrastBoundary(QWidget& control);
