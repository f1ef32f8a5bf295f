#include "board_accessibility.h"

#include "board_accessible.h"
#include "game_state.h"
#include "letter_board.h"

#include <QAccessible>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

// "Spalte 5, Zeile 3: rechts: H, A, U, S, unten: H, Q, B, R, schräg: H, M":
// the letters from the cell on in the three directions words run, each as
// far as the longest word reaches or the board goes.  The place comes
// first because a jump to another row is heard as the whole row, without
// the column.  Each letter on its own, so that a screen reader spells
// rather than pronounces.
QString linesFrom(const LetterBoard& board, int cell)
{
    const int column = CellColumn(cell), row = CellRow(cell);
    QString text = QStringLiteral("Spalte %1, Zeile %2: ").arg(column).arg(row);
    if (!hasLetter(board.caption(cell))) return text + QStringLiteral("leer");
    const int length = std::max(board.lineLength(), 1);
    const struct {
        const char* name;
        int dc, dr;
    } directions[] = {{"rechts", 1, 0}, {"unten", 0, 1}, {"schräg", 1, 1}};
    QStringList parts;
    for (const auto& d : directions) {
        QStringList letters;
        for (int i = 0; i < length; ++i) {
            const int c = column + d.dc * i, r = row + d.dr * i;
            if (c > LetterBoard::kPaintedCells || r > LetterBoard::kPaintedCells) break;
            const int next = CellIndex(c, r);
            if (!board.isCellVisible(next) || !hasLetter(board.caption(next))) break;
            letters.append(QString(QChar(board.caption(next))));
        }
        parts.append(QString::fromUtf8(d.name) + QStringLiteral(": ") + letters.join(QStringLiteral(", ")));
    }
    return text + parts.join(QStringLiteral(", "));
}

QString wordFound(const QString& word, int left)
{
    if (left <= 0) return QStringLiteral("%1 gefunden, alle Wörter gefunden").arg(word);
    if (left == 1) return QStringLiteral("%1 gefunden, noch 1 Wort").arg(word);
    return QStringLiteral("%1 gefunden, noch %2 Wörter").arg(word).arg(left);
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
        connect(board, &LetterBoard::letterNotFound, this, [this](char16_t letter, bool atCursor) {
            const QChar c(letter);
            tell(atCursor ? QStringLiteral("Kein weiteres %1 auf dem Feld").arg(c)
                          : QStringLiteral("Kein %1 auf dem Feld").arg(c));
        });
        connect(board, &LetterBoard::linesAsked, this, [this] { tell(linesFrom(*m_board, m_board->cursor())); });
        connect(board, &LetterBoard::puzzleChanged, this, [this] { newPuzzle(); });
        board->installEventFilter(this);
    }

    void wordFound(const QString& word, int left)
    {
        m_found.append(::wordFound(word, left));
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

    // Says a sentence wherever the player is: the notice takes it and shows
    // itself again, which a screen reader speaks each time, the same
    // sentence twice in a row too.
    void tell(const QString& text)
    {
        BoardAccessible* table = listening();
        if (!table) return;
        table->notice()->setText(text);
        QAccessibleEvent event(table->notice(), QAccessible::ObjectShow);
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
        for (const QString& news : found) tell(news);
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
    QStringList m_found;   // what the words found say, not yet told
    bool m_reportDue = false;
};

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

void announceWordFound(LetterBoard* board, const QString& word, int left)
{
    if (BoardWatcher* watcher = watcherOf(board)) watcher->wordFound(word, left);
}
