#include "letter_board.h"

#include "colours.h"
#include "game_state.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVarLengthArray>

#include <utility>

LetterBoard::LetterBoard(QWidget* parent) : QWidget(parent)
{
    for (int k = 1; k <= kCellCount; ++k)
        m_cells[idx(k)].visible = CellColumn(k) <= kMaxGrid && CellRow(k) <= kMaxGrid;
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::NoFocus);
    resize((kPaintedCells - 1) * kPitch + kCellSide, (kPaintedCells - 1) * kPitch + kCellSide);
}

QRect LetterBoard::cellRect(int cell)
{
    return QRect((CellColumn(cell) - 1) * kPitch, (CellRow(cell) - 1) * kPitch, kCellSide, kCellSide);
}

void LetterBoard::changed(int cell)
{
    if (CellColumn(cell) > kPaintedCells || CellRow(cell) > kPaintedCells) return;
    // A click changes one cell, a new puzzle all of them.  Marking a thousand
    // cells one by one makes the toolkit merge a thousand rectangles into its
    // dirty region, one at a time, which took longer than painting them; so
    // past a handful the whole board is marked, once, until it is painted.
    if (m_wholeBoardDirty) return;
    if (++m_cellsDirty <= kSeparateUpdates) {
        // The cursor's frame reaches one pixel beyond its cell.
        update(cell == m_cursor ? cellRect(cell).adjusted(-1, -1, 1, 1) : cellRect(cell));
        return;
    }
    m_wholeBoardDirty = true;
    update();
}

void LetterBoard::setBack(int cell, ColourValue colour)
{
    Cell& c = m_cells[idx(cell)];
    if (c.back == colour) return;
    const bool wasMarked = c.back == kGreen;
    c.back = colour;
    if (!c.visible) return;
    changed(cell);
    if (wasMarked != (colour == kGreen)) emit markChanged(cell);
}

void LetterBoard::setCaption(int cell, char16_t letter)
{
    Cell& c = m_cells[idx(cell)];
    if (c.caption == letter) return;
    c.caption = letter;
    if (c.visible) changed(cell);
}

void LetterBoard::setCellVisible(int cell, bool visible)
{
    Cell& c = m_cells[idx(cell)];
    if (c.visible == visible) return;
    c.visible = visible;
    changed(cell);
}

void LetterBoard::newPuzzle(int lineLength)
{
    m_lineLength = lineLength;
    m_hasPuzzle = true;
    m_pairFirst = 0;
    changed(m_cursor);
    m_cursor = CellIndex(1, 1);
    changed(m_cursor);
    emit puzzleChanged();
}

void LetterBoard::moveCursor(int column, int row, Move how)
{
    const int cell = CellIndex(column, row);
    if (column < 1 || row < 1 || column > kPaintedCells || row > kPaintedCells || !isCellVisible(cell)) return;
    if (cell == m_cursor) return;
    // Only the two cells change, so only they are painted again.
    changed(m_cursor);
    m_cursor = cell;
    changed(m_cursor);
    emit cursorMoved(m_cursor, how);
}

namespace {

// The first cell that fits, in reading order over the painted cells from the
// one after `start` round to `start` itself; 0 when none does.
template <class Fits>
int nextInReadingOrder(int start, Fits fits)
{
    constexpr int n = LetterBoard::kPaintedCells;
    const int from = (CellRow(start) - 1) * n + CellColumn(start) - 1;
    for (int step = 1; step <= n * n; ++step) {
        const int place = (from + step) % (n * n);
        const int cell = CellIndex(place % n + 1, place / n + 1);
        if (fits(cell)) return cell;
    }
    return 0;
}

}  // namespace

void LetterBoard::jumpToLetter(char16_t letter)
{
    // From the cell after the cursor round to the cursor itself: pressing
    // the same letter again goes on to the next one, as a list's type-ahead
    // does.
    const int cell = nextInReadingOrder(m_cursor, [&](int c) { return isCellVisible(c) && caption(c) == letter; });
    if (cell && cell != m_cursor) {
        moveCursor(CellColumn(cell), CellRow(cell), Move::Jump);
        return;
    }
    emit letterNotFound(letter, caption(m_cursor) == letter);
}

