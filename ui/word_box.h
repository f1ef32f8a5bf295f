#pragma once

#include "game_window.h"

#include <QLineEdit>

// A word box Wo(i): a line edit that remembers its background value, reports
// when it gets the focus, and never presses a button on Enter.
class WordBox : public QLineEdit {
    Q_OBJECT
public:
    WordBox(int index, QWidget* parent);

    int index() const { return m_index; }
    ColourValue back() const { return m_back; }
    void setBack(ColourValue colour);

signals:
    void gotFocus(int index);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyBack();

    int m_index;
    ColourValue m_back = kWindowBackground;
};
