// The window on real desktops: whatever font size the desktop hands the
// game, at any scale factor, the captions keep clear of their buttons'
// frames, every letter stays inside its cell and a word box shows its text
// whole, and for a family that needs it the font is the largest that keeps
// all that; the cursor frame is seen on every cell of a light and a dark
// theme, its highlight on every side; and Qt's own texts are German.
#include "colours.h"
#include "layout_font.h"
#include "window_fixture.h"

#include <QAction>
#include <QFontMetricsF>
#include <QLocale>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

QImage render(QWidget* widget, qreal ratio)
{
    QImage image((QSizeF(widget->size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    widget->render(&image);
    return image;
}

// Puts a puzzle on the board, one string per row; a lower-case letter is a
// marked (green) cell.  Only these cells are shown.
void showPuzzle(Form1& form, const std::vector<std::string>& rows)
{
    const int columns = static_cast<int>(rows.front().size());
    const int rowCount = static_cast<int>(rows.size());
    for (int k = 1; k <= kCellCount; ++k) {
        form.setCellBack(k, kWindowBackground);
        form.setCellVisible(k, CellColumn(k) <= columns && CellRow(k) <= rowCount);
    }
    for (int r = 1; r <= rowCount; ++r)
        for (int c = 1; c <= columns; ++c) {
            const char letter = rows[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)];
            form.setCellCaption(CellIndex(c, r), static_cast<char16_t>(std::toupper(letter)));
            if (std::islower(letter)) form.setCellBack(CellIndex(c, r), kGreen);
        }
}

// Every capital, the wide W and M and the tailed J and Q among them, on
// plain and on green cells.
const std::vector<std::string> kAlphabet = {"AbCdEfGhI",
                                            "jKlMnOpQr",
                                            "StUvWxYzW"};

// The rows of a rendered area that hold anything but the background.
struct Ink {
    int left = -1, top = -1, right = -1, bottom = -1;
    bool any() const { return left >= 0; }
    int height() const { return any() ? bottom - top + 1 : 0; }
};

Ink inkIn(const QImage& image, const QRect& area, const QColor& background)
{
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != background) {
                if (!ink.any()) ink.left = ink.right = x, ink.top = y;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.bottom = y;
            }
    return ink;
}

struct DesktopFont {
    double points;
    qreal ratio;  // the desktop's scale factor
};

void PrintTo(const DesktopFont& f, std::ostream* os)
{
    *os << f.points << " pt at " << f.ratio << " x";
}

}  // namespace

class DesktopFontTest : public WindowTest, public ::testing::WithParamInterface<DesktopFont> {
protected:
    QFont m_saved;

    void SetUp() override
    {
        // A platform theme hands Qt the desktop's font as the application
        // font, before any window exists.
        m_saved = QApplication::font();
        QFont desktop(QStringLiteral("DejaVu Sans"));
        desktop.setPointSizeF(GetParam().points);
        QApplication::setFont(desktop);
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        form.reset();
        QApplication::setFont(m_saved);
    }
};

TEST_P(DesktopFontTest, CaptionsKeepClearOfTheirButtonsFrames)
{
    const qreal ratio = GetParam().ratio;
    for (QPushButton* button : {form->bVerstecken(), form->bAufgeben(), form->bHilfe()}) {
        SCOPED_TRACE(button->text().toStdString());
        QImage device(1, 1, QImage::Format_RGB32);
        device.setDevicePixelRatio(ratio);
        const qreal advance = QFontMetricsF(button->font(), &device).horizontalAdvance(button->text());
        EXPECT_LE(advance + 2 * (3 + 2), button->width()) << "3 px and a 2 px frame on either side of the caption";
    }
}

// Each letter's ink keeps one pixel clear of the border lines on every side
// (the ring just inside them is pure fill), and sits in the middle of its
// cell: the space left and right of it, and above and below it, differ by a
// pixel at most.
TEST_P(DesktopFontTest, EveryLetterStaysInsideItsCellCentredOnItsInk)
{
    showPuzzle(*form, kAlphabet);
    const qreal ratio = GetParam().ratio;
    const QImage image = render(form->board(), ratio);
    const QPalette& palette = form->board()->palette();

    for (int row = 1; row <= 3; ++row)
        for (int column = 1; column <= 9; ++column) {
            const int cell = CellIndex(column, row);
            SCOPED_TRACE(::testing::Message() << char(form->cellCaption(cell)) << " at " << column << "," << row);
            const QColor fill = resolveColour(form->cellBack(cell), palette);
            // Between the border lines (logical 0 and 16 of the cell): the
            // device pixels that lie wholly inside, and their outermost ring,
            // one logical pixel wide, which must be pure fill.
            const QRect r = LetterBoard::cellRect(cell);
            const auto first = [ratio](int line) { return static_cast<int>(std::ceil((line + 1) * ratio)); };
            const auto last = [ratio](int line) { return static_cast<int>(std::floor(line * ratio)) - 1; };
            const QRect inside(QPoint(first(r.left()), first(r.top())),
                               QPoint(last(r.left() + 16), last(r.top() + 16)));
            const int ring = std::max(1, static_cast<int>(ratio));
            const QRect letterArea = inside.adjusted(ring, ring, -ring, -ring);
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x)
                    if (!letterArea.contains(x, y)) {
                        ASSERT_EQ(image.pixelColor(x, y), fill)
                            << "ink at device pixel " << x - inside.left() << "," << y - inside.top();
                    }
            const Ink ink = inkIn(image, letterArea, fill);
            ASSERT_TRUE(ink.any());
            const int inLeft = ink.left - inside.left(), inRight = inside.right() - ink.right;
            const int inTop = ink.top - inside.top(), inBottom = inside.bottom() - ink.bottom;
            EXPECT_LE(std::abs(inLeft - inRight), ratio + 1) << "left " << inLeft << ", right " << inRight;
            EXPECT_LE(std::abs(inTop - inBottom), ratio + 1) << "top " << inTop << ", bottom " << inBottom;
        }
}