void LetterBoard::jumpToPair(char16_t first, char16_t second)
{
    // From the cell after where the cursor stood before the first letter,
    // round to that cell itself: the first letter's own jump may well have
    // landed on the cell the pair means, and typing the pair again goes on
    // to the next one.
    const auto goesOnWith = [this, second](int column, int row) {
        for (const auto& [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
            const int c = column + dc, r = row + dr;
            if (c > kPaintedCells || r > kPaintedCells) continue;
            const int next = CellIndex(c, r);
            if (isCellVisible(next) && caption(next) == second) return true;
        }
        return false;
    };
    const int cell = nextInReadingOrder(m_pairFrom, [&](int c) {
        return isCellVisible(c) && caption(c) == first && goesOnWith(CellColumn(c), CellRow(c));
    });
    if (cell) {
        emit pairFound(cell, second);
        moveCursor(CellColumn(cell), CellRow(cell), Move::Pair);
        return;
    }
    emit pairNotFound(first, second);
}

void LetterBoard::letterTyped(char16_t letter, quint64 time)
{
    // Two different letters typed within the desktop's type-ahead interval
    // are one search, as in a list: a player who hears a word's first two
    // letters goes straight to the cells that could start it, instead of
    // hearing every cell with its first letter.  A third letter, or the
    // same one again, starts anew.
    const quint64 interval = quint64(std::max(QApplication::keyboardInputInterval(), 0));
    if (m_pairFirst && letter != m_pairFirst && time - m_pairFirstTime <= interval) {
        const char16_t first = std::exchange(m_pairFirst, 0);
        jumpToPair(first, letter);
        return;
    }
    m_pairFirst = letter;
    m_pairFrom = m_cursor;
    m_pairFirstTime = time;
    jumpToLetter(letter);
}

void LetterBoard::keyPressEvent(QKeyEvent* event)
{
    const int column = CellColumn(m_cursor);
    const int row = CellRow(m_cursor);
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // The shown cells are always a rectangle from column 1, row 1.
    const auto lastShown = [this](int c, int r, int dc, int dr) {
        while (c + dc <= kPaintedCells && r + dr <= kPaintedCells && isCellVisible(CellIndex(c + dc, r + dr))) {
            c += dc;
            r += dr;
        }
        return std::pair{c, r};
    };
    // Only a letter right after a letter makes a pair: any other key of the
    // board's ends one (a modifier alone, as Shift for a capital, does not).
    const int key = event->key();
    const bool boardKey = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
                          key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Space ||
                          key == Qt::Key_Return || key == Qt::Key_Enter || (key >= Qt::Key_1 && key <= Qt::Key_3) ||
                          key == Qt::Key_F5;
    if (boardKey || ((event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
                     key >= Qt::Key_A && key <= Qt::Key_Z))
        m_pairFirst = 0;
    switch (event->key()) {
    case Qt::Key_Left: moveCursor(column - 1, row); break;
    case Qt::Key_Right: moveCursor(column + 1, row); break;
    case Qt::Key_Up: moveCursor(column, row - 1); break;
    case Qt::Key_Down: moveCursor(column, row + 1); break;
    case Qt::Key_Home: moveCursor(1, ctrl ? 1 : row); break;
    case Qt::Key_End:
        if (ctrl) {
            const int lastColumn = lastShown(1, 1, 1, 0).first;
            moveCursor(lastColumn, lastShown(1, 1, 0, 1).second);
        } else {
            moveCursor(lastShown(column, row, 1, 0).first, row);
        }
        break;
    case Qt::Key_Space:
        // A held key would switch the cell back and forth; a click does not
        // repeat either.
        if (!event->isAutoRepeat() && isCellVisible(m_cursor)) emit cellClicked(m_cursor);
        break;
    default: {
        // The keys that ask something (a letter with or without Shift, Enter,
        // 1 to 3 on the top row or the keypad, F5) are shortcuts of somebody
        // else's with Ctrl, Alt or Meta.  A held one asks once: each repeat
        // would be one more sentence for a screen reader to say, and the
        // player hears it from the start again.
        const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const bool asks = key == Qt::Key_Return || key == Qt::Key_Enter || (key >= Qt::Key_1 && key <= Qt::Key_3) ||
                          (key >= Qt::Key_A && key <= Qt::Key_Z) || key == Qt::Key_F5;
        if (!plain || !asks) {
            QWidget::keyPressEvent(event);
            return;
        }
        if (event->isAutoRepeat()) break;
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            emit nextLettersAsked();
        else if (key >= Qt::Key_1 && key <= Qt::Key_3)
            emit lineAsked(static_cast<Direction>(key - Qt::Key_1));
        else if (key == Qt::Key_F5)
            emit wordsLeftAsked();
        else
            letterTyped(static_cast<char16_t>(key), event->timestamp());
        break;
    }
    }
    event->accept();
}

void LetterBoard::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    changed(m_cursor);
}

void LetterBoard::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    m_pairFirst = 0;
    changed(m_cursor);
}

