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

// Orca speaks a changed checked state of a table cell only when the cell has
// an action named exactly "toggle"; but it also reads such a cell as a check
// box, which makes every ordinary move say the cell twice.  So only the cell
// just marked or unmarked carries this name, until the cursor moves on;
// every other cell has Qt's usual "Toggle".
const QString kJustToggled = QStringLiteral("toggle");

// An object under the board that is no widget of its own (a cell, the
// notification): it has no children, and lives only as long as the board.
class BoardPartAccessible : public QAccessibleInterface {
public:
    explicit BoardPartAccessible(LetterBoard* board) : m_board(board) {}

    bool isValid() const override { return !m_board.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_board ? m_board->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_board); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

protected:
    QPointer<LetterBoard> m_board;
};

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
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override
    {
        // The same report a mouse click gives: the board's owner decides what
        // a click means.
        if ((actionName == toggleAction() || actionName == kJustToggled) && m_board &&
            m_board->isCellVisible(m_cell))
            emit m_board->cellClicked(m_cell);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    bool marked() const { return m_board && m_board->back(m_cell) == kGreen; }

    int m_cell;
};


// What a screen reader hears as a notification: that a marking found a word.
// It is the board's last child while it has something to say, and none
// before the first word found on a puzzle.
class NoticeAccessible : public BoardPartAccessible {
public:
    explicit NoticeAccessible(LetterBoard* board) : BoardPartAccessible(board) {}

    void setText(const QString& text) { m_text = text; }
    bool isShown() const { return !m_text.isEmpty(); }

    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? m_text : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return m_board ? QRect(m_board->mapToGlobal(QPoint()), m_board->size()) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !isShown();
        return s;
    }

private:
    QString m_text;
};

class BoardAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit BoardAccessible(LetterBoard* board) : QAccessibleWidget(board, QAccessible::Table)
    {
        m_notice = new NoticeAccessible(board);
        m_noticeId = QAccessible::registerAccessibleInterface(m_notice);
    }

    ~BoardAccessible() override
    {
        forgetCells();
        QAccessible::deleteAccessibleInterface(m_noticeId);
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

    // One interface per cell for the life of a puzzle, so that a screen
    // reader sees the same object each time it comes back to a cell.
    QAccessibleInterface* cellInterface(int cell) const
    {
        if (auto it = m_cellIds.constFind(cell); it != m_cellIds.cend())
            return QAccessible::accessibleInterface(*it);
        auto* iface = new CellAccessible(board(), cell);
        m_cellIds.insert(cell, QAccessible::registerAccessibleInterface(iface));
        return iface;
    }

    // A new puzzle: every cell gets a new interface, so no client keeps a
    // name, a state or a place in the table of the old puzzle; and the
    // notice of the last found word goes.
    void renewCells()
    {
        forgetCells();
        m_justToggled = 0;
        m_notice->setText({});
    }

    bool isJustToggled(int cell) const { return cell == m_justToggled; }
    void setJustToggled(int cell) { m_justToggled = cell; }

    NoticeAccessible* notice() const { return m_notice; }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    int childCount() const override { return shownCells() + (m_notice->isShown() ? 1 : 0); }

    QAccessibleInterface* child(int index) const override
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
        return index == shown && m_notice->isShown() ? m_notice : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child == m_notice) return m_notice->isShown() ? shownCells() : -1;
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

    int shownCells() const
    {
        int count = 0;
        forEachShownCell([&](int) {
            ++count;
            return true;
        });
        return count;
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

    void forgetCells()
    {
        for (QAccessible::Id id : std::as_const(m_cellIds)) QAccessible::deleteAccessibleInterface(id);
        m_cellIds.clear();
    }

    mutable QHash<int, QAccessible::Id> m_cellIds;
    NoticeAccessible* m_notice;
    QAccessible::Id m_noticeId;
    int m_justToggled = 0;
};

QStringList CellAccessible::actionNames() const
{
    const auto* table = m_board ? dynamic_cast<BoardAccessible*>(parent()) : nullptr;
    return {table && table->isJustToggled(m_cell) ? kJustToggled : toggleAction()};
}

