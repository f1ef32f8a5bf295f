// Which Qt platform the game asks for, session by session.
#include "game_start.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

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

// The same sessions as the game meets them: in its own environment, read by
// choosePlatform() before Qt starts.  Without an X display there is nothing
// for the xcb platform to open, and a game that asked for it would not
// start at all.
class ChoosePlatform : public ::testing::TestWithParam<SessionCase> {
protected:
    const std::vector<const char*> m_names = {"QT_QPA_PLATFORM", "XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE",
                                              "WAYLAND_DISPLAY", "DISPLAY"};
    std::vector<std::optional<std::string>> m_saved;

    void SetUp() override
    {
        for (const char* name : m_names) {
            const char* value = std::getenv(name);
            m_saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override
    {
        for (size_t i = 0; i < m_names.size(); ++i) {
            if (m_saved[i]) qputenv(m_names[i], QByteArray::fromStdString(*m_saved[i]));
            else qunsetenv(m_names[i]);
        }
    }
};

TEST_P(ChoosePlatform, SetsXcbOnlyWhereTheSessionHasAnXDisplay)
{
    const SessionEnvironment& session = GetParam().session;
    const std::string values[] = {session.qtPlatform, session.currentDesktop, session.sessionType,
                                  session.waylandDisplay, session.x11Display};
    for (size_t i = 0; i < m_names.size(); ++i) {
        // An empty field is a variable the session does not set.
        if (values[i].empty()) qunsetenv(m_names[i]);
        else qputenv(m_names[i], QByteArray::fromStdString(values[i]));
    }
    choosePlatform();
    const std::string chosen = qEnvironmentVariable("QT_QPA_PLATFORM").toStdString();
    // What the game starts on: the platform it set, the one the session
    // chose, or Qt's own choice (empty).
    const std::string expected = GetParam().platform.empty() ? session.qtPlatform : GetParam().platform;
    EXPECT_EQ(chosen, expected) << "DISPLAY " << (session.x11Display.empty() ? "unset" : session.x11Display)
                                << ", WAYLAND_DISPLAY "
                                << (session.waylandDisplay.empty() ? "unset" : session.waylandDisplay);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, ChoosePlatform,
    ::testing::Values(
        SessionCase{"GnomeWaylandWithXWayland", {"", "GNOME", "wayland", "wayland-0", ":0"}, "xcb"},
        SessionCase{"GnomeWaylandWithoutXWayland", {"", "GNOME", "wayland", "wayland-0", ""}, ""},
        SessionCase{"GnomeWaylandDisplayOnly", {"", "GNOME", "", "wayland-0", ""}, ""},
        SessionCase{"GnomeWaylandPlatformChosen", {"wayland", "GNOME", "wayland", "wayland-0", ":0"}, ""},
        SessionCase{"GnomeOnX11", {"", "GNOME", "x11", "", ":0"}, ""},
        SessionCase{"KdeWayland", {"", "KDE", "wayland", "wayland-0", ":0"}, ""}),
    [](const ::testing::TestParamInfo<SessionCase>& info) { return std::string(info.param.name); });

}  // namespace