int LetterBoard::cellAt(QPoint pos) const
{
    if (pos.x() < 0 || pos.y() < 0) return 0;
    // Where two cells overlap on their shared border line, the later one
    // (right or below) is on top.
    const int column = std::min(pos.x() / kPitch + 1, kPaintedCells);
    const int row = std::min(pos.y() / kPitch + 1, kPaintedCells);
    for (int c = column; c >= std::max(1, column - 1); --c) {
        for (int r = row; r >= std::max(1, row - 1); --r) {
            const int cell = CellIndex(c, r);
            if (m_cells[idx(cell)].visible && cellRect(cell).contains(pos)) return cell;
        }
    }
    return 0;
}

void LetterBoard::paintEvent(QPaintEvent* event)
{
    // Whatever was marked is painted now (a hidden board is painted whole
    // when it is shown again).
    m_cellsDirty = 0;
    m_wholeBoardDirty = false;

    QPainter painter(this);
    const QRect dirty = event->rect();
    const QPalette& pal = palette();
    painter.setFont(font());
    if (font() != m_letterFont || logicalDpiY() != m_letterDpi) {
        m_letters.clear();
        m_letterFont = font();
        m_letterDpi = logicalDpiY();
    }

    // Backgrounds first, then the borders, then the letters.  Neighbours
    // share their border line and a background covers only its own cell's
    // border, so painting pass by pass gives the same picture as painting
    // cell by cell (only a letter too big for its cell now keeps the edge
    // that the next cell's background used to cut off).  But a border drawn
    // as a rectangle cost more than the rest of its cell, and a letter laid
    // out cell by cell more than that: now the borders of a run of shown
    // cells are one line, and each letter is laid out once.
    const int firstColumn = std::max(1, dirty.left() / kPitch);
    const int lastColumn = std::min(kPaintedCells, dirty.right() / kPitch + 1);
    const int firstRow = std::max(1, dirty.top() / kPitch);
    const int lastRow = std::min(kPaintedCells, dirty.bottom() / kPitch + 1);
    // shown[column][row] for the cells painted now; a frame of false around.
    bool shown[kPaintedCells + 2][kPaintedCells + 2] = {};
    QVarLengthArray<std::pair<QPoint, char16_t>, kPaintedCells * kPaintedCells> letters;
    for (int column = firstColumn; column <= lastColumn; ++column) {
        for (int row = firstRow; row <= lastRow; ++row) {
            const int cell = CellIndex(column, row);
            const Cell& c = m_cells[idx(cell)];
            if (!c.visible) continue;
            shown[column][row] = true;
            const QRect r = cellRect(cell);
            painter.fillRect(r, resolveColour(c.back, pal));
            if (c.caption != u'\0' && c.caption != u' ') letters.append({r.topLeft(), c.caption});
        }
    }

    // Line k runs along the top of row (or column) k + 1 and the bottom of
    // row k; it passes a cell position where either of the two is shown.
    const QColor border = pal.color(QPalette::WindowText);
    for (int line = firstRow - 1; line <= lastRow; ++line) {
        for (int column = firstColumn; column <= lastColumn;) {
            if (!shown[column][line] && !shown[column][line + 1]) {
                ++column;
                continue;
            }
            const int from = column;
            while (column <= lastColumn && (shown[column][line] || shown[column][line + 1])) ++column;
            painter.fillRect(QRect((from - 1) * kPitch, line * kPitch, (column - from) * kPitch + 1, 1), border);
        }
    }
    for (int line = firstColumn - 1; line <= lastColumn; ++line) {
        for (int row = firstRow; row <= lastRow;) {
            if (!shown[line][row] && !shown[line + 1][row]) {
                ++row;
                continue;
            }
            const int from = row;
            while (row <= lastRow && (shown[line][row] || shown[line + 1][row])) ++row;
            painter.fillRect(QRect(line * kPitch, (from - 1) * kPitch, 1, (row - from) * kPitch + 1), border);
        }
    }

    painter.setPen(pal.color(QPalette::Text));
    for (const auto& [topLeft, caption] : letters) {
        const Letter& letter = laidOut(painter, caption);
        painter.drawStaticText(QPointF(topLeft) + letter.offset, letter.text);
    }
    paintCursor(painter, dirty);
}

