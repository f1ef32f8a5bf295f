#pragma once

#include "game.h"
#include "game_window.h"
#include "layout_font.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class LetterBoard;
class WordBox;

// The game's one window.  Its handlers are thin: each forwards to a
// procedure of the game, and each catches the end of the program at its
// outermost frame, so that ending never unwinds through Qt.
//
// Layout in device-independent pixels (the design's twips / 15); nothing
// moves when the window is resized.
class Form1 : public QWidget, public GameWindow {
    Q_OBJECT
public:
    Form1(GameState& state, Runtime& rt, QWidget* parent = nullptr);

    Game& game() { return m_game; }

    // The controls, for the app and for tests.
    QLabel* label1() const { return m_label1; }
    WordBox* wo(int i) const { return m_wo[static_cast<size_t>(i - 1)]; }
    QLabel* genStatus() const { return m_genStatus; }
    QPushButton* bVerstecken() const { return m_bVerstecken; }
    QPushButton* bAufgeben() const { return m_bAufgeben; }
    QPushButton* bHilfe() const { return m_bHilfe; }
    LetterBoard* board() const { return m_board; }

    // Shows the window centred on its screen.
    void showCentred();

    // GameWindow
    std::u16string wordText(int box) const override;
    void setWordText(int box, const std::u16string& text) override;
    int wordMaxLength(int box) const override;
    void focusWord(int box) override;
    void selectWord(int box, int start, int length) override;
    ColourValue wordBack(int box) const override;
    void setWordBack(int box, ColourValue colour) override;
    ColourValue cellBack(int cell) const override;
    void setCellBack(int cell, ColourValue colour) override;
    char16_t cellCaption(int cell) const override;
    void setCellCaption(int cell, char16_t letter) override;
    bool cellVisible(int cell) const override;
    void setCellVisible(int cell, bool visible) override;
    void setStatusCaption(const std::u16string& caption) override;
    void setStatusVisible(bool visible) override;
    void setHideButtonEnabled(bool enabled) override;
    void newPuzzleShown() override;

    // Handlers.
    void Form_Load();
    void InitWordBoxes();
    void Form_KeyDown(int keyCode);
    void Wo_GotFocus(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void runHandler(const std::function<void()>& handler);
    bool holdBackFrame();
    // The desktop's font family at the size the fixed layout was made for.
    void applyLayoutFont();
    // F6: to the board, and from the board back to where the focus was.
    void switchBoardFocus();
    QWidget* focusBeforeBoard() const;
    // The length of the longest word of the list whose box is not green yet.
    int longestWordLeft() const;
    // The words of the list whose boxes are not green yet, in order.
    QStringList wordsLeft() const;

    Game m_game;
    QLabel* m_label1 = nullptr;
    std::array<WordBox*, 20> m_wo{};
    QLabel* m_genStatus = nullptr;
    QPushButton* m_bVerstecken = nullptr;
    QPushButton* m_bAufgeben = nullptr;
    QPushButton* m_bHilfe = nullptr;
    LetterBoard* m_board = nullptr;
    QPointer<QWidget> m_focusBeforeBoard;  // where F6 on the board goes back to

    // What the window's font was last chosen for.
    struct LayoutQuestion {
        QFont desktop;
        LayoutRoom room;
    };
    std::optional<LayoutQuestion> m_layoutFontFor;

    // While the generator runs, the window paints at most once a frame.
    static constexpr int kFrameMs = 16;
    QElapsedTimer m_lastFrame;
    QTimer m_frameDue;
};
