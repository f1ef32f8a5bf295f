#include "game_start.h"

#include "form1.h"
#include "game_state.h"
#include "qt_runtime.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

bool haveDisplay()
{
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

namespace {

bool namesGnome(std::string_view desktops)
{
    // "GNOME", "ubuntu:GNOME", "GNOME-Classic:GNOME": one name of the list
    // is enough, in any case.
    while (!desktops.empty()) {
        const size_t colon = desktops.find(':');
        const std::string_view name = desktops.substr(0, colon);
        if (std::equal(name.begin(), name.end(), "gnome", "gnome" + 5,
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
            return true;
        if (colon == std::string_view::npos) break;
        desktops.remove_prefix(colon + 1);
    }
    return false;
}

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::string platformForSession(const SessionEnvironment& session)
{
    const bool wayland = session.sessionType == "wayland" || !session.waylandDisplay.empty();
    if (!session.qtPlatform.empty() || !wayland || session.x11Display.empty() || !namesGnome(session.currentDesktop))
        return {};
    return "xcb";
}

void choosePlatform()
{
    // On GNOME's Wayland session mutter centres a box over the window it
    // belongs to only when it knows the box is a dialog, which a Wayland
    // client tells it through GNOME's own protocol (gtk-shell's set_modal);
    // Qt 6.4 does not speak it, so every box would open at the first free
    // place on the screen, away from the game.  Through XWayland mutter
    // reads Qt's dialog type, centres the boxes over the window and draws
    // GNOME's title bars on all of them; Qt 5 made the same choice on GNOME.
    // Whole scale factors stay as sharp (Qt takes them from Xft.dpi, which
    // GNOME sets); only GNOME's fractional scaling, which stretches X11
    // windows, would be sharper on Wayland.  A platform the player or the
    // desktop chose stays, and without an X display the game stays on
    // Wayland.
    const std::string platform = platformForSession({variable("QT_QPA_PLATFORM"), variable("XDG_CURRENT_DESKTOP"),
                                                     variable("XDG_SESSION_TYPE"), variable("WAYLAND_DISPLAY"),
                                                     variable("DISPLAY")});
    if (!platform.empty()) qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(platform));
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
