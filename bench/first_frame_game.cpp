// The game's start, exactly as app/main.cpp does it, with the first-frame
// probe added: it prints the peak resident set and quits at the first
// painted frame of the window.

#include "first_frame.h"
#include "game_start.h"

#include "game_application.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (!haveDisplay()) {
        std::fputs("bench_first_frame_game needs a display (or QT_QPA_PLATFORM)\n", stderr);
        return 2;
    }

    choosePlatform();
    keepGtkOffAccessibilityBus();
    GameApplication app(argc, argv);
    describeApplication();
    installGermanQtTexts(app);
    reportFirstFrameAndQuit();
    return runGame(app);
}
