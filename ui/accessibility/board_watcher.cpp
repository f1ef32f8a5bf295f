#include "board_accessibility.h"

#include "board_accessible.h"
#include "game_state.h"
#include "letter_board.h"

#include <QAccessible>
#include <QApplication>
#include <QStringList>
#include <QTimer>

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

// "rechts A, unten Q, schräg X": the next letter in each direction, which
// is all a player needs to know whether a word goes on from here, in the
// same order every time, so that a player who knows it may stop listening
// at the direction that decides.
QString nextLetters(const LetterBoard& board, int cell)
{
    QStringList parts;
    for (const Way& way : kWays) {
        const char16_t next = letterOn(board, cell, way, 1);
        parts.append(wayName(way) + QLatin1Char(' ') + (next ? QString(QChar(next)) : QStringLiteral("Rand")));
    }
    return parts.join(QStringLiteral(", "));
}

// Enter's answer: the next letters, then the place, which a jump leaves
// out (the player asks for it here, and the cell's own name no longer
// says it).
QString nextLettersAndPlace(const LetterBoard& board, int cell)
{
    if (!hasLetter(board.caption(cell))) return QStringLiteral("leer, ") + place(cell);
    return nextLetters(board, cell) + QStringLiteral(", ") + place(cell);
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

// What a pair of letters typed as one found: the letters in each direction
// that goes on with the second, as 1, 2 or 3 read them ("rechts: A, R, T";
// "unten: A, U; schräg: A, B" where two do).  That is what the player would
// ask for next, so the pair answers it at once.
QString pairLines(const LetterBoard& board, int cell, char16_t second)
{
    QStringList lines;
    for (int d = 0; d < 3; ++d)
        if (letterOn(board, cell, kWays[d], 1) == second)
            lines.append(lineFrom(board, cell, static_cast<LetterBoard::Direction>(d)));
    return lines.join(QStringLiteral("; "));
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

// "MAUS gefunden, noch MOND, BROT": the words left in the list's order, as
// F5 names them, so that a player goes on with the next word without
// asking, and stops listening once it is named.  Their count, which F5
// tells, is left out: 1.1 s of the 3.2 s a player had to hear for each
// word on twenty long words.
QString wordFound(const QString& word, const QStringList& left)
{
    if (left.isEmpty()) return QStringLiteral("%1 gefunden, alle Wörter gefunden").arg(word);
    return word + QStringLiteral(" gefunden, noch ") + left.join(QStringLiteral(", "));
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
        // A letter's jump may be the first half of a pair: the cell it
        // landed on is given the focus only once the pair's second letter
        // can no longer come.  A screen reader would otherwise read that
        // cell, or its whole row, between the second letter and the pair's
        // answer.  Its next letters are told at once, and take longer to
        // say than the wait.
        m_focusLater.setSingleShot(true);
        connect(&m_focusLater, &QTimer::timeout, this, [this] { announceCursor(); });
        connect(board, &LetterBoard::cursorMoved, this, [this](int cell, LetterBoard::Move how) {
            report();
            if (BoardAccessible* table = listening()) table->setJustToggled(0);
            m_focusLater.stop();
            // A jump lands on a candidate for a word's first letter, and
            // what decides it is the next letter each way: told before the
            // focus, because a screen reader speaks in the order it hears
            // and reads a new row whole, which would come first otherwise.
            // A pair's answer was told as it was found (pairFound).
            if (how == LetterBoard::Move::Jump) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
                // Orca 48 takes up a focus before anything it has queued,
                // and stops speaking at it: a focus kept back for a pair
                // cut the jump's answer off when it came, 0.4 s in.  So
                // the focus goes first, and the answer right after it cuts
                // off the reading of the cell instead, which the player
                // needs less: the letter is the one typed.
                announceCursor();
                tell(nextLetters(*m_board, cell));
#else
                tell(nextLetters(*m_board, cell));
                if (listening()) m_focusLater.start(std::max(QApplication::keyboardInputInterval(), 0));
#endif
                return;
            }
            announceCursor();
        });
        connect(board, &LetterBoard::pairFound, this, [this](int cell, char16_t second) {
            const bool pending = m_focusLater.isActive();
            m_focusLater.stop();
            const bool stays = cell == m_board->cursor();
            // Where the first letter's jump landed on the pair's cell, the
            // cursor stays, and the focus it was waiting for comes now.  A
            // cell that had its focus already is not read again (a whole
            // row, maybe), so the answer says whether it is marked, which
            // its reading would have said.
            if (stays && !pending) {
                if (BoardAccessible* table = listening())
                    tell(pairLines(*m_board, cell, second) + QStringLiteral("; ") +
                         table->cellInterface(cell)->text(QAccessible::Description));
                return;
            }
            tell(pairLines(*m_board, cell, second));
            if (stays) announceCursor();
        });
        connect(board, &LetterBoard::pairNotFound, this, [this](char16_t first, char16_t second) {
            tell(QStringLiteral("Kein %1, dem ein %2 folgt").arg(QChar(first), QChar(second)));
            focusNow();
        });
        connect(board, &LetterBoard::cellClicked, this, [this] { focusNow(); });
        connect(board, &LetterBoard::markChanged, this, [this](int cell) {
            m_marked.append(cell);
            reportSoon();
        });
        connect(board, &LetterBoard::letterNotFound, this, [this](char16_t letter, bool atCursor) {
            const QChar c(letter);
            tell(atCursor ? QStringLiteral("Kein weiteres %1 auf dem Feld").arg(c)
                          : QStringLiteral("Kein %1 auf dem Feld").arg(c));
            // Kept waiting: this letter may still begin a pair.
        });
        connect(board, &LetterBoard::nextLettersAsked, this, [this] {
            focusNow();
            tell(nextLettersAndPlace(*m_board, m_board->cursor()));
        });
        connect(board, &LetterBoard::lineAsked, this, [this](LetterBoard::Direction direction) {
            focusNow();
            tell(lineFrom(*m_board, m_board->cursor(), direction));
        });
        connect(board, &LetterBoard::wordsLeftAsked, this, [this] {
            focusNow();
            tell(wordsLeft(*m_board));
        });
        connect(board, &LetterBoard::puzzleChanged, this, [this] { newPuzzle(); });
        board->installEventFilter(this);
    }

    void wordFound(const QString& word)
    {
        m_found.append(::wordFound(word, m_board->wordsLeft()));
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

    // Any other key of the board's: the focus a jump kept waiting comes
    // first, so that a screen reader knows which cell the answer is about.
    void focusNow()
    {
        if (!m_focusLater.isActive()) return;
        m_focusLater.stop();
        announceCursor();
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
        NoticeAccessible* notice = table->statusLine()->say(text);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        // Orca 48 speaks a box that comes up before whatever it has queued
        // (the win box opens on the Space that finds the last word, before
        // the news of that Space is sent), so the news would then cut the
        // box off mid-sentence.  The box says what matters.
        if (QApplication::activeModalWidget()) return;
        QAccessibleAnnouncementEvent event(notice, text);
#else
        QAccessibleEvent event(notice, QAccessible::ObjectShow);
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
        m_focusLater.stop();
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
    QTimer m_focusLater;  // a jump's focus, kept while a pair's second letter may come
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

void announceWordFound(LetterBoard* board, const QString& word)
{
    if (BoardWatcher* watcher = watcherOf(board)) watcher->wordFound(word);
}