// Accents above and tails below are all shown: the box paints the same ink
// as the same text with room to spare.
TEST_P(DesktopFontTest, AWordBoxShowsItsTextsWholeHeight)
{
    const qreal ratio = GetParam().ratio;
    const QString text = QStringLiteral("ÄÖÜÉgjpqyQ|ÅÇ");
    WordBox* box = form->wo(4);
    box->setText(text);
    box->deselect();
    box->setCursorPosition(0);
    form->wo(1)->setFocus();  // no text cursor in the box
    QApplication::processEvents();
    const QColor base = box->palette().color(QPalette::Base);
    const QImage shown = render(box, ratio);
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    const QRect inside = QRect(QPoint(0, 0), shown.size()).adjusted(frame * ratio, frame * ratio, -frame * ratio, -frame * ratio);
    const Ink inBox = inkIn(shown, inside, base);

    QImage free((QSizeF(box->width(), 3.0 * box->height()) * ratio).toSize(), QImage::Format_RGB32);
    free.setDevicePixelRatio(ratio);
    free.fill(base);
    {
        QPainter painter(&free);
        painter.setFont(box->font());
        painter.setPen(box->palette().color(QPalette::Text));
        painter.drawText(QPointF(4, box->height() * 1.5), text);
    }
    const Ink whole = inkIn(free, QRect(QPoint(0, 0), free.size()), base);
    ASSERT_GT(whole.height(), 4);
    EXPECT_GE(inBox.height(), whole.height()) << "cut by the box";
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopFontTest,
                         ::testing::Values(DesktopFont{6, 1}, DesktopFont{9, 1}, DesktopFont{10, 1},
                                           DesktopFont{11, 1.25}, DesktopFont{12, 1}, DesktopFont{12, 1.5},
                                           DesktopFont{16, 1}, DesktopFont{9, 2}, DesktopFont{16, 2}),
                         [](const auto& info) {
                             return "pt" + std::to_string(int(info.param.points)) + "_x" +
                                    std::to_string(int(info.param.ratio * 100));
                         });

