#include "layout_font.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

// Clear space between a caption and its button's edge: 3 px of air plus
// what a style draws as the button's frame.
constexpr qreal kCaptionClearance = 3 + 2;
constexpr int kSmallestPixelSize = 6;

bool fits(const QFont& font, const LayoutRoom& room)
{
    const QFontMetricsF metrics(font);
    for (const QString& caption : room.captions)
        if (metrics.horizontalAdvance(caption) + 2 * kCaptionClearance > room.buttonWidth) return false;
    // Ascent and descent together, so that accents and descenders typed
    // into a box are not cut.
    if (std::ceil(metrics.ascent() + metrics.descent()) > room.textHeight) return false;
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        const QRectF ink = metrics.tightBoundingRect(QString(QChar(letter)));
        // Anti-aliasing can touch one pixel more than the outline covers.
        if (std::ceil(ink.width()) + 1 > room.letterSide || std::ceil(ink.height()) + 1 > room.letterSide)
            return false;
    }
    return true;
}

}  // namespace

QFont fontForLayout(const QFont& desktop, const LayoutRoom& room)
{
    QFont font = desktop;
    // Set outright, so that no control's own default family wins over it.
    font.setFamilies(desktop.families().isEmpty() ? QStringList{desktop.family()} : desktop.families());
    for (int size = kLayoutPixelSize; size >= kSmallestPixelSize; --size) {
        font.setPixelSize(size);
        if (size == kSmallestPixelSize || fits(font, room)) break;
    }
    return font;
}
