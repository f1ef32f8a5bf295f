#pragma once

// The board's accessible objects, shared by the description of the board
// (board_accessible.cpp) and by what tells screen readers of its changes
// (board_watcher.cpp).  See board_accessibility.h for what a screen reader
// sees.

#include "game_state.h"
#include "letter_board.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include <array>

// Whether a cell's caption is a letter: blank before the first puzzle.
inline bool hasLetter(char16_t caption)
{
    return caption != u'\0' && caption != u' ';
}

// An object under the board that is no widget of its own (a cell, the
// notification): it has no children, and lives only as long as the board.
class BoardPartAccessible : public QAccessibleInterface {
public:
    explicit BoardPartAccessible(LetterBoard* board) : m_board(board) {}

    bool isValid() const override { return !m_board.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_board); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

protected:
    QPointer<LetterBoard> m_board;
};

class StatusLineAccessible;

// What a screen reader hears as a notification: a word found by marking, a
// letter the board lacks, the letters asked for by Enter, 1, 2 or 3 or told
// after a jump, the words left.  It is the one child of the board's status
// line while it has something to say, and neither is there before the first
// news on a puzzle.  The status line keeps a few (see there).
class NoticeAccessible : public BoardPartAccessible {
public:
    explicit NoticeAccessible(LetterBoard* board) : BoardPartAccessible(board) {}

    void setText(const QString& text) { m_text = text; }
    bool isShown() const { return !m_text.isEmpty(); }
    void setStatusLine(StatusLineAccessible* line) { m_statusLine = line; }

    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? m_text : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !isShown();
        return s;
    }

private:
    QString m_text;
    StatusLineAccessible* m_statusLine = nullptr;
};

// The board's status line, which holds the notice.  Orca speaks a
// notification with its role's name in front ("Benachrichtigung", almost a
// second of speech), except one inside a status bar: there the news is all
// it says.  The board's last child while the notice is shown.
//
// It says each new sentence with the next of a few notices in turn, while
// the one before falls silent: a screen reader takes up an event when it
// gets round to it and reads the notice's name then.  With one notice, a
// letter's answer still waiting to be read was read as the pair's answer
// that had replaced it, and the pair was heard twice; now it is read as
// nothing, unless the reader is as many sentences behind as there are
// notices.
class StatusLineAccessible : public BoardPartAccessible {
public:
    static constexpr int kNotices = 4;

    StatusLineAccessible(LetterBoard* board, const std::array<NoticeAccessible*, kNotices>& notices)
        : BoardPartAccessible(board), m_notices(notices)
    {
    }

    // The notice that holds the last sentence.
    NoticeAccessible* notice() const { return m_notices[m_current]; }
    // Takes a new sentence, on the next notice; the last one is cleared.
    NoticeAccessible* say(const QString& text)
    {
        notice()->setText({});
        m_current = (m_current + 1) % kNotices;
        notice()->setText(text);
        return notice();
    }
    void clear() { notice()->setText({}); }

    bool isShown() const { return notice()->isShown(); }

    QAccessibleInterface* child(int index) const override { return index == 0 && isShown() ? notice() : nullptr; }
    int childCount() const override { return isShown() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child == notice() && isShown() ? 0 : -1;
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? QStringLiteral("Meldungen") : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return notice()->rect(); }
    QAccessible::Role role() const override { return QAccessible::StatusBar; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.invisible = !isShown();
        return s;
    }

private:
    std::array<NoticeAccessible*, kNotices> m_notices;
    int m_current = 0;
};

class BoardAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit BoardAccessible(LetterBoard* board);
    ~BoardAccessible() override;

    LetterBoard* board() const { return static_cast<LetterBoard*>(widget()); }

    // The board, its cells and its notice are placed in the screen's own
    // pixels, as screen readers and magnifiers take them.
    QRect rect() const override;
    QAccessible::State state() const override;
    QAccessibleInterface* focusChild() const override;

    // One interface per cell for the life of a puzzle, so that a screen
    // reader sees the same object each time it comes back to a cell.
    QAccessibleInterface* cellInterface(int cell) const;

    // A new puzzle: every cell gets a new interface, so no client keeps a
    // name, a state or a place in the table of the old puzzle; and the
    // last notice goes.
    void renewCells();

    bool isJustToggled(int cell) const { return cell == m_justToggled; }
    void setJustToggled(int cell) { m_justToggled = cell; }

    NoticeAccessible* notice() const { return m_statusLine->notice(); }
    StatusLineAccessible* statusLine() const { return m_statusLine; }

    void* interface_cast(QAccessible::InterfaceType t) override;

    int childCount() const override { return shownCells() + (m_statusLine->isShown() ? 1 : 0); }
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // QAccessibleTableInterface: rows and columns from 0.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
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

    int shownCells() const;
    // The furthest shown column and row.
    QSize extent() const;
    void forgetCells();

    mutable QHash<int, QAccessible::Id> m_cellIds;
    std::array<QAccessible::Id, StatusLineAccessible::kNotices> m_noticeIds;
    StatusLineAccessible* m_statusLine;
    QAccessible::Id m_statusLineId;
    int m_justToggled = 0;
};
