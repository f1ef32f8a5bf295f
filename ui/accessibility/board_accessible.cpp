#include "board_accessible.h"

#include "board_accessibility.h"
#include "colours.h"

#include <QScreen>
#include <QWindow>
#include <QtMath>

#include <algorithm>
#include <utility>

namespace {

// The screen's own pixels for a rectangle of the board, and back.  Qt hands
// screen readers its rectangles as they are, in device-independent pixels,
// but a screen reader and a magnifier take them in the screen's pixels (X11's
// on an X display): at 200 % every place would be told at half its distance
// from the screen's corner.  A screen's top left is the same in both.
struct ScreenPixels {
    QPoint origin;
    qreal ratio = 1;
};

ScreenPixels screenPixels(const QWidget* widget)
{
    const QScreen* screen = widget->screen();
    return {screen ? screen->geometry().topLeft() : QPoint(), widget->devicePixelRatioF()};
}

QRect toScreenPixels(const QWidget* widget, const QRect& r)
{
    const ScreenPixels screen = screenPixels(widget);
    const QPointF topLeft = QPointF(widget->mapToGlobal(r.topLeft()) - screen.origin) * screen.ratio;
    return QRectF(topLeft + QPointF(screen.origin), QSizeF(r.size()) * screen.ratio).toAlignedRect();
}

QPoint fromScreenPixels(const QWidget* widget, QPoint point)
{
    const ScreenPixels screen = screenPixels(widget);
    const QPointF logical = QPointF(point - screen.origin) / screen.ratio + QPointF(screen.origin);
    const QPointF local = widget->mapFromGlobal(logical);
    return QPoint(qFloor(local.x()), qFloor(local.y()));
}

// Orca speaks a changed checked state of a table cell only when the cell has
// an action named exactly "toggle"; but it also reads such a cell as a check
// box, which makes every ordinary move say the cell twice.  So only the cell
// just marked or unmarked carries this name, until the cursor moves on;
// every other cell has Qt's usual "Toggle".
const QString kJustToggled = QStringLiteral("toggle");

// One cell of the board.  It is not a QObject of its own, so the board's
// interface creates it, registers it with Qt's cache and deletes it again.
class CellAccessible : public BoardPartAccessible,
                       public QAccessibleTableCellInterface,
                       public QAccessibleActionInterface {
public:
    CellAccessible(LetterBoard* board, int cell) : BoardPartAccessible(board), m_cell(cell) {}

    int cell() const { return m_cell; }

    QString text(QAccessible::Text t) const override
    {
        if (!m_board) return {};
        switch (t) {
        case QAccessible::Name: {
            // The letter alone: it is what a player walking along a word
            // listens for at every step, and a screen reader speaks the
            // name of every cell it passes.  The place is told where it is
            // asked for: Enter's answer, the screen reader's own table
            // commands and where-am-I, which take it from the table.
            const char16_t caption = m_board->caption(m_cell);
            return hasLetter(caption) ? QString(QChar(caption)) : QStringLiteral("leer");
        }
        case QAccessible::Description:
            return marked() ? QStringLiteral("markiert") : QStringLiteral("nicht markiert");
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    // Where the cursor's frame stands on this cell, which reaches a pixel
    // beyond the cell: what a magnifier following the cursor must show
    // whole.
    QRect rect() const override
    {
        if (!m_board) return {};
        return toScreenPixels(m_board, LetterBoard::cellRect(m_cell).adjusted(-1, -1, 1, 1));
    }

    QAccessible::Role role() const override { return QAccessible::Cell; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!m_board) {
            s.invalid = true;
            return s;
        }
        s.invisible = !m_board->isCellVisible(m_cell) || !m_board->isVisible();
        s.checkable = true;
        s.checked = marked();
        s.focusable = true;
        s.focused = m_board->hasFocus() && m_board->cursor() == m_cell;
        return s;
    }

    QColor backgroundColor() const override
    {
        return m_board ? resolveColour(m_board->back(m_cell), m_board->palette()) : QColor();
    }
    QColor foregroundColor() const override
    {
        return m_board ? m_board->palette().color(QPalette::Text) : QColor();
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
        if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface: indexes from 0.
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return CellColumn(m_cell) - 1; }
    int rowIndex() const override { return CellRow(m_cell) - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // QAccessibleActionInterface
    QStringList actionNames() const override
    {
        const auto* table = m_board ? dynamic_cast<BoardAccessible*>(parent()) : nullptr;
        return {table && table->isJustToggled(m_cell) ? kJustToggled : toggleAction()};
    }
    void doAction(const QString& actionName) override
    {
        if ((actionName != toggleAction() && actionName != kJustToggled) || !m_board) return;
        // The same report a mouse click gives: the board's owner decides what
        // a click means.  It comes after the call, as Qt does for a button's
        // Press: the last letter of the last word opens the win box, and a
        // client (switch access, voice control) would wait for its reply
        // until the box was closed.
        QMetaObject::invokeMethod(
            m_board, [board = m_board.data(), cell = m_cell] {
                if (board->isCellVisible(cell)) emit board->cellClicked(cell);
            },
            Qt::QueuedConnection);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    bool marked() const { return m_board && m_board->back(m_cell) == kGreen; }

    int m_cell;
};

QAccessibleInterface* boardFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("LetterBoard"))
        if (auto* board = qobject_cast<LetterBoard*>(object)) return new BoardAccessible(board);
    return nullptr;
}

}  // namespace

QWindow* BoardPartAccessible::window() const
{
    return m_board ? m_board->window()->windowHandle() : nullptr;
}

QAccessibleInterface* NoticeAccessible::parent() const
{
    return m_statusLine;
}

QRect NoticeAccessible::rect() const
{
    return m_board ? toScreenPixels(m_board, m_board->rect()) : QRect();
}

BoardAccessible::BoardAccessible(LetterBoard* board) : QAccessibleWidget(board, QAccessible::Table)
{
    std::array<NoticeAccessible*, StatusLineAccessible::kNotices> notices;
    for (size_t i = 0; i < notices.size(); ++i) {
        notices[i] = new NoticeAccessible(board);
        m_noticeIds[i] = QAccessible::registerAccessibleInterface(notices[i]);
    }
    m_statusLine = new StatusLineAccessible(board, notices);
    m_statusLineId = QAccessible::registerAccessibleInterface(m_statusLine);
    for (NoticeAccessible* notice : notices) notice->setStatusLine(m_statusLine);
}

BoardAccessible::~BoardAccessible()
{
    forgetCells();
    QAccessible::deleteAccessibleInterface(m_statusLineId);
    for (QAccessible::Id id : m_noticeIds) QAccessible::deleteAccessibleInterface(id);
}

QRect BoardAccessible::rect() const
{
    return board()->isVisible() ? toScreenPixels(board(), board()->rect()) : QRect();
}

QAccessible::State BoardAccessible::state() const
{
    // The board takes the focus from the window (F6), never by Tab or
    // click, so Qt would call it unfocusable.
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = true;
    return s;
}

QAccessibleInterface* BoardAccessible::focusChild() const
{
    const int cell = board()->cursor();
    return board()->hasFocus() && board()->isCellVisible(cell) ? cellInterface(cell) : nullptr;
}

QAccessibleInterface* BoardAccessible::cellInterface(int cell) const
{
    if (auto it = m_cellIds.constFind(cell); it != m_cellIds.cend()) return QAccessible::accessibleInterface(*it);
    auto* iface = new CellAccessible(board(), cell);
    m_cellIds.insert(cell, QAccessible::registerAccessibleInterface(iface));
    return iface;
}

void BoardAccessible::renewCells()
{
    forgetCells();
    m_justToggled = 0;
    m_statusLine->clear();
}

void* BoardAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QAccessibleInterface* BoardAccessible::child(int index) const
{
    if (index < 0) return nullptr;
    int found = 0;
    int shown = 0;
    forEachShownCell([&](int cell) {
        if (shown++ < index) return true;
        found = cell;
        return false;
    });
    if (found) return cellInterface(found);
    return index == shown && m_statusLine->isShown() ? m_statusLine : nullptr;
}

int BoardAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (child == m_statusLine) return m_statusLine->isShown() ? shownCells() : -1;
    const auto* cellIface = dynamic_cast<const CellAccessible*>(child);
    if (!cellIface || cellIface->parent() != this) return -1;
    int index = 0, result = -1;
    forEachShownCell([&](int cell) {
        if (cell == cellIface->cell()) {
            result = index;
            return false;
        }
        ++index;
        return true;
    });
    return result;
}