void LetterBoard::paintCursor(QPainter& painter, const QRect& dirty)
{
    // The cursor only ever stands on a painted cell (moveCursor sees to it).
    if (!hasFocus() || !isCellVisible(m_cursor)) return;
    const QRect cell = cellRect(m_cursor);
    const QRect outer = cell.adjusted(-1, -1, 1, 1);
    if (!dirty.intersects(outer)) return;
    // Two tones, so that it shows on every cell of every theme: the
    // desktop's highlight colour two pixels wide over the cell's border
    // line and the pixel beyond it, and just inside the line black or
    // white, whichever stands out more from the cell (at least 4.5 : 1 on
    // any colour, green included).  Letters keep clear of all of it.
    const QColor back = resolveColour(m_cells[idx(m_cursor)].back, palette());
    const QColor inside = contrastRatio(back, Qt::black) >= contrastRatio(back, Qt::white) ? Qt::black : Qt::white;
    const auto ring = [&painter](const QRect& r, int width, const QColor& colour) {
        painter.fillRect(QRect(r.left(), r.top(), r.width(), width), colour);
        painter.fillRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width), colour);
        painter.fillRect(QRect(r.left(), r.top(), width, r.height()), colour);
        painter.fillRect(QRect(r.right() - width + 1, r.top(), width, r.height()), colour);
    };
    ring(outer, 2, palette().color(QPalette::Highlight));
    ring(cell.adjusted(1, 1, -1, -1), 1, inside);
}

const LetterBoard::Letter& LetterBoard::laidOut(QPainter& painter, char16_t caption)
{
    auto it = m_letters.find(caption);
    if (it == m_letters.end()) {
        const QString text(QChar{caption});
        Letter letter;
        letter.text.setText(text);
        letter.text.setTextFormat(Qt::PlainText);
        letter.text.prepare(QTransform(), painter.font());
        // Centred on its ink, not on its line box, so that a Q or a J with
        // its tail keeps the same clear pixel from the border lines as an
        // E.  Static text is placed by the top of its line, which lies the
        // ascent above the baseline the ink is measured from.
        const QFontMetricsF metrics(painter.font(), painter.device());
        const QPointF ink = metrics.tightBoundingRect(text).center();
        letter.offset = QPointF(kCellSide / 2.0 - ink.x(), kCellSide / 2.0 - (metrics.ascent() + ink.y()));
        it = m_letters.insert(caption, letter);
    }
    return *it;
}

void LetterBoard::mousePressEvent(QMouseEvent* event)
{
    m_pressedCell = event->button() == Qt::LeftButton ? cellAt(event->position().toPoint()) : 0;
}

void LetterBoard::mouseReleaseEvent(QMouseEvent* event)
{
    // A click is a press and a release on the same cell, as with a button.
    const int cell = event->button() == Qt::LeftButton ? cellAt(event->position().toPoint()) : 0;
    const int pressed = m_pressedCell;
    m_pressedCell = 0;
    if (cell != 0 && cell == pressed) emit cellClicked(cell);
}
