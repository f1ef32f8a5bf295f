#pragma once

#include "runtime.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>

// The game's runtime on Qt: QMessageBox and QInputDialog for the boxes,
// QCoreApplication::processEvents for DoEvents, and a 24-bit generator for
// Rnd.  Boxes are modal to the main window and show their texts as plain text.
class QtRuntime : public Runtime {
public:
    QtRuntime();

    // The window the boxes belong to and that End() closes; may be null.
    void setMainWindow(QWidget* window) { m_window = window; }

    int MsgBox(const std::u16string& prompt, int buttons, const std::u16string& title) override;
    std::u16string InputBox(const std::u16string& prompt, const std::u16string& title,
                            const std::u16string& defaultText) override;
    void DoEvents() override;
    float Rnd() override;
    void Randomize() override;
    [[noreturn]] void End() override;
    bool Ending() const override { return m_ending; }

    // A desktop draws a box's title in its own bold title font (GNOME at 11
    // points, KDE at 10), centred between the window icon on the left and the
    // title-bar buttons on the right, and cuts it short where the box is too
    // narrow; Qt sizes a box by its text and buttons alone.  So every box is
    // at least as wide as its title in the application's font family at 11
    // points bold, plus kTitleBarRoom: three title-bar buttons of about 20
    // pixels with their gaps and the frame's edge take about 60 pixels on
    // the right, and a centred title needs as much on the left, where the
    // icon takes less.  In device-independent pixels, so a scale factor
    // grows it along with the title bar.
    static constexpr int kTitlePointSize = 11;
    static constexpr int kTitleBarRoom = 2 * 60;
    static int widthForTitle(const QString& title);

    // Converts a carriage return, the game's line break, to Qt's.
    static QString displayText(const std::u16string& text);

    // The draw Rnd makes of one 64-bit output of its generator: the top 24
    // bits over 2^24, so 0 for all zeros and 1 - 2^-24 for all ones, never
    // 1.0.
    static float drawOf(uint64_t bits);

private:
    void throwIfEnding() const;

    QPointer<QWidget> m_window;
    uint64_t m_state = 0x853c49e6748fea9bULL;
    bool m_ending = false;
};
