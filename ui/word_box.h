#pragma once

#include "game_window.h"

#include <QLineEdit>
#include <QList>
#include <QPointer>

// A word box Wo(i): a line edit that remembers its background value, reports
// when it gets the focus, and never presses a button on Enter.  The layout
// lets each box cover the bottom of the one above it; the box with the focus
// comes to the front, so the word being typed shows whole, descenders too.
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
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyBack();
    void comeForward();
    void stepBack();

    int m_index;
    ColourValue m_back = kWindowBackground;
    // The controls above this box that leave it uncovered while it is in front.
    QList<QPointer<QWidget>> m_uncovered;
};
