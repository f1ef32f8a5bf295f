/*
 * Turns stored colour values into Qt colours and decides by measured contrast whether a control
 * needs an extra edge. The palette test runs the contrast ratio over text and background pairs,
 * and the boundary drawing goes ahead only when that test passes. Nothing is kept between calls,
 * so a changed palette counts from the next paint.
 */
#include "colours.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <utility>
#include <cmath>

QColor resolveColour(ColourValue value, const QPalette& palette)
{
    // The top bit marks a system colour reference, whose low byte picks the palette role.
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
    // Red sits in the lowest byte: 0x0000FF gives pure red, not blue.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

namespace {

double relativeLuminance(const QColor& c)
{
    // Undoes the sRGB gamma, since the weights below hold only for linear light.
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The 0.05 keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool isHighContrast(const QPalette& palette)
{
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        {QPalette::WindowText, QPalette::Window},
        {QPalette::Text, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button},
        {QPalette::HighlightedText, QPalette::Highlight},
    };
    return std::all_of(std::begin(pairs), std::end(pairs), [&](const auto& pair) {
        return contrastRatio(palette.color(QPalette::Active, pair.first), palette.color(QPalette::Active, pair.second)) >= 7.0;
    });
}

void drawHighContrastBoundary(QWidget& control)
{
    // The desktop's palette, as the window has it: a found word's box has a
    // green base of its own, with its text at only 5 : 1.
    const QPalette& palette = control.window()->palette();
    if (!isHighContrast(palette)) return;
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    const bool focusShown = control.hasFocus() && contrastRatio(highlight, window) >= 3.0;
    QPainter painter(&control);
    painter.setPen(focusShown ? highlight : palette.color(QPalette::Active, QPalette::WindowText));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom lines at x + width and y + height, so without the
    // -1 both would fall outside the control.
    painter.drawRect(control.rect().adjusted(0, 0, -1, -1));
}
