#include "game_start.h"

#include "game_application.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

// One application for all UI tests, the game's own, on the offscreen
// platform unless the caller chose another (for example xcb under Xvfb, to
// watch them).
int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    GameApplication app(argc, argv);
    // Qt's own texts as the game shows them.
    if (!installGermanQtTexts(app))
        std::fputs("Qt's German texts are missing: scripts/install-deps.sh play installs them\n", stderr);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
