/*
 * Ends with status 2 when there is no display; otherwise sets up the application object and
 * returns runGame's result as the exit status.
 */
#include "game_start.h"

#include "game_application.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (!haveDisplay()) {
        std::fputs("Kelmarin braucht einen Bildschirm (keine DISPLAY- oder WAYLAND_DISPLAY-Variable gesetzt).\n"
                   "Kelmarin needs a display. Start it from a desktop session, or without one under\n"
                   "a virtual X server:  xvfb-run -a ./build/app/kelmarin\n",
                   stderr);
        return 2;
    }

    // Qt loads its platform plugin while the application object is constructed, so a later choice
    // would come too late.
    choosePlatform();
    keepGtkOffAccessibilityBus();
    GameApplication app(argc, argv);
    describeApplication();
    installGermanQtTexts(app);
    return runGame(app);
}
