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

    // A box's title must show whole in two kinds of title bar.
    //
    // A desktop (openbox, KWin, mutter on X11) draws it in its own bold title
    // font (GNOME at 11 points, KDE at 10), centred between the window icon
    // on the left and the title-bar buttons on the right, and cuts it short
    // where the box is too narrow: three buttons of about 20 pixels with
    // their gaps and the frame's edge take about 60 pixels on the right, and
    // a centred title needs as much on the left, where the icon takes less.
    static constexpr int kTitlePointSize = 11;
    static constexpr int kTitleBarRoom = 2 * 60;

    // Where the compositor draws no title bars (mutter on Wayland), Qt 6.4
    // draws them itself with its "bradient" decoration.  Its geometry, from
    // qtwayland 6.4.2, src/plugins/decorations/bradient/main.cpp
    // (BUTTON_WIDTH, BUTTON_SPACING, BUTTONS_RIGHT_MARGIN, margins() and
    // paint()), in device-independent pixels:
    struct QtWaylandTitleBar {
        // The decoration's frame on the left and right of the box.
        static constexpr int kFrame = 3;
        // Minimise, maximise and close, always all three, whatever the
        // window's flags say.
        static constexpr int kButtons = 3;
        static constexpr int kButtonWidth = 18;
        static constexpr int kButtonSpacing = 5;
        static constexpr int kButtonsRightMargin = 8;
        static constexpr int kIconSize = 22;
        // The title is drawn in the application's font at this pixel size,
        // regular weight, centred over the whole width of the decoration
        // (box and frame), and clipped from kButtonSpacing past the icon to
        // kButtonSpacing before the minimise button.
        static constexpr int kTitlePixelSize = 14;

        // The pixels right of the title's clip: 3 x 18 + 2 x 5 + 8 to the
        // minimise button's left edge, and 5 before it, less one, as the
        // clip's right edge (QRect::setRight) is its own last pixel: 76.
        static constexpr int rightOfClip()
        {
            return kButtons * kButtonWidth + (kButtons - 1) * kButtonSpacing + kButtonsRightMargin + kButtonSpacing - 1;
        }
        // The pixels left of it: 3 + 5 + 22 + 5 = 35.
        static constexpr int leftOfClip() { return kFrame + kButtonSpacing + kIconSize + kButtonSpacing; }
        // A centred title keeps the larger of the two on both sides; the
        // frame widens the decoration, not the box: 2 x 76 - 2 x 3 = 146.
        static constexpr int room()
        {
            return 2 * (rightOfClip() > leftOfClip() ? rightOfClip() : leftOfClip()) - 2 * kFrame;
        }
    };

    // The width a box needs for its title in either kind of title bar, in
    // device-independent pixels, so a scale factor grows it along with the
    // title bar.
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
