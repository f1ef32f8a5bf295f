#include "board_accessibility.h"

#include "board_accessible.h"
#include "game_state.h"
#include "letter_board.h"

#include <QAccessible>
#include <QApplication>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

// The directions a word runs in, in the order 1, 2 and 3 ask for them.
struct Way {
    const char* name;
    int dc, dr;
};
constexpr Way kWays[] = {{"rechts", 1, 0}, {"unten", 0, 1}, {"schräg", 1, 1}};

QString wayName(const Way& way)
{
    return QString::fromUtf8(way.name);
}

// The letter `steps` cells on from cell along a direction, or 0 where that
// leaves the shown board.
char16_t letterOn(const LetterBoard& board, int cell, const Way& way, int steps)
{
    const int c = CellColumn(cell) + way.dc * steps, r = CellRow(cell) + way.dr * steps;
    if (c > LetterBoard::kPaintedCells || r > LetterBoard::kPaintedCells) return 0;
    const int next = CellIndex(c, r);
    if (!board.isCellVisible(next) || !hasLetter(board.caption(next))) return 0;
    return board.caption(next);
}

QString place(int cell)
{
    return QStringLiteral("Spalte %1, Zeile %2").arg(CellColumn(cell)).arg(CellRow(cell));
}

// "rechts A, unten Q, schräg X, Spalte 5, Zeile 3": the next letter in each
// direction, which is all a player needs to know whether a word goes on
// from here.  The place comes last, where the player may cut it off with
// the next key; the player knows it from the move that came here.
QString nextLetters(const LetterBoard& board, int cell)
{
    if (!hasLetter(board.caption(cell))) return QStringLiteral("leer, ") + place(cell);
    QStringList parts;
    for (const Way& way : kWays) {
        const char16_t next = letterOn(board, cell, way, 1);
        parts.append(wayName(way) + QLatin1Char(' ') + (next ? QString(QChar(next)) : QStringLiteral("Rand")));
    }
    parts.append(place(cell));
    return parts.join(QStringLiteral(", "));
}

// "rechts: A, R, T, O": the letters after the cursor's in one direction, as
// far as the longest word still to find reaches from the cursor's letter or
// the board goes.  Each letter on its own, so that a screen reader spells
// rather than pronounces.
QString lineFrom(const LetterBoard& board, int cell, LetterBoard::Direction direction)
{
    const Way& way = kWays[static_cast<int>(direction)];
    const QString name = wayName(way) + QStringLiteral(": ");
    if (!hasLetter(board.caption(cell))) return name + QStringLiteral("leer");
    // A word has two letters at least, so there is always one to tell.
    const int length = std::max(board.lineLength(), 2);
    QStringList letters;
    for (int steps = 1; steps < length; ++steps) {
        const char16_t next = letterOn(board, cell, way, steps);
        if (!next) break;
        letters.append(QString(QChar(next)));
    }
    return name + (letters.isEmpty() ? QStringLiteral("Rand") : letters.join(QStringLiteral(", ")));
}

// "Noch 3 Wörter: MAUS, MOND, BROT": what a sighted player glances at in
// the list, the words not yet found in the list's order.
QString wordsLeft(const LetterBoard& board)
{
    if (!board.hasPuzzle()) return QStringLiteral("Noch keine Wörter versteckt");
    const QStringList& words = board.wordsLeft();
    if (words.isEmpty()) return QStringLiteral("Alle Wörter gefunden");
    const QString count =
        words.size() == 1 ? QStringLiteral("Noch 1 Wort") : QStringLiteral("Noch %1 Wörter").arg(words.size());
    return count + QStringLiteral(": ") + words.join(QStringLiteral(", "));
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
        connect(board, &LetterBoard::cursorMoved, this, [this](int cell, LetterBoard::Move how) {
            report();
            if (BoardAccessible* table = listening()) table->setJustToggled(0);
            // A jump lands on a candidate for a word's first letter, and
            // what decides it is the next letter each way: told before the
            // focus, because a screen reader speaks in the order it hears
            // and reads a new row whole, which would come first otherwise.
            if (how == LetterBoard::Move::Jump) tell(nextLetters(*m_board, cell));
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
        connect(board, &LetterBoard::nextLettersAsked, this,
                [this] { tell(nextLetters(*m_board, m_board->cursor())); });
        connect(board, &LetterBoard::lineAsked, this,
                [this](LetterBoard::Direction direction) { tell(lineFrom(*m_board, m_board->cursor(), direction)); });
        connect(board, &LetterBoard::wordsLeftAsked, this, [this] { tell(wordsLeft(*m_board)); });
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

    // Says a sentence wherever the player is, the same sentence twice in a
    // row too.  The notice keeps it for a screen reader's review either way.
    // Qt 6.8 passes announcements on to screen readers, and Orca 48 speaks
    // them as they are; a notification that shows itself again it speaks
    // with its role's name in front, wherever the notification is.  Before
    // 6.8 the notice's showing again is how to be heard, and Orca 43 names
    // no role for it inside the status line.
    void tell(const QString& text)
    {
        BoardAccessible* table = listening();
        if (!table) return;
        table->notice()->setText(text);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // Orca 48 speaks a box that comes up before whatever it has queued
        // (the win box opens on the Space that finds the last word, before
        // the news of that Space is sent), so the news would then cut the
        // box off mid-sentence.  The box says what matters.
        if (QApplication::activeModalWidget()) return;
        QAccessibleAnnouncementEvent event(table->notice(), text);
#else
        QAccessibleEvent event(table->notice(), QAccessible::ObjectShow);
#endif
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
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
            // Orca 48 says nothing of a Qt table cell's checked state (it
            // takes every such cell's toggle action for one Qt offers by
            // mistake), so Space would be heard as its key alone.  The words
            // Orca 43 says for the state, on Qt 6.4, where this is not needed.
            if (cell == m_board->cursor() && m_board->hasFocus())
                tell(table->cellInterface(cell)->state().checked ? QStringLiteral("ausgewählt")
                                                                 : QStringLiteral("nicht ausgewählt"));
#endif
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
