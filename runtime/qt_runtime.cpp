#include "qt_runtime.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// A box fixes its own size from its layout's minimum, so the width its title
// needs goes into the layout: an empty item as wide as that, less the
// margins, which adds no height and moves nothing.
QSpacerItem* titleRoom(const QDialog& box, const QLayout& layout)
{
    const QMargins margins = layout.contentsMargins() + box.contentsMargins();
    const int room = QtRuntime::widthForTitle(box.windowTitle()) - margins.left() - margins.right();
    return new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
}

// A message box lays itself out again whenever it is shown or changed; in
// the text's row across every column, the item leaves the places of icon,
// text and buttons as they were.
void keepTitleWhole(QMessageBox& box)
{
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(titleRoom(box, *grid), 0, 0, 1, grid->columnCount());
}

}  // namespace

QtRuntime::QtRuntime()
{
    Randomize();
    // Quitting from outside (the session ends, a signal) must stop any work
    // the game is doing between two event-processing calls, too.
    if (QCoreApplication::instance()) {
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         [this] { m_ending = true; });
    }
}

QString QtRuntime::displayText(const std::u16string& text)
{
    QString shown = QString::fromStdU16String(text);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

int QtRuntime::widthForTitle(const QString& title)
{
    QFont desktop = QApplication::font();
    desktop.setPointSize(kTitlePointSize);
    desktop.setBold(true);
    const qreal onDesktop = QFontMetricsF(desktop).horizontalAdvance(title) + kTitleBarRoom;
    // Qt's decoration paints with its painter's font, the application's,
    // resized but not made bold.
    QFont wayland = QApplication::font();
    wayland.setPixelSize(QtWaylandTitleBar::kTitlePixelSize);
    const qreal onWayland = QFontMetricsF(wayland).horizontalAdvance(title) + QtWaylandTitleBar::room();
    return static_cast<int>(std::ceil(std::max(onDesktop, onWayland)));
}

int QtRuntime::MsgBox(const std::u16string& prompt, int buttons, const std::u16string& title)
{
    throwIfEnding();
    QMessageBox box(m_window);
    box.setWindowTitle(QString::fromStdU16String(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(displayText(prompt));
    box.setIcon((buttons & 0x70) == Box::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon);
    int answer = Box::Ok;
    if ((buttons & 7) == Box::RetryCancel) {
        QPushButton* retry = box.addButton(QMessageBox::Retry);
        QPushButton* cancel = box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(retry);
        box.setEscapeButton(cancel);
        keepTitleWhole(box);
        box.exec();
        answer = box.clickedButton() == retry ? Box::Retry : Box::Cancel;
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        keepTitleWhole(box);
        box.exec();
    }
    throwIfEnding();
    return answer;
}

std::u16string QtRuntime::InputBox(const std::u16string& prompt, const std::u16string& title,
                                   const std::u16string& defaultText)
{
    throwIfEnding();
    QInputDialog dialog(m_window);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(QString::fromStdU16String(title));
    dialog.setLabelText(displayText(prompt));
    // The question as the box's description too.  A screen reader reads a
    // new box by its title, its role, and its description or the labels
    // that belong to nothing else; the question is the field's label, so
    // Orca 43 and 48 said "Spaltenanzahl Dialog" alone, and the question
    // only with the field, which they at times read without it.  Now Orca 48
    // says it twice with the box and again with the field, Orca 43 once
    // with each: more than needed, but never missing.  A message box's text
    // belongs to no field, and both read it with the box.
    dialog.setAccessibleDescription(dialog.labelText());
    // The prompt is our text, never markup.
    for (QLabel* label : dialog.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    dialog.setTextValue(QString::fromStdU16String(defaultText));
    // The dialog builds its layout when first asked for a size.
    dialog.minimumSizeHint();
    if (QLayout* layout = dialog.layout()) {
        layout->addItem(titleRoom(dialog, *layout));
        // A prompt's size is fixed, like a message box's: its least size is
        // its greatest, so a window manager that reads that (X11's, KWin)
        // offers no maximise button.  Qt 6.4's own title bar on Wayland
        // draws one whatever the window says; mutter ignores it there.
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }
    const bool accepted = dialog.exec() == QDialog::Accepted;
    throwIfEnding();
    return accepted ? dialog.textValue().toStdU16String() : std::u16string();
}

void QtRuntime::DoEvents()
{
    throwIfEnding();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    throwIfEnding();
}

float QtRuntime::Rnd()
{
    // splitmix64
    uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return drawOf(z);
}

float QtRuntime::drawOf(uint64_t bits)
{
    // 24 bits fit a float exactly, and dividing by 2^24 only moves the
    // exponent, so the draw never rounds up to 1.0, which a float uniform
    // distribution can.
    return static_cast<float>(bits >> 40) * (1.0f / 16777216.0f);
}

void QtRuntime::Randomize()
{
    m_state = static_cast<uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

void QtRuntime::End()
{
    if (!m_ending) {
        m_ending = true;
        // Closing the game's only window ends the event loop by itself; an
        // explicit exit would also cut short any loop started afterwards.
        if (m_window)
            m_window->close();
        else
            QCoreApplication::exit(0);
    }
    throw ProgramEnd{};
}

void QtRuntime::throwIfEnding() const
{
    if (m_ending) throw ProgramEnd{};
}
