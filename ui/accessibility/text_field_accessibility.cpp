/*
 * Answers screen-reader queries about line edits straight from the live QLineEdit, and can hold
 * back the focus and selection events those fields raise. Qt asks the factory for an interface,
 * and each call on it reads or changes the field at that moment, so no copy of the text can go
 * stale. Text queries go through one helper that decides what a masked field may reveal. The event
 * hold works separately: its constructor swaps in its own accessibility update handler, and the
 * first unrelated event or the destructor puts the previous handler back and reports the focus
 * once.
 */
#include "text_field_accessibility.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }

    // An empty result for one source falls through to the next: the shown text, then Qt's own
    // answer, and for a description the placeholder last, so an explicit description or tooltip
    // wins over it.
    QString text(QAccessible::Text t) const override
    {
        QString str;
        if (t == QAccessible::Value) str = shownText();
        if (str.isEmpty()) str = QAccessibleWidget::text(t);
        if (str.isEmpty() && t == QAccessible::Description) str = edit()->placeholderText();
        return str;
    }

    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        if (!edit()->isReadOnly()) edit()->setText(text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (edit()->isReadOnly())
            s.readOnly = true;
        else
            s.editable = true;
        // Every echo mode but Normal counts as a password field, NoEcho included.
        if (edit()->echoMode() != QLineEdit::Normal) s.passwordEdit = true;
        s.selectableText = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The casts matter because the result is a void pointer: each base class sits at its own
        // address inside the object, and a plain `this` would point to the wrong one.
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !edit()->hasSelectedText()) return;
        *startOffset = edit()->selectionStart();
        *endOffset = edit()->selectionEnd();
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0) edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0) return;
        // QLineEdit wants a start and a length, while the interface passes an end offset that is
        // not part of the selection: 1 to 3 in "Hier" becomes start 1, length 2, which selects
        // "ie".
        edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        if (startOffset > endOffset) return {};
        return shownText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(edit()->text().size()); }
    QRect characterRect(int offset) const override
    {
        // Where the text starts in the field, as QLineEdit lays it out, and
        // the character's advance from there.  A text longer than the
        // field is scrolled, which this does not follow; the boxes hold 20
        // capitals and are wide enough for them.
        QStyleOptionFrame option;
        option.initFrom(edit());
        QRect area = edit()->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit());
        area = area.marginsRemoved(edit()->textMargins());
        const QString shown = shownText();
        const QFontMetrics metrics = edit()->fontMetrics();
        const int before = metrics.horizontalAdvance(shown.left(offset));
        // The offset just behind the last character is where the caret can stand; it gets a box of
        // width 0. For offset 2 in "Hier" the box starts after the advance of "Hi" and is as wide
        // as "e".
        const int width = offset < shown.size() ? metrics.horizontalAdvance(shown.at(offset)) : 0;
        const int top = area.top() + (area.height() - metrics.height()) / 2;
        const QRect r(area.left() + 2 + before, top, width, metrics.height());
        return QRect(edit()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // The end comes first and the start second, so the start is what stays in view when the
        // range is wider than the field. The caret is left at startIndex.
        edit()->setCursorPosition(endIndex);
        edit()->setCursorPosition(startIndex);
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        // One run over the whole text, with no attributes: a field has one
        // font and one colour.
        (void)offset;
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    // Deleting and inserting both end here, as a replacement with empty text or of an empty range.
    // The whole text is set anew, so QLineEdit drops its undo history and puts the cursor at the
    // end.
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        if (edit()->isReadOnly()) return;
        const QString old = edit()->text();
        startOffset = std::clamp(startOffset, 0, static_cast<int>(old.size()));
        // The end is clamped against the already clamped start, so the range can't turn negative.
        // In "Hier", 2 to 9 becomes 2 to 4, and 6 to 1 becomes the empty range at 4, which
        // appends.
        endOffset = std::clamp(endOffset, startOffset, static_cast<int>(old.size()));
        edit()->setText(old.left(startOffset) + text + old.mid(endOffset));
    }

private:
    // The text as shown: a password field shows its mask characters.
    QString shownText() const
    {
        const QLineEdit* e = edit();
        switch (e->echoMode()) {
        case QLineEdit::Normal: return e->text();
        case QLineEdit::NoEcho: return {};
        default: return e->displayText();
        }
    }
};

QAccessibleInterface* textFieldFactory(const QString& className, QObject* object)
{
    // Qt offers an object's class name first and then those of its base classes, so subclasses of
    // QLineEdit get here too. Returning null leaves the object to other factories and Qt's own.
    if (className != QLatin1String("QLineEdit")) return nullptr;
    auto* edit = qobject_cast<QLineEdit*>(object);
    // A spin box's own line edit is described by the spin box, as Qt does.
    if (!edit || edit->objectName() == QLatin1String("qt_spinbox_lineedit")) return nullptr;
    return new LineEditAccessible(edit);
}

// The events a screen reader speaks while a box gets the focus and its text
// is selected.
bool isFocusOrSelection(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::Focus:
    case QAccessible::StateChanged:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::Selection:
    case QAccessible::SelectionAdd:
    case QAccessible::SelectionRemove:
    case QAccessible::SelectionWithin:
        return true;
    default:
        return false;
    }
}

}  // namespace

void installTextFieldAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(textFieldFactory);
        return true;
    }();
    (void)installed;
}

BoxFocusHold* BoxFocusHold::s_active = nullptr;

BoxFocusHold::BoxFocusHold(QWidget* window) : m_window(window), m_previous(nullptr)
{
    if (s_active || !QAccessible::isActive()) {
        // A hold made while another is active, or while no client listens, stays inert for its
        // whole life: it never becomes s_active, so its destructor releases nothing.
        m_window = nullptr;
        return;
    }
    s_active = this;
    m_previous = QAccessible::installUpdateHandler(&BoxFocusHold::handle);
}

BoxFocusHold::~BoxFocusHold()
{
    if (s_active == this) release();
}

void BoxFocusHold::handle(QAccessibleEvent* event)
{
    BoxFocusHold* hold = s_active;
    QObject* about = event->object();
    // The event's object can be null, as for the board's cells, whose interfaces have none; such
    // an event counts as something else and ends the hold.
    const bool box = about && about->inherits("QLineEdit") && static_cast<QWidget*>(about)->window() == hold->m_window;
    if (box && isFocusOrSelection(event->type())) {
        // Only a dropped focus event sets this. A hold that swallowed nothing but selection events
        // reports no focus at its end.
        hold->m_focusHeld |= event->type() == QAccessible::Focus;
        return;
    }
    // Something else happens (a prompt comes up): the read is over.
    hold->release();
    QAccessible::updateAccessibility(event);
}

void BoxFocusHold::release()
{
    // Both the pointer and the handler are reset before the focus is told, so that event goes to
    // the previous handler and not back into handle(). When handle() calls this, the held focus is
    // also heard before the event that ended the hold.
    s_active = nullptr;
    QAccessible::installUpdateHandler(m_previous);
    QWidget* focus = m_window->focusWidget();
    // focusWidget() names the window's focus child even while the window is inactive, so
    // hasFocus() checks that the field really has the keyboard.
    if (m_focusHeld && focus && focus->inherits("QLineEdit") && focus->hasFocus()) {
        QAccessibleEvent told(focus, QAccessible::Focus);
        QAccessible::updateAccessibility(&told);
    }
}
