#include "letter_board.h"

#include "colours.h"
#include "game_state.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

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
    if (CellColumn(cell) <= kPaintedCells && CellRow(cell) <= kPaintedCells) update(cellRect(cell));
}

void LetterBoard::setBack(int cell, ColourValue colour)
{
    Cell& c = m_cells[idx(cell)];
    if (c.back == colour) return;
    c.back = colour;
    if (c.visible) changed(cell);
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
    QPainter painter(this);
    const QRect dirty = event->rect();
    const QPalette& pal = palette();
    const QColor border = pal.color(QPalette::WindowText);
    const QColor text = pal.color(QPalette::Text);
    painter.setFont(font());

    const int firstColumn = std::max(1, dirty.left() / kPitch);
    const int lastColumn = std::min(kPaintedCells, dirty.right() / kPitch + 1);
    const int firstRow = std::max(1, dirty.top() / kPitch);
    const int lastRow = std::min(kPaintedCells, dirty.bottom() / kPitch + 1);
    for (int column = firstColumn; column <= lastColumn; ++column) {
        for (int row = firstRow; row <= lastRow; ++row) {
            const int cell = CellIndex(column, row);
            const Cell& c = m_cells[idx(cell)];
            if (!c.visible) continue;
            const QRect r = cellRect(cell);
            painter.fillRect(r, resolveColour(c.back, pal));
            painter.setPen(border);
            painter.drawRect(r.adjusted(0, 0, -1, -1));
            if (c.caption != u'\0' && c.caption != u' ') {
                painter.setPen(text);
                painter.drawText(r, Qt::AlignCenter, QString(QChar(c.caption)));
            }
        }
    }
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
