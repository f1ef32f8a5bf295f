#pragma once

#include <QAccessible>

class QWidget;

// Screen-reader access to the game's text fields: the word boxes and the
// line edits of the size prompts.
//
// Installs the factory that describes every QLineEdit (and so every word box)
// with the game's own interface: Qt's text, editable-text and value, but each
// text's attributes are one run over the whole text.  Qt 6.4 reports empty
// runs for a line edit, and Orca 43 ends a line where such a run starts, so
// it read "Hie" for "Hier".  Must run before anything asks Qt for a line
// edit's interface; calling it again does nothing.
void installTextFieldAccessibility();

// While one lives, the focus and selection events of the line edits inside
// `window` are held back, and so is nothing else: a command that gives box
// after box the focus to read them is heard as the one focus it ends on.
// That focus is told when the first event about anything else comes (a
// prompt, a message box) or when the hold ends, whichever is first; the
// focus itself moves as it always does.  Holds that overlap are not
// supported.
class BoxFocusHold {
public:
    explicit BoxFocusHold(QWidget* window);
    ~BoxFocusHold();
    BoxFocusHold(const BoxFocusHold&) = delete;
    BoxFocusHold& operator=(const BoxFocusHold&) = delete;

private:
    static void handle(QAccessibleEvent* event);
    void release();

    static BoxFocusHold* s_active;
    QWidget* m_window;
    QAccessible::UpdateHandler m_previous;
    bool m_focusHeld = false;
};
