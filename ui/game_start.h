#pragma once

#include <string>

class QApplication;

// The game's start, shared by the program and the start-up benchmark so that
// the benchmark measures exactly what a player starts.

// True when a display is configured (X11, Wayland, or a Qt platform chosen).
bool haveDisplay();

// What a desktop session says about where the game's windows can go; an
// empty string is a variable that is not set.
struct SessionEnvironment {
    std::string qtPlatform;      // QT_QPA_PLATFORM
    std::string currentDesktop;  // XDG_CURRENT_DESKTOP: desktop names, colon-separated
    std::string sessionType;     // XDG_SESSION_TYPE: "wayland", "x11", ...
    std::string waylandDisplay;  // WAYLAND_DISPLAY
    std::string x11Display;      // DISPLAY
};

// The Qt platform the game asks for in this session: "xcb" on GNOME's
// Wayland session where mutter offers XWayland (an X display), unless a
// platform is chosen already; otherwise empty, and Qt chooses as always.
std::string platformForSession(const SessionEnvironment& session);

// Sets QT_QPA_PLATFORM when platformForSession() asks for a platform.  Must
// run before the QApplication is created.
void choosePlatform();

// Keeps GTK, which Qt's GTK platform theme starts on GNOME and similar
// desktops, from registering a second, empty application for the game on
// the accessibility bus.  Must run before the QApplication is created.
void keepGtkOffAccessibilityBus();

// Names the application for the desktop: window grouping and the .desktop file.
void describeApplication();

// Makes Qt's own texts German whatever the locale: the buttons of the boxes,
// the text boxes' context menu and whatever else Qt draws itself, from Qt's
// German catalogue (Debian: qt6-translations-l10n).  Without the catalogue
// they stay English.  Returns whether it was found.
bool installGermanQtTexts(QApplication& app);

// Creates the game state, the runtime and the window, shows the window
// centred and runs the event loop until the program ends.
int runGame(QApplication& app);