QAccessibleInterface* boardFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("LetterBoard"))
        if (auto* board = qobject_cast<LetterBoard*>(object)) return new BoardAccessible(board);
    return nullptr;
}

// Listens to the board and tells screen readers what happened, in standard
// events.  Markings and found words wait for the event loop: a new puzzle
// recolours dozens of cells and declares its first word found before it
// says it is new, and none of that is news to a player who hears the new
// board anyway.
class BoardWatcher : public QObject {
public:
    explicit BoardWatcher(LetterBoard* board) : QObject(board), m_board(board)
    {
        connect(board, &LetterBoard::cursorMoved, this, [this] {
            report();
            if (BoardAccessible* table = listening()) table->setJustToggled(0);
            announceCursor();
        });
        connect(board, &LetterBoard::markChanged, this, [this](int cell) {
            m_marked.append(cell);
            reportSoon();
        });
        connect(board, &LetterBoard::puzzleChanged, this, [this] { newPuzzle(); });
        board->installEventFilter(this);
    }

    void wordFound(const QString& word)
    {
        m_found.append(word);
        reportSoon();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt tells screen readers that the board took the focus only after
        // the board's own handler; the cursor cell's focus must come after
        // that, or the reader would stay on the table instead of the cell.
        if (watched == m_board && event->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(this, [this] { announceCursor(); }, Qt::QueuedConnection);
        return false;
    }

private:
    // The board's interface while a screen reader (or any client) listens.
    BoardAccessible* listening() const
    {
        if (!QAccessible::isActive()) return nullptr;
        return dynamic_cast<BoardAccessible*>(QAccessible::queryAccessibleInterface(m_board));
    }

    void announceCursor()
    {
        BoardAccessible* table = listening();
        if (!table || !m_board->hasFocus() || !m_board->isCellVisible(m_board->cursor())) return;
        QAccessibleEvent event(table->cellInterface(m_board->cursor()), QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }

    void reportSoon()
    {
        if (m_reportDue) return;
        m_reportDue = true;
        QMetaObject::invokeMethod(this, [this] { report(); }, Qt::QueuedConnection);
    }

    void report()
    {
        m_reportDue = false;
        const QList<int> marked = std::exchange(m_marked, {});
        const QStringList found = std::exchange(m_found, {});
        BoardAccessible* table = listening();
        if (!table) return;
        for (int cell : marked) {
            if (!m_board->isCellVisible(cell)) continue;
            table->setJustToggled(cell);
            QAccessible::State changed;
            changed.checked = true;
            QAccessibleStateChangeEvent event(table->cellInterface(cell), changed);
            QAccessible::updateAccessibility(&event);
        }
        for (const QString& word : found) {
            table->notice()->setText(QStringLiteral("%1 gefunden").arg(word));
            QAccessibleEvent event(table->notice(), QAccessible::ObjectShow);
            QAccessible::updateAccessibility(&event);
        }
    }

    void newPuzzle()
    {
        m_marked.clear();
        m_found.clear();
        BoardAccessible* table = listening();
        if (!table) return;
        // One event for the whole board.  Qt's AT-SPI bridge does not pass a
        // table reset on, but the cells are new objects now, so a screen
        // reader asks them for their names when it meets them.  Naming each
        // cell anew cost a screen reader seconds per puzzle.
        table->renewCells();
        QAccessibleTableModelChangeEvent reset(m_board, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&reset);
        announceCursor();
    }

    LetterBoard* m_board;
    QList<int> m_marked;   // cells whose mark changed, not yet reported
    QStringList m_found;   // words found, not yet reported
    bool m_reportDue = false;
};

}  // namespace

void installBoardAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(boardFactory);
        return true;
    }();
    (void)installed;
}

namespace {

BoardWatcher* watcherOf(LetterBoard* board)
{
    for (QObject* child : board->children())
        if (auto* watcher = dynamic_cast<BoardWatcher*>(child)) return watcher;
    return nullptr;
}

}  // namespace

void watchBoard(LetterBoard* board)
{
    if (!watcherOf(board)) new BoardWatcher(board);
}

void announceWordFound(LetterBoard* board, const QString& word)
{
    if (BoardWatcher* watcher = watcherOf(board)) watcher->wordFound(word);
}
