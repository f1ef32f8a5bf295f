#include "game_start.h"

#include "form1.h"
#include "game_state.h"
#include "qt_runtime.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdlib>

bool haveDisplay()
{
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

void keepGtkOffAccessibilityBus()
{
    // On a GTK-based desktop Qt loads its GTK platform theme for the
    // desktop's colours and fonts, which initialises GTK, and GTK's
    // accessibility bridge registers the process as an application of its
    // own ("kelmarin", no children) beside the one Qt's bridge registers
    // ("Kelmarin").  A screen reader that looks the game up by its process id
    // can land on the empty one.  GTK shows no window of the game, so its
    // bridge has nothing to offer; Qt's own bridge does not read this.
    qputenv("NO_AT_BRIDGE", "1");
}

void describeApplication()
{
    QApplication::setApplicationName(QStringLiteral("Kelmarin"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QApplication::setDesktopFileName(QStringLiteral("de.kelmarin.Kelmarin"));
}

bool installGermanQtTexts(QApplication& app)
{
    // Every text of the game is German, so Qt's must be too, also where the
    // desktop runs in English or in no locale at all.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QApplication::installTranslator(translator);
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
