#include "colours.h"

QColor resolveColour(ColourValue value, const QPalette& palette)
{
    if (value & 0x80000000u) {
        switch (value & 0xFFu) {
        case 5:  // window background: the background of text fields and cells
            return palette.color(QPalette::Base);
        case 8:  // window text
            return palette.color(QPalette::Text);
        case 11:  // inactive border: the dialog-grey of the form itself
            return palette.color(QPalette::Window);
        default:
            return palette.color(QPalette::Window);
        }
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}