// A desktop that changes its font while the game runs hands the game its
// new family; the size stays the layout's.
TEST_F(WindowTest, ANewDesktopFontWhileRunningKeepsTheLayoutsSize)
{
    const QFont saved = QApplication::font();
    const int before = form->bVerstecken()->font().pixelSize();
    ASSERT_GT(before, 0);
    QFont desktop(QStringLiteral("DejaVu Serif"));
    desktop.setPointSize(16);
    QApplication::setFont(desktop);
    QApplication::processEvents();
    EXPECT_EQ(form->bVerstecken()->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(form->wo(1)->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_LE(form->bVerstecken()->font().pixelSize(), before);
    EXPECT_LE(QFontMetricsF(form->bVerstecken()->font()).horizontalAdvance(form->bVerstecken()->text()) + 2 * (3 + 2),
              form->bVerstecken()->width());
    EXPECT_NE(form->label1()->font().family(), QStringLiteral("DejaVu Serif")) << "the title keeps its own font";
    QApplication::setFont(saved);
}

// ---- The layout font's size ----

namespace {

// The promises the window makes of its font, one bit each.
enum Promise {
    kCaptionClear = 1,   // each caption keeps 3 px and a 2 px frame from either edge of its button
    kLineInBox = 2,      // a word box holds its line, ascent and descent
    kCapitalInSquare = 4 // every capital's ink fits the letter square with a pixel to spare
};

std::string promiseNames(int promises)
{
    std::string names;
    for (const auto& [bit, name] : {std::pair{kCaptionClear, "caption"}, std::pair{kLineInBox, "line"},
                                    std::pair{kCapitalInSquare, "capital"}})
        if (promises & bit) names += (names.empty() ? "" : " ") + std::string(name);
    return names.empty() ? "none" : names;
}

// Which promises the font breaks in the room, measured on its outlines.
int brokenPromises(const QFont& font, const LayoutRoom& room)
{
    const QFontMetricsF metrics(font);
    int broken = 0;
    for (const QString& caption : room.captions)
        if (metrics.horizontalAdvance(caption) + 2 * (3 + 2) > room.buttonWidth) broken |= kCaptionClear;
    if (metrics.ascent() + metrics.descent() > room.textHeight) broken |= kLineInBox;
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        const QRectF ink = metrics.tightBoundingRect(QString(QChar(letter)));
        if (std::max(ink.width(), ink.height()) > room.letterSide - 1) broken |= kCapitalInSquare;
    }
    return broken;
}

void PrintTo(Promise promise, std::ostream* os)
{
    *os << promiseNames(promise);
}

QFont atPixelSize(QFont font, int size)
{
    font.setPixelSize(size);
    return font;
}

const QStringList kCaptions = {QStringLiteral("Wörter verstecken"), QStringLiteral("Aufgeben"), QStringLiteral("Hilfe")};

}  // namespace

// A style may frame a text box more thickly than its other frames, as KDE's
// Breeze does.  The window chooses its font before the boxes exist, so that
// they need not lay out their lines again for it; the font must still be the
// one their own frames leave room for.
class ThickBoxFrameStyle : public QProxyStyle {
public:
    ThickBoxFrameStyle() : QProxyStyle(QStringLiteral("Fusion")) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_DefaultFrameWidth && qobject_cast<const QLineEdit*>(widget)) return 4;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

class ThickBoxFrameTest : public WindowTest {
protected:
    QFont m_saved;

    void SetUp() override
    {
        m_saved = QApplication::font();
        QFont desktop(QStringLiteral("DejaVu Sans"));
        desktop.setPointSize(9);
        QApplication::setFont(desktop);
        QApplication::setStyle(new ThickBoxFrameStyle);
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        form.reset();
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setFont(m_saved);
    }
};

TEST_F(ThickBoxFrameTest, TheBoxesOwnFramesDecideTheWindowsFont)
{
    // A 19 px box less 4 px of frame above and below leaves 11 px for the
    // line, which DejaVu Sans fills only below the layout's 11 px.
    const QFont font = form->wo(1)->font();
    ASSERT_EQ(QFontInfo(font).family().toStdString(), "DejaVu Sans") << "fonts-dejavu-core is not installed";
    EXPECT_LT(font.pixelSize(), kLayoutPixelSize);
    const QFontMetricsF metrics(font);
    EXPECT_LE(std::ceil(metrics.ascent() + metrics.descent()), 11) << "at " << font.pixelSize() << " px";
    const QFontMetricsF bigger(atPixelSize(font, font.pixelSize() + 1));
    EXPECT_GT(std::ceil(bigger.ascent() + bigger.descent()), 11) << "the size is the largest that fits";
    EXPECT_EQ(form->bVerstecken()->font(), font);
}

// A room that DejaVu Sans at the layout's 11 px fills in every way but one,
// where it is a little too tight: that one promise alone must take the size
// down, to the largest at which it holds again.  Each room leaves what a
// weaker reading of its promise would take for enough: the air on either
// side of a caption but not the frame too, the ascent but not the descent,
// the capital but not the pixel to spare.
class LayoutRoomTest : public ::testing::TestWithParam<Promise> {};

TEST_P(LayoutRoomTest, ThePromiseTooTightAtTheLayoutSizeAloneDecidesTheSize)
{
    QFont desktop(QStringLiteral("DejaVu Sans"));
    desktop.setPointSize(12);
    const QFontMetricsF at11(atPixelSize(desktop, kLayoutPixelSize));
    ASSERT_EQ(QFontInfo(desktop).family().toStdString(), "DejaVu Sans") << "fonts-dejavu-core is not installed";

    LayoutRoom room{1000, kCaptions, 1000, 1000};
    switch (GetParam()) {
    case kCaptionClear: {
        qreal widest = 0;
        for (const QString& caption : kCaptions) widest = std::max(widest, at11.horizontalAdvance(caption));
        room.buttonWidth = static_cast<int>(std::ceil(widest + 7));  // 3.5 px either side
        break;
    }
    case kLineInBox: room.textHeight = static_cast<int>(std::floor(at11.ascent() + at11.descent())); break;
    case kCapitalInSquare:
        room.letterSide = 0;  // the widest or tallest capital fits, the pixel to spare does not
        for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
            const QRectF ink = at11.tightBoundingRect(QString(QChar(letter)));
            room.letterSide = std::max(room.letterSide, static_cast<int>(std::ceil(std::max(ink.width(), ink.height()))));
        }
        break;
    }
    ASSERT_EQ(promiseNames(brokenPromises(atPixelSize(desktop, kLayoutPixelSize), room)), promiseNames(GetParam()));
    if (GetParam() == kLineInBox) {
        ASSERT_LE(at11.ascent(), room.textHeight) << "the ascent alone would fit";
    }

    const QFont font = fontForLayout(desktop, room);
    EXPECT_EQ(font.family().toStdString(), "DejaVu Sans");
    EXPECT_EQ(promiseNames(brokenPromises(font, room)), "none") << "at " << font.pixelSize() << " px";
    ASSERT_LT(font.pixelSize(), kLayoutPixelSize);
    EXPECT_EQ(promiseNames(brokenPromises(atPixelSize(font, font.pixelSize() + 1), room)), promiseNames(GetParam()))
        << "one pixel bigger, at " << font.pixelSize() + 1 << " px, must not fit: the size is the largest that fits";
}

INSTANTIATE_TEST_SUITE_P(Promises, LayoutRoomTest,
                         ::testing::Values(kCaptionClear, kLineInBox, kCapitalInSquare),
                         [](const auto& info) { return promiseNames(info.param); });

