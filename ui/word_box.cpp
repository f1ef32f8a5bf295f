#include "word_box.h"

#include "colours.h"

#include <QApplication>
#include <QEvent>

WordBox::WordBox(int index, QWidget* parent) : QLineEdit(parent), m_index(index)
{
}

void WordBox::setBack(ColourValue colour)
{
    if (m_back == colour) return;
    m_back = colour;
    applyBack();
}

void WordBox::applyBack()
{
    QPalette pal = QApplication::palette(this);
    if (m_back != kWindowBackground) pal.setColor(QPalette::Base, resolveColour(m_back, pal));
    setPalette(pal);
}

void WordBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    emit gotFocus(m_index);
}

void WordBox::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // A new desktop palette: a system colour must follow it.
    if (event->type() == QEvent::ApplicationPaletteChange) applyBack();
}
