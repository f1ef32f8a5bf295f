#pragma once

#include <QFont>
#include <QStringList>

// What the window's fixed layout leaves for text, in device-independent
// pixels.
struct LayoutRoom {
    int buttonWidth = 0;    // every button is this wide
    QStringList captions;   // what the buttons say
    int textHeight = 0;     // a word box's height for its line, inside its frame
    int letterSide = 0;     // the square a capital letter's ink stays within in its cell

    bool operator==(const LayoutRoom&) const = default;
};

// The pixel size the layout was drawn for: a small dialog font of about 8
// points at 96 dots per inch.
inline constexpr int kLayoutPixelSize = 11;

// The font for every control of a fixed layout: the desktop font's family and
// style, but at kLayoutPixelSize pixels, or smaller where that family needs
// it, so that each caption keeps 3 px and a frame from its button's edges, a
// line of text fits its box, and every capital A to Z fits the letter square
// with a pixel to spare for anti-aliasing.  Never below 6 pixels.  The
// desktop's point size plays no part: a twip layout cannot grow with it, and
// the desktop's scale factor enlarges the whole window instead.
QFont fontForLayout(const QFont& desktop, const LayoutRoom& room);
