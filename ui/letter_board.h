#pragma once

#include "game_window.h"

#include <QFont>
#include <QHash>
#include <QPointF>
#include <QStaticText>
#include <QStringList>
#include <QWidget>

#include <array>

class QPainter;

// The 40 x 40 letter cells T(1)..T(1600), painted by one widget.  Cell k shows
// board column CellColumn(k) and row CellRow(k); each cell is 17 px square on a
// 16 px pitch, so neighbours share their border line.  The widget covers
// columns and rows 1..32, the only ones that are ever shown; cells beyond keep
// their state but are never painted.  It holds no rules: a click on a shown
// cell is reported with its index.
//
// For play without a mouse, one cell is the keyboard cursor.  The board takes
// no focus by Tab or click (the window hands it the focus); while it has the
// focus the cursor is framed, the arrow keys, Home and End (with Ctrl: the
// first and last shown cell) move it within the shown cells, a letter key
// A to Z moves it to the next shown cell with that letter (a second,
// other letter typed right after it, as a list's type-ahead takes it, to
// the next cell with the first letter that goes on with the second one to
// the right, down or diagonally), and Space reports a click on it.  Enter asks for the next letter in each direction
// a word runs, 1, 2 and 3 (top row or keypad) for the letters from the
// cursor on to the right, down and diagonally, and F5 for the words still
// to find, which only a screen reader tells.  None of these is taken with
// Ctrl, Alt or Meta, and a held key asks once.  Its signals say when the
// cursor moved, a cell went green or lost its green, a letter was not
// found, letters or words were asked for, and a new puzzle came, for
// whoever describes the board to screen readers.
class LetterBoard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPitch = 16;
    static constexpr int kCellSide = 17;
    static constexpr int kPaintedCells = 32;
    // A letter's ink stays within this square, centred in its cell: one
    // pixel clear of the border line all round, and so clear of the cursor
    // frame, which takes the line, the pixel beyond it and the one inside.
    static constexpr int kLetterSide = kCellSide - 4;

    explicit LetterBoard(QWidget* parent = nullptr);

    ColourValue back(int cell) const { return m_cells[idx(cell)].back; }
    void setBack(int cell, ColourValue colour);
    char16_t caption(int cell) const { return m_cells[idx(cell)].caption; }
    void setCaption(int cell, char16_t letter);
    bool isCellVisible(int cell) const { return m_cells[idx(cell)].visible; }
    void setCellVisible(int cell, bool visible);

    // The keyboard cursor's cell; column 1, row 1 at the start and after
    // newPuzzle().
    int cursor() const { return m_cursor; }
    // The directions a word runs in, as 1, 2 and 3 ask for them.
    enum class Direction { Right, Down, Diagonal };
    // How the cursor came to its cell: a step (an arrow, Home, End), a
    // jump to the next cell with a letter, or one to the next cell with a
    // pair of letters typed as one.
    enum class Move { Step, Jump, Pair };

    // A new puzzle is on the board: the cursor goes back to column 1, row 1,
    // and puzzleChanged() is emitted.  Its longest word not yet found is
    // lineLength letters long.
    void newPuzzle(int lineLength);
    // How far the letters from the cursor on are worth telling, the cursor's
    // own letter counted: the longest word still to find (0 before the first
    // puzzle).  The window lowers it as words are found.
    int lineLength() const { return m_lineLength; }
    void setLineLength(int lineLength) { m_lineLength = lineLength; }
    // Whether a puzzle has come yet.
    bool hasPuzzle() const { return m_hasPuzzle; }
    // The words of the list not yet found, in the list's order, as F5 tells
    // them; the window keeps them up to date.
    const QStringList& wordsLeft() const { return m_wordsLeft; }
    void setWordsLeft(const QStringList& words) { m_wordsLeft = words; }

    // The cell under a point of this widget, or 0 when none is shown there.
    int cellAt(QPoint pos) const;
    // The cell's rectangle in this widget's coordinates.
    static QRect cellRect(int cell);

signals:
    void cellClicked(int cell);
    // The cursor stands on another cell now (not emitted for a new puzzle).
    void cursorMoved(int cell, LetterBoard::Move how);
    // A shown cell turned green or lost its green.
    void markChanged(int cell);
    // A letter key found no shown cell with its letter (A to Z) but perhaps
    // the cursor's, which atCursor tells; the cursor stayed.
    void letterNotFound(char16_t letter, bool atCursor);
    // Two letters typed as one found this cell: it has the first letter,
    // and the second follows it in at least one direction.  Emitted before
    // the cursor moves there; the cursor may stand there already.
    void pairFound(int cell, char16_t second);
    // Two letters typed as one found no such cell; the cursor stayed.
    void pairNotFound(char16_t first, char16_t second);
    // Enter: the next letter in each direction was asked for.
    void nextLettersAsked();
    // 1, 2 or 3: the letters from the cursor on in one direction were asked for.
    void lineAsked(LetterBoard::Direction direction);
    // F5: the words still to find were asked for.
    void wordsLeftAsked();
    // A new puzzle is on the board; the cursor is back at column 1, row 1.
    void puzzleChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Cell {
        ColourValue back = kWindowBackground;
        char16_t caption = u'\0';
        bool visible = false;
    };
    // A letter as painted in a cell: laid out once for the board's font, and
    // where it starts relative to the cell's top left corner.
    struct Letter {
        QStaticText text;
        QPointF offset;
    };
    static size_t idx(int cell) { return static_cast<size_t>(cell - 1); }
    void changed(int cell);
    void moveCursor(int column, int row, Move how = Move::Step);
    void jumpToLetter(char16_t letter);
    void jumpToPair(char16_t first, char16_t second);
    // A letter key, with when it was pressed (the window system's clock).
    void letterTyped(char16_t letter, quint64 time);
    void paintCursor(QPainter& painter, const QRect& dirty);
    const Letter& laidOut(QPainter& painter, char16_t caption);

    // Cells changed one by one since the last paint stay their own dirty
    // rectangles up to this many; beyond it the whole board is marked once.
    static constexpr int kSeparateUpdates = 32;

    std::array<Cell, 1600> m_cells{};
    int m_pressedCell = 0;
    int m_cursor = 1;  // column 1, row 1
    int m_lineLength = 0;
    bool m_hasPuzzle = false;
    QStringList m_wordsLeft;
    // The letter that began a pair, while a second one may still follow,
    // with the cursor's cell before it and when it was typed.
    char16_t m_pairFirst = 0;
    int m_pairFrom = 0;
    quint64 m_pairFirstTime = 0;
    int m_cellsDirty = 0;            // cells marked on their own since the last paint
    bool m_wholeBoardDirty = false;  // the whole board is marked since the last paint
    QHash<char16_t, Letter> m_letters;  // laid out for m_letterFont at m_letterDpi
    QFont m_letterFont;
    int m_letterDpi = 0;
};
