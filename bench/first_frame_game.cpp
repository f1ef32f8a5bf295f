// The game's start, exactly as app/main.cpp does it, with the first-frame
// probe added: it prints the peak resident set and quits at the first
// painted frame of the window.

#include "first_frame.h"
#include "form1.h"
#include "game_state.h"
#include "qt_runtime.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

bool haveDisplay()
{
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char* argv[])
{
    if (!haveDisplay()) {
        std::fputs("bench_first_frame_game needs a display (or QT_QPA_PLATFORM)\n", stderr);
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelmarin"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QApplication::setDesktopFileName(QStringLiteral("de.kelmarin.Kelmarin"));
    reportFirstFrameAndQuit();

    GameState state;
    QtRuntime runtime;
    Form1 window(state, runtime);
    runtime.setMainWindow(&window);
    app.setWindowIcon(window.windowIcon());
    window.showCentred();
    return app.exec();
}