// Real families whose shapes need a smaller size in the window as it is,
// each for one promise, and one that keeps the layout's 11 px.  The window's
// font is measured against the window's own buttons, boxes and cells.
struct DesktopFamily {
    const char* name;
    const char* family;
    QFont::Weight weight;
    const char* style;    // Qt's widget style, when not the default
    const char* package;  // in the test set of scripts/install-deps.sh
    int decides;          // the promise that breaks one pixel above the chosen size
};

void PrintTo(const DesktopFamily& f, std::ostream* os)
{
    *os << f.name;
}

class DesktopFamilyTest : public WindowTest, public ::testing::WithParamInterface<DesktopFamily> {
protected:
    QFont m_savedFont;
    QString m_savedStyle;
    QPalette m_savedPalette;

    void SetUp() override
    {
        m_savedFont = QApplication::font();
        m_savedStyle = QApplication::style()->name();
        m_savedPalette = QApplication::palette();
        QFont desktop(QString::fromLatin1(GetParam().family));
        desktop.setWeight(GetParam().weight);
        desktop.setPointSize(10);
        // The matched family, less a foundry Qt may name after it.
        ASSERT_EQ(QFontInfo(desktop).family().section(QStringLiteral(" ["), 0, 0).toStdString(), GetParam().family)
            << "the font is missing: install " << GetParam().package << " (scripts/install-deps.sh test)";
        if (GetParam().style) {
            QApplication::setStyle(QString::fromLatin1(GetParam().style));
            ASSERT_EQ(QApplication::style()->name(), QString::fromLatin1(GetParam().style).toLower());
        }
        QApplication::setFont(desktop);
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        form.reset();
        QApplication::setFont(m_savedFont);
        if (QApplication::style()->name() != m_savedStyle) QApplication::setStyle(m_savedStyle);
        QApplication::setPalette(m_savedPalette);
    }
};

