// Which Qt platform the game asks for, session by session.
#include "game_start.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct SessionCase {
    const char* name;
    SessionEnvironment session;
    std::string platform;  // what the game asks for; empty: Qt's own choice stands
};

void PrintTo(const SessionCase& c, std::ostream* os)
{
    *os << c.name;
}

class PlatformForSession : public ::testing::TestWithParam<SessionCase> {};

TEST_P(PlatformForSession, AsksForXWaylandOnlyOnGnomesWaylandSessionWithAnXDisplay)
{
    EXPECT_EQ(platformForSession(GetParam().session), GetParam().platform);
}

// The fields: QT_QPA_PLATFORM, XDG_CURRENT_DESKTOP, XDG_SESSION_TYPE,
// WAYLAND_DISPLAY, DISPLAY.
INSTANTIATE_TEST_SUITE_P(
    Sessions, PlatformForSession,
    ::testing::Values(
        SessionCase{"GnomeWaylandWithXWayland", {"", "GNOME", "wayland", "wayland-0", ":0"}, "xcb"},
        SessionCase{"GnomeNamedAmongOthers", {"", "ubuntu:GNOME", "wayland", "wayland-0", ":0"}, "xcb"},
        SessionCase{"GnomeClassic", {"", "GNOME-Classic:GNOME", "wayland", "wayland-0", ":1"}, "xcb"},
        SessionCase{"GnomeInSmallLetters", {"", "gnome", "wayland", "wayland-0", ":0"}, "xcb"},
        SessionCase{"GnomeWithoutSessionTypeButWaylandDisplay", {"", "GNOME", "", "wayland-0", ":0"}, "xcb"},
        SessionCase{"GnomeWithoutXDisplay", {"", "GNOME", "wayland", "wayland-0", ""}, ""},
        SessionCase{"GnomePlatformChosenWayland", {"wayland", "GNOME", "wayland", "wayland-0", ":0"}, ""},
        SessionCase{"GnomePlatformChosenXcb", {"xcb", "GNOME", "wayland", "wayland-0", ":0"}, ""},
        SessionCase{"GnomeOnX11", {"", "GNOME", "x11", "", ":0"}, ""},
        SessionCase{"KdeWayland", {"", "KDE", "wayland", "wayland-0", ":0"}, ""},
        SessionCase{"SwayWayland", {"", "sway", "wayland", "wayland-1", ":0"}, ""},
        SessionCase{"KdeX11", {"", "KDE", "x11", "", ":0"}, ""},
        SessionCase{"NameOnlyContainingGnome", {"", "NotGNOMEish", "wayland", "wayland-0", ":0"}, ""},
        SessionCase{"OtherNameStartingWithGnome", {"", "GNOME-Flashback", "wayland", "wayland-0", ":0"}, ""},
        SessionCase{"NoSessionVariables", {"", "", "", "", ""}, ""},
        SessionCase{"OnlyAnXDisplay", {"", "", "", "", ":99"}, ""}),
    [](const ::testing::TestParamInfo<SessionCase>& info) { return std::string(info.param.name); });

}  // namespace