QAccessibleInterface* BoardAccessible::childAt(int x, int y) const
{
    const int cell = board()->cellAt(fromScreenPixels(board(), QPoint(x, y)));
    return cell ? cellInterface(cell) : nullptr;
}

QAccessibleInterface* BoardAccessible::cellAt(int row, int column) const
{
    if (row < 0 || column < 0 || row >= LetterBoard::kPaintedCells || column >= LetterBoard::kPaintedCells)
        return nullptr;
    const int cell = CellIndex(column + 1, row + 1);
    return board()->isCellVisible(cell) ? cellInterface(cell) : nullptr;
}

int BoardAccessible::shownCells() const
{
    int count = 0;
    forEachShownCell([&](int) {
        ++count;
        return true;
    });
    return count;
}

QSize BoardAccessible::extent() const
{
    int columns = 0, rows = 0;
    forEachShownCell([&](int cell) {
        columns = std::max(columns, int(CellColumn(cell)));
        rows = std::max(rows, int(CellRow(cell)));
        return true;
    });
    return {columns, rows};
}

void BoardAccessible::forgetCells()
{
    for (QAccessible::Id id : std::as_const(m_cellIds)) QAccessible::deleteAccessibleInterface(id);
    m_cellIds.clear();
}

void installBoardAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(boardFactory);
        return true;
    }();
    (void)installed;
}
