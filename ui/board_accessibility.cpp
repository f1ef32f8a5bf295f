#include "board_accessibility.h"

#include "colours.h"
#include "game_state.h"
#include "letter_board.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <bitset>
#include <utility>

namespace {

bool hasLetter(char16_t caption)
{
    return caption != u'\0' && caption != u' ';
}

// One cell of the board.  It is not a QObject of its own, so the board's
// interface creates it, registers it with Qt's cache and deletes it again.
class CellAccessible : public QAccessibleInterface,
                       public QAccessibleTableCellInterface,
                       public QAccessibleActionInterface {
public:
    CellAccessible(LetterBoard* board, int cell) : m_board(board), m_cell(cell) {}

    int cell() const { return m_cell; }

    bool isValid() const override { return !m_board.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_board ? m_board->window()->windowHandle() : nullptr; }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_board); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!m_board) return {};
        switch (t) {
        case QAccessible::Name: {
            const char16_t caption = m_board->caption(m_cell);
            const QString letter = hasLetter(caption) ? QString(QChar(caption)) : QStringLiteral("leer");
            return QStringLiteral("%1, Spalte %2, Zeile %3").arg(letter).arg(CellColumn(m_cell)).arg(CellRow(m_cell));
        }
        case QAccessible::Description:
            return marked() ? QStringLiteral("markiert") : QStringLiteral("nicht markiert");
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!m_board) return {};
        const QRect r = LetterBoard::cellRect(m_cell);
        return QRect(m_board->mapToGlobal(r.topLeft()), r.size());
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
    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString& actionName) override
    {
        // The same report a mouse click gives: the board's owner decides what
        // a click means.
        if (actionName == toggleAction() && m_board && m_board->isCellVisible(m_cell))
            emit m_board->cellClicked(m_cell);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    bool marked() const { return m_board && m_board->back(m_cell) == kGreen; }

    QPointer<LetterBoard> m_board;
    int m_cell;
};

class BoardAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit BoardAccessible(LetterBoard* board) : QAccessibleWidget(board, QAccessible::Table) {}

    ~BoardAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_cellIds)) QAccessible::deleteAccessibleInterface(id);
    }

    LetterBoard* board() const { return static_cast<LetterBoard*>(widget()); }

    QAccessible::State state() const override
    {
        // The board takes the focus from the window (F6), never by Tab or
        // click, so Qt would call it unfocusable.
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = true;
        return s;
    }

    QAccessibleInterface* focusChild() const override
    {
        const int cell = board()->cursor();
        return board()->hasFocus() && board()->isCellVisible(cell) ? cellInterface(cell) : nullptr;
    }

    // One interface per cell for the life of the board, so that a screen
    // reader sees the same object each time it comes back to a cell.
    QAccessibleInterface* cellInterface(int cell) const
    {
        if (auto it = m_cellIds.constFind(cell); it != m_cellIds.cend())
            return QAccessible::accessibleInterface(*it);
        auto* iface = new CellAccessible(board(), cell);
        m_cellIds.insert(cell, QAccessible::registerAccessibleInterface(iface));
        return iface;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    int childCount() const override
    {
        int count = 0;
        forEachShownCell([&](int) {
            ++count;
            return true;
        });
        return count;
    }

    QAccessibleInterface* child(int index) const override
    {
        int found = 0;
        forEachShownCell([&](int cell) {
            if (index-- > 0) return true;
            found = cell;
            return false;
        });
        return found ? cellInterface(found) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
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

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const int cell = board()->cellAt(board()->mapFromGlobal(QPoint(x, y)));
        return cell ? cellInterface(cell) : nullptr;
    }

    // QAccessibleTableInterface: rows and columns from 0.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (row < 0 || column < 0 || row >= LetterBoard::kPaintedCells || column >= LetterBoard::kPaintedCells)
            return nullptr;
        const int cell = CellIndex(column + 1, row + 1);
        return board()->isCellVisible(cell) ? cellInterface(cell) : nullptr;
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override { return QStringLiteral("Spalte %1").arg(column + 1); }
    QString rowDescription(int row) const override { return QStringLiteral("Zeile %1").arg(row + 1); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return extent().width(); }
    int rowCount() const override { return extent().height(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    // Calls visit(cell) for the shown cells in reading order until it returns false.
    template <class Visit>
    void forEachShownCell(Visit visit) const
    {
        const LetterBoard* b = board();
        for (int row = 1; row <= LetterBoard::kPaintedCells; ++row)
            for (int column = 1; column <= LetterBoard::kPaintedCells; ++column) {
                const int cell = CellIndex(column, row);
                if (b->isCellVisible(cell) && !visit(cell)) return;
            }
    }

    // The furthest shown column and row.
    QSize extent() const
    {
        int columns = 0, rows = 0;
        forEachShownCell([&](int cell) {
            columns = std::max(columns, int(CellColumn(cell)));
            rows = std::max(rows, int(CellRow(cell)));
            return true;
        });
        return {columns, rows};
    }

public:
    // Tells a screen reader that the board holds a new puzzle.  Qt's AT-SPI
    // bridge passes neither a table reset nor a reorder on, so each shown
    // cell says its name changed, and where the shape changed the cells that
    // left the table or joined it say so, which a screen reader hears as the
    // table's children changing.
    void announceNewPuzzle()
    {
        QAccessibleTableModelChangeEvent reset(board(), QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&reset);
        for (int row = 1; row <= LetterBoard::kPaintedCells; ++row) {
            for (int column = 1; column <= LetterBoard::kPaintedCells; ++column) {
                const int cell = CellIndex(column, row);
                const size_t bit = static_cast<size_t>((row - 1) * LetterBoard::kPaintedCells + column - 1);
                const bool shown = board()->isCellVisible(cell);
                if (shown != m_announcedShown[bit]) {
                    m_announcedShown[bit] = shown;
                    QAccessibleEvent moved(cellInterface(cell),
                                           shown ? QAccessible::ObjectCreated : QAccessible::ObjectDestroyed);
                    QAccessible::updateAccessibility(&moved);
                }
                if (shown) {
                    QAccessibleEvent renamed(cellInterface(cell), QAccessible::NameChanged);
                    QAccessible::updateAccessibility(&renamed);
                }
            }
        }
    }

private:
    mutable QHash<int, QAccessible::Id> m_cellIds;
    // The cells a screen reader was last told are shown, row by row: before
    // the first puzzle every cell that can be shown is.
    std::bitset<LetterBoard::kPaintedCells * LetterBoard::kPaintedCells> m_announcedShown = decltype(m_announcedShown)().set();
};

QAccessibleInterface* boardFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("LetterBoard"))
        if (auto* board = qobject_cast<LetterBoard*>(object)) return new BoardAccessible(board);
    return nullptr;
}

// The cell's interface, or null when no one listens or the cell is not shown.
QAccessibleInterface* listenedCell(LetterBoard* board, int cell)
{
    if (!QAccessible::isActive() || !board->isCellVisible(cell)) return nullptr;
    auto* table = dynamic_cast<BoardAccessible*>(QAccessible::queryAccessibleInterface(board));
    return table ? table->cellInterface(cell) : nullptr;
}

}  // namespace

void announceCursor(LetterBoard* board)
{
    if (!board->hasFocus()) return;
    if (QAccessibleInterface* cell = listenedCell(board, board->cursor())) {
        QAccessibleEvent event(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void announceMarkChanged(LetterBoard* board, int cell)
{
    if (QAccessibleInterface* iface = listenedCell(board, cell)) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(iface, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void announceNewPuzzle(LetterBoard* board)
{
    if (!QAccessible::isActive()) return;
    if (auto* table = dynamic_cast<BoardAccessible*>(QAccessible::queryAccessibleInterface(board)))
        table->announceNewPuzzle();
}

void installBoardAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(boardFactory);
        return true;
    }();
    (void)installed;
}