TEST_P(DesktopFamilyTest, TheWindowsFontIsTheLargestThatKeepsItsMargins)
{
    const DesktopFamily& f = GetParam();
    QPushButton* button = form->bVerstecken();
    WordBox* box = form->wo(1);
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    // The letter square: the 17 px cell less its two border lines and the
    // clear ring inside them.
    const LayoutRoom room{button->width(), {form->bVerstecken()->text(), form->bAufgeben()->text(), form->bHilfe()->text()},
                          box->height() - 2 * frame, LetterBoard::kCellSide - 4};
    ASSERT_EQ(room.letterSide, 13);
    for (QPushButton* b : {form->bAufgeben(), form->bHilfe()}) EXPECT_EQ(b->width(), room.buttonWidth);

    const QFont font = button->font();
    EXPECT_EQ(font.family().toStdString(), f.family);
    EXPECT_EQ(box->font(), font);
    EXPECT_EQ(form->board()->font(), font);
    EXPECT_EQ(promiseNames(brokenPromises(font, room)), "none") << "at " << font.pixelSize() << " px";
    if (f.decides == 0) {
        EXPECT_EQ(font.pixelSize(), kLayoutPixelSize);
    } else {
        ASSERT_LT(font.pixelSize(), kLayoutPixelSize);
        EXPECT_EQ(promiseNames(brokenPromises(atPixelSize(font, font.pixelSize() + 1), room)), promiseNames(f.decides))
            << "one pixel bigger, at " << font.pixelSize() + 1 << " px, must not fit: the size is the largest that fits";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Families, DesktopFamilyTest,
    ::testing::Values(
        DesktopFamily{"dejavu_sans", "DejaVu Sans", QFont::Normal, nullptr, "fonts-dejavu-core", 0},
        // A caption 4.7 px from either edge at 11 px: clear of a one-sided count.
        DesktopFamily{"math_caption", "DejaVu Math TeX Gyre", QFont::Normal, nullptr, "fonts-dejavu-extra", kCaptionClear},
        // Its W is 13 px wide at 11 px: the square, without the spare pixel.
        DesktopFamily{"serif_condensed_bold_capital", "DejaVu Serif Condensed", QFont::Bold, nullptr, "fonts-dejavu-extra",
                      kCapitalInSquare},
        // The Windows style's box frames leave 15 px for a line: at 11 px its
        // ascent of 12 px fits, its line of 15.1 to 16 px does not.
        DesktopFamily{"nimbus_sans_windows_line", "Nimbus Sans", QFont::Normal, "Windows", "fonts-urw-base35", kLineInBox}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The cursor frame ----

namespace {

QPalette darkPalette()
{
    // qt6ct's "darker" colour scheme, as a dark desktop hands it over; its
    // highlight stands out from its cells by only 1.6 : 1.
    QPalette p;
    p.setColor(QPalette::WindowText, QColor(0xff, 0xff, 0xff));
    p.setColor(QPalette::Button, QColor(0x42, 0x42, 0x45));
    p.setColor(QPalette::Text, QColor(0xff, 0xff, 0xff));
    p.setColor(QPalette::ButtonText, QColor(0xff, 0xff, 0xff));
    p.setColor(QPalette::Base, QColor(0x3d, 0x3d, 0x3d));
    p.setColor(QPalette::Window, QColor(0x22, 0x20, 0x20));
    p.setColor(QPalette::Highlight, QColor(0x12, 0x60, 0x8a));
    p.setColor(QPalette::HighlightedText, QColor(0xf9, 0xf9, 0xf9));
    return p;
}

struct FrameCase {
    const char* name;
    bool dark;
    bool green;
};

void PrintTo(const FrameCase& c, std::ostream* os)
{
    *os << c.name;
}

}  // namespace

class CursorFrameTest : public WindowTest, public ::testing::WithParamInterface<FrameCase> {
protected:
    QPalette m_saved;

    void SetUp() override
    {
        m_saved = QApplication::palette();
        if (GetParam().dark) QApplication::setPalette(darkPalette());
        else QApplication::setPalette(QApplication::style()->standardPalette());
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        form.reset();
        QApplication::setPalette(m_saved);
    }
};

// The frame stands out from the cell it frames by at least 3 : 1 all round,
// and the letter inside is the same pixels with and without it.
TEST_P(CursorFrameTest, TheFrameIsSeenOnItsCellAndLeavesTheLetterAlone)
{
    showPuzzle(*form, {GetParam().green ? "wQ" : "WQ",
                       "jM"});
    LetterBoard* board = form->board();
    const QRect cell = LetterBoard::cellRect(CellIndex(1, 1));
    const QImage without = board->grab().toImage();
    board->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(board->hasFocus());
    ASSERT_EQ(board->cursor(), CellIndex(1, 1));
    const QImage with = board->grab().toImage();

    // The ring just inside the border line, where the frame meets the cell.
    double weakest = 21;
    for (int i = 1; i < cell.width() - 1; ++i)
        for (const QPoint p : {QPoint(i, 1), QPoint(i, cell.height() - 2), QPoint(1, i), QPoint(cell.width() - 2, i)}) {
            const QPoint at = cell.topLeft() + p;
            weakest = std::min(weakest, contrastRatio(with.pixelColor(at), without.pixelColor(at)));
        }
    EXPECT_GE(weakest, 3.0);

    const QRect letter = cell.adjusted(2, 2, -2, -2);
    for (int y = letter.top(); y <= letter.bottom(); ++y)
        for (int x = letter.left(); x <= letter.right(); ++x)
            ASSERT_EQ(with.pixelColor(x, y), without.pixelColor(x, y)) << "the frame covers the letter at " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Cells, CursorFrameTest,
                         ::testing::Values(FrameCase{"light_plain", false, false}, FrameCase{"light_green", false, true},
                                           FrameCase{"dark_plain", true, false}, FrameCase{"dark_green", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The frame's outer tone lies two pixels deep all round the cell: over its
// border line and the pixel beyond, wherever they are on the board.  At the
// start cell the pixel beyond lies off the board above and to the left, so
// there the border line alone carries the highlight; at the last cell of a
// full board the same goes for its right and bottom sides.
class CursorHighlightTest : public WindowTest {
protected:
    QPalette m_saved;
    // Neither black nor white nor green, nor any colour of the board.
    const QColor m_highlight{0xe0, 0x70, 0x10};

    void SetUp() override
    {
        m_saved = QApplication::palette();
        QPalette palette = QApplication::style()->standardPalette();
        palette.setColor(QPalette::Highlight, m_highlight);
        QApplication::setPalette(palette);
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        form.reset();
        QApplication::setPalette(m_saved);
    }

    // The sides of the cursor's cell where a pixel of the border line or of
    // the one beyond it is not the highlight.
    std::string sidesWithoutHighlight()
    {
        const QImage image = form->board()->grab().toImage();
        const QRect cell = LetterBoard::cellRect(form->board()->cursor());
        const QRect outer = cell.adjusted(-1, -1, 1, 1);
        const QRect inside = cell.adjusted(1, 1, -1, -1);
        int checked = 0;
        std::string sides;
        const auto miss = [&sides](const char* side) {
            if (sides.find(side) == std::string::npos) sides += std::string(sides.empty() ? "" : " ") + side;
        };
        for (int y = outer.top(); y <= outer.bottom(); ++y)
            for (int x = outer.left(); x <= outer.right(); ++x) {
                if (inside.contains(x, y) || !image.rect().contains(x, y)) continue;
                ++checked;
                if (image.pixelColor(x, y) == m_highlight) continue;
                if (y <= cell.top()) miss("top");
                if (y >= cell.bottom()) miss("bottom");
                if (x <= cell.left()) miss("left");
                if (x >= cell.right()) miss("right");
            }
        EXPECT_GE(checked, 4 * (cell.width() - 1));
        return sides.empty() ? "none" : sides;
    }
};

TEST_F(CursorHighlightTest, TheHighlightCoversTheBorderLineAndThePixelBeyondOnEverySide)
{
    showPuzzle(*form, std::vector<std::string>(LetterBoard::kPaintedCells, std::string(LetterBoard::kPaintedCells, 'E')));
    LetterBoard* board = form->board();
    board->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(board->hasFocus());

    ASSERT_EQ(board->cursor(), CellIndex(1, 1));
    EXPECT_EQ(sidesWithoutHighlight(), "none") << "at the start cell";

    for (int i = 0; i < 4; ++i) QTest::keyClick(board, Qt::Key_Right);
    for (int i = 0; i < 3; ++i) QTest::keyClick(board, Qt::Key_Down);
    ASSERT_EQ(board->cursor(), CellIndex(5, 4));
    EXPECT_EQ(sidesWithoutHighlight(), "none") << "in the middle";

    QTest::keyClick(board, Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(board->cursor(), CellIndex(LetterBoard::kPaintedCells, LetterBoard::kPaintedCells));
    EXPECT_EQ(sidesWithoutHighlight(), "none") << "at the last cell";
}

// ---- Boundaries on a high-contrast desktop ----

namespace {

// Windows' "High Contrast Black" as qt6ct hands it over: black window, text
// fields and buttons, white text, a cyan selection with black text on it.
QPalette highContrastPalette()
{
    QPalette p = QApplication::style()->standardPalette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button})
        p.setColor(role, Qt::black);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
        p.setColor(role, Qt::white);
    p.setColor(QPalette::Highlight, QColor(0x1a, 0xeb, 0xff));
    p.setColor(QPalette::HighlightedText, Qt::black);
    return p;
}

// The colours of that palette that outline the controls on it.
constexpr QRgb kHighContrastText = 0xffffffff;
constexpr QRgb kHighContrastHighlight = 0xff1aebff;

// One control of the window, made ready to be looked at, and the colour of
// its boundary on the high-contrast palette: the text colour, the
// highlight where it has the focus.
struct ControlCase {
    const char* name;
    QWidget* (*pick)(Form1&);
    QRgb highContrastEdge;
};

void PrintTo(const ControlCase& c, std::ostream* os)
{
    *os << c.name;
}

const ControlCase kControls[] = {
    {"empty_box", [](Form1& f) -> QWidget* { return f.wo(12); }, kHighContrastText},
    {"filled_box", [](Form1& f) -> QWidget* { return f.wo(7); }, kHighContrastText},
    {"found_box",
     [](Form1& f) -> QWidget* {
         f.setWordBack(3, kGreen);
         return f.wo(3);
     },
     kHighContrastText},
    {"focused_box",
     [](Form1& f) -> QWidget* {
         f.wo(5)->setFocus(Qt::TabFocusReason);
         return f.wo(5);
     },
     kHighContrastHighlight},
    {"last_box", [](Form1& f) -> QWidget* { return f.wo(20); }, kHighContrastText},
    {"button", [](Form1& f) -> QWidget* { return f.bAufgeben(); }, kHighContrastText},
    {"focused_button",
     [](Form1& f) -> QWidget* {
         f.bHilfe()->setFocus(Qt::TabFocusReason);
         return f.bHilfe();
     },
     kHighContrastHighlight},
};

// The outermost ring of pixels the control shows in the window.  A word
// box's bottom lies under the box below, whose top line is the edge seen
// there, unless the box is in front with the focus.
std::vector<QColor> boundaryRing(Form1& form, QWidget* control)
{
    QApplication::processEvents();
    const QImage image = form.grab().toImage();
    QRect ring = control->geometry();
    if (auto* box = qobject_cast<WordBox*>(control)) {
        const int i = box->index();
        if (i < 20 && !box->hasFocus()) ring.setBottom(form.wo(i + 1)->geometry().top());
        if (i > 1 && form.wo(i - 1)->hasFocus()) ring.setTop(form.wo(i - 1)->geometry().bottom());
    }
    std::vector<QColor> pixels;
    for (int x = ring.left(); x <= ring.right(); ++x)
        for (int y : {ring.top(), ring.bottom()}) pixels.push_back(image.pixelColor(x, y));
    for (int y = ring.top() + 1; y < ring.bottom(); ++y)
        for (int x : {ring.left(), ring.right()}) pixels.push_back(image.pixelColor(x, y));
    return pixels;
}

// The control as Qt itself draws a line edit or a button with the same
// size, font, palette and text, in the same window.
QImage qtsOwn(Form1& form, QWidget* control)
{
    std::unique_ptr<QWidget> twin;
    if (auto* box = qobject_cast<WordBox*>(control)) {
        auto* edit = new QLineEdit(&form);
        edit->setTextMargins(0, 0, 0, 0);
        edit->setPalette(box->palette());
        edit->setText(box->text());
        edit->setCursorPosition(box->cursorPosition());
        twin.reset(edit);
    } else {
        auto* button = new QPushButton(static_cast<QPushButton*>(control)->text(), &form);
        button->setAutoDefault(false);
        twin.reset(button);
    }
    twin->resize(control->size());
    twin->show();
    QApplication::processEvents();
    return twin->grab().toImage();
}

}  // namespace

class PaletteTest : public WindowTest {
protected:
    QPalette m_saved;
    void SetUp() override
    {
        m_saved = QApplication::palette();
        QApplication::setPalette(QApplication::style()->standardPalette());
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        form.reset();
        QApplication::setPalette(m_saved);
    }
};

TEST(HighContrast, IsEveryTextAtSevenToOneTheSelectionsToo)
{
    EXPECT_TRUE(isHighContrast(highContrastPalette()));
    // Black on #efefef is 18 : 1, white on the darker theme's window 16 : 1;
    // their selections are 3.6 and 6.5 : 1.
    EXPECT_FALSE(isHighContrast(QApplication::style()->standardPalette()));
    EXPECT_FALSE(isHighContrast(darkPalette()));
}

class HighContrastBoundaryTest : public PaletteTest, public ::testing::WithParamInterface<ControlCase> {};

// The desktop turns to high contrast while the game runs: every kind of
// control then shows an edge that stands out from the window, all round in
// one colour, the one with the focus in the highlight and every other in the
// text colour, so that the player sees at a glance where the keys go.
TEST_P(HighContrastBoundaryTest, StandsOutThreeToOneFromTheWindow)
{
    QWidget* control = GetParam().pick(*form);
    QApplication::processEvents();
    QApplication::setPalette(highContrastPalette());
    const std::vector<QColor> ring = boundaryRing(*form, control);
    const QColor window = form->palette().color(QPalette::Window);
    double weakest = 21;
    int otherColour = 0;
    QColor first;
    for (const QColor& pixel : ring) {
        weakest = std::min(weakest, contrastRatio(pixel, window));
        if (pixel.rgba() == GetParam().highContrastEdge) continue;
        if (otherColour++ == 0) first = pixel;
    }
    std::printf("%-14s its boundary stands out %.2f : 1 from the window\n", GetParam().name, weakest);
    EXPECT_GE(weakest, 3.0);
    EXPECT_EQ(otherColour, 0) << "of " << ring.size() << " boundary pixels are not "
                              << QColor::fromRgba(GetParam().highContrastEdge).name().toStdString() << ", the first "
                              << first.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Controls, HighContrastBoundaryTest, ::testing::ValuesIn(kControls),
                         [](const auto& info) { return std::string(info.param.name); });

// On the light and the dark palette every control is drawn as Qt draws it,
// pixel for pixel, also after the desktop was high-contrast for a while.
// (The box with the focus is left out: see below.)
struct OrdinaryCase {
    const char* name;
    bool dark;
};

void PrintTo(const OrdinaryCase& c, std::ostream* os)
{
    *os << c.name;
}

class OrdinaryLookTest : public PaletteTest, public ::testing::WithParamInterface<OrdinaryCase> {};

TEST_P(OrdinaryLookTest, EveryControlIsQtsOwnPixelForPixel)
{
    const QPalette palette = GetParam().dark ? darkPalette() : QApplication::style()->standardPalette();
    QApplication::setPalette(highContrastPalette());
    QApplication::processEvents();
    QApplication::setPalette(palette);
    for (const ControlCase& c : kControls) {
        SCOPED_TRACE(c.name);
        QWidget* control = c.pick(*form);
        // A twin cannot have the focus at the same time, nor its text
        // cursor in the same phase of blinking.
        if (control->hasFocus()) continue;
        QApplication::processEvents();
        const QImage own = qtsOwn(*form, control);
        const QImage shown = control->grab().toImage();
        ASSERT_EQ(shown.size(), own.size());
        int differ = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) differ += shown.pixel(x, y) != own.pixel(x, y);
        EXPECT_EQ(differ, 0) << "pixels unlike Qt's own";
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, OrdinaryLookTest,
                         ::testing::Values(OrdinaryCase{"light", false}, OrdinaryCase{"dark", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the word boxes show of their background, box 1 to 20: the colour of
// a pixel inside each, clear of its frame and its word.
std::string paintedBoxes(Form1& form)
{
    QApplication::processEvents();
    const QImage image = form.grab().toImage();
    std::string colours;
    for (int i = 1; i <= 20; ++i) {
        const QRect box = form.wo(i)->geometry();
        const QColor pixel = image.pixelColor(box.right() - 6, box.center().y());
        const char* name = pixel == QColor(0, 128, 0) ? "green" : pixel == Qt::white ? "white" : pixel == Qt::black ? "black" : nullptr;
        colours += (i > 1 ? " " : "") + (name ? std::string(name) : pixel.name().toStdString());
    }
    return colours;
}

// The boxes as painted, not as stored: a found word's box is green until
// the next puzzle, and every other box has the desktop's text-field colour,
// whichever palette the desktop has at the time, also one that came after
// the box was green.
TEST_F(PaletteTest, TheWordBoxesShowTheirColoursAfterANewPuzzleAndANewDesktopPalette)
{
    setWords({"HAUS", "MAUS", "MOND"});
    rt.inputAnswers = {u"14", u"12"};
    clickButton(form->bVerstecken());
    ASSERT_TRUE(state.GenOK);
    for (int c = 1; c <= 14; ++c)
        for (int r = 1; r <= 12; ++r)
            if ((state.CellWords[c][r] & (1u << 2)) && !state.Marked[c][r]) clickCell(CellIndex(c, r));
    ASSERT_EQ(form->wordBack(2), kGreen);
    const std::string white17 = " white white white white white white white white white white white white white white white white white";
    EXPECT_EQ(paintedBoxes(*form), "green green white" + white17) << "MAUS found";

    rt.inputAnswers = {u"14", u"12"};
    clickButton(form->bVerstecken());
    ASSERT_TRUE(state.GenOK);
    EXPECT_EQ(paintedBoxes(*form), "green white white" + white17) << "a new puzzle: only its first word is found";

    QApplication::setPalette(highContrastPalette());
    const std::string black17 = " black black black black black black black black black black black black black black black black black";
    EXPECT_EQ(paintedBoxes(*form), "green black black" + black17) << "the desktop turned to high contrast";

    QApplication::setPalette(QApplication::style()->standardPalette());
    EXPECT_EQ(paintedBoxes(*form), "green white white" + white17) << "and back";

    // qt6ct, on a change of its colours while the game runs, hands every
    // widget the whole new palette as one of its own.
    QApplication::setPalette(highContrastPalette());
    for (QWidget* widget : QApplication::allWidgets()) widget->setPalette(highContrastPalette());
    EXPECT_EQ(paintedBoxes(*form), "green black black" + black17) << "high contrast through qt6ct";
    rt.inputAnswers = {u"14", u"12"};
    clickButton(form->bVerstecken());
    ASSERT_TRUE(state.GenOK);
    EXPECT_EQ(paintedBoxes(*form), "green black black" + black17) << "a new puzzle on it";
}

// What a found word's box shows: its background and the colour of its
// word, the pixel inside the box that stands out most from the green.
struct FoundBoxLook {
    QColor back;
    QColor word;
};

FoundBoxLook foundBoxLook(Form1& form, int i)
{
    QApplication::processEvents();
    const QImage image = form.grab().toImage();
    const QRect box = form.wo(i)->geometry();
    const QColor green(0, 128, 0);
    FoundBoxLook look{image.pixelColor(box.right() - 6, box.center().y()), green};
    for (int y = box.top() + 3; y <= box.bottom() - 3; ++y)
        for (int x = box.left() + 3; x <= box.center().x(); ++x)
            if (contrastRatio(image.pixelColor(x, y), green) > contrastRatio(look.word, green))
                look.word = image.pixelColor(x, y);
    return look;
}

// A found word's box stays green and its word takes the desktop's text
// colour, whichever way the desktop's colours change while the game runs
// (as Qt hands a new palette over, or as qt6ct gives each widget the whole
// of it), also while the window is inactive.
TEST_F(PaletteTest, AFoundWordsBoxStaysGreenWithTheDesktopsTextColourActiveOrNot)
{
    showSmallPuzzle();
    ASSERT_EQ(form->wordBack(1), kGreen);
    const QColor green(0, 128, 0);
    const struct {
        const char* change;
        QPalette palette;
        bool everyWidget;  // as qt6ct hands it over
    } changes[] = {
        {"high contrast", highContrastPalette(), false},
        {"back to light", QApplication::style()->standardPalette(), false},
        {"high contrast through qt6ct", highContrastPalette(), true},
        {"light through qt6ct", QApplication::style()->standardPalette(), true},
        {"dark through qt6ct", darkPalette(), true},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        QApplication::setPalette(c.palette);
        if (c.everyWidget)
            for (QWidget* widget : QApplication::allWidgets()) widget->setPalette(c.palette);
        for (const bool active : {true, false}) {
            SCOPED_TRACE(active ? "the window active" : "another window active");
            // A box of its own, as a desktop shows another program's window
            // or a message box that does not share the window's activation.
            std::unique_ptr<QMessageBox> message;
            if (!active) {
                message = std::make_unique<QMessageBox>(QMessageBox::Information, QStringLiteral("Kelmarinspiel"),
                                                        QStringLiteral("x"), QMessageBox::Ok);
                message->show();
                message->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(message.get()));
                ASSERT_FALSE(form->isActiveWindow());
            }
            const QColor text = c.palette.color(active ? QPalette::Active : QPalette::Inactive, QPalette::Text);
            const FoundBoxLook look = foundBoxLook(*form, 1);
            EXPECT_EQ(look.back.name().toStdString(), green.name().toStdString()) << "the box's background";
            EXPECT_LT(contrastRatio(look.word, text), 1.5)
                << "the word is " << look.word.name().toStdString() << ", the desktop's text "
                << text.name().toStdString();
            if (message) {
                message->close();
                form->activateWindow();
            }
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        }
    }
}

TEST(ContrastRatio, FollowsWcag)
{
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
    EXPECT_NEAR(contrastRatio(QColor(0, 128, 0), Qt::white), 5.14, 0.01);
    EXPECT_NEAR(contrastRatio(QColor(0, 128, 0), Qt::black), 4.09, 0.01);
}

// ---- Qt's own texts ----

// The context menu of a word box, which Qt builds itself, speaks German
// whatever the locale.
TEST_F(WindowTest, AWordBoxsContextMenuIsGerman)
{
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    std::unique_ptr<QMenu> menu(form->wo(1)->createStandardContextMenu());
    QLocale::setDefault(saved);
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) texts << action->text().remove('&').section('\t', 0, 0);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Rückgängig"), QStringLiteral("Wiederherstellen"),
                                  QStringLiteral("Ausschneiden"), QStringLiteral("Kopieren"),
                                  QStringLiteral("Einfügen"), QStringLiteral("Löschen"),
                                  QStringLiteral("Alles auswählen")}));
}
