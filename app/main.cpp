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
        std::fputs("Kelmarin braucht einen Bildschirm (keine DISPLAY- oder WAYLAND_DISPLAY-Variable gesetzt).\n"
                   "Kelmarin needs a display. Start it from a desktop session, or without one under\n"
                   "a virtual X server:  xvfb-run -a ./build/app/kelmarin\n",
                   stderr);
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelmarin"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QApplication::setDesktopFileName(QStringLiteral("de.kelmarin.Kelmarin"));

    GameState state;
    QtRuntime runtime;
    Form1 window(state, runtime);
    runtime.setMainWindow(&window);
    app.setWindowIcon(window.windowIcon());
    window.showCentred();
    return app.exec();
}
