#include "word_box.h"

#include "colours.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>

#include <utility>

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
    // A box in the window background has no palette of its own, so that it
    // follows every palette the desktop hands over later; any other colour
    // is the box's own base only, the rest still the window's.
    if (m_back == kWindowBackground) {
        setPalette(QPalette());
        return;
    }
    QPalette own;
    own.setColor(QPalette::Base, resolveColour(m_back, QApplication::palette(this)));
    setPalette(own);
}

void WordBox::focusInEvent(QFocusEvent* event)
{
    comeForward();
    QLineEdit::focusInEvent(event);
    emit gotFocus(m_index);
}

void WordBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A box over the window or the box's own menu leaves it the window's
    // focus, and the word on show in front.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) stepBack();
}

void WordBox::comeForward()
{
    QWidget* parent = parentWidget();
    if (!parent) return;
    // The focus can move while the window is inactive, and no box hears it
    // leave then; only one box is ever in front (this one again, when it
    // gets the focus back from a box over the window).
    for (WordBox* box : parent->findChildren<WordBox*>(Qt::FindDirectChildrenOnly)) box->stepBack();
    // Whatever is stacked above this box (a later sibling) leaves out where
    // it covers it.  A mask rather than raise(): the order of the window's
    // children is the order a screen reader walks, and it must not change
    // with the focus.
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(this) + 1; i < siblings.size(); ++i) {
        auto* sibling = qobject_cast<QWidget*>(siblings[i]);
        if (!sibling || sibling->isWindow()) continue;
        const QRect covered = sibling->geometry() & geometry();
        if (covered.isEmpty()) continue;
        sibling->setMask(QRegion(sibling->rect()) - covered.translated(-sibling->pos()));
        m_uncovered.append(sibling);
    }
}

void WordBox::stepBack()
{
    for (const QPointer<QWidget>& sibling : std::exchange(m_uncovered, {}))
        if (sibling) sibling->clearMask();
}

void WordBox::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // A new desktop palette: a system colour must follow it.
    if (event->type() == QEvent::ApplicationPaletteChange) applyBack();
    // A platform theme may hand every widget the whole new palette as its
    // own (qt6ct does, when its colours change while the game runs), which
    // would take a found word's green away: the box lays its colour over it.
    if (event->type() == QEvent::PaletteChange && m_back != kWindowBackground) {
        const QColor colour = resolveColour(m_back, QApplication::palette(this));
        if (palette().color(QPalette::Active, QPalette::Base) == colour &&
            palette().color(QPalette::Inactive, QPalette::Base) == colour)
            return;
        QPalette given = palette();
        given.setColor(QPalette::Base, colour);
        setPalette(given);
    }
}

void WordBox::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    drawHighContrastBoundary(*this);
}
