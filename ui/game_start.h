#pragma once

class QApplication;

// The game's start, shared by the program and the start-up benchmark so that
// the benchmark measures exactly what a player starts.

// True when a display is configured (X11, Wayland, or a Qt platform chosen).
bool haveDisplay();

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
