#include "game_start.h"

#include "form1.h"
#include "game_state.h"
#include "qt_runtime.h"

#include <QApplication>

#include <cstdlib>

bool haveDisplay()
{
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

void describeApplication()
{
    QApplication::setApplicationName(QStringLiteral("Kelmarin"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QApplication::setDesktopFileName(QStringLiteral("de.kelmarin.Kelmarin"));
}

int runGame(QApplication& app)
{
    GameState state;
    QtRuntime runtime;
    Form1 window(state, runtime);
    runtime.setMainWindow(&window);
    app.setWindowIcon(window.windowIcon());
    window.showCentred();
    return app.exec();
}
