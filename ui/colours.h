#pragma once

#include "game_window.h"

#include <QColor>
#include <QPalette>

// The colour a stored value paints with: an RGB value as it is, a system
// colour reference resolved against the palette in force when painting, so
// the game follows a light or a dark desktop theme.
QColor resolveColour(ColourValue value, const QPalette& palette);

// WCAG's contrast ratio of two colours, from 1 (the same) to 21 (black and
// white).
double contrastRatio(const QColor& a, const QColor& b);
