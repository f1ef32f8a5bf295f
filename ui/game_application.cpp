#include "game_application.h"

#include <QDeadlineTimer>
#include <QKeyEvent>

#include <algorithm>

namespace {

// Enough for every key a player can type while a slow screen reader keeps
// them waiting (the bridge gives up on an answer after a tenth of a second
// and passes on everything it holds).
constexpr size_t kMaxHeld = 64;

}  // namespace

GameApplication::GameApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GameApplication::notify(QObject* receiver, QEvent* event)
{
    // A key comes to the window first, and from there to the widget with
    // the focus: only the window's delivery is the key as pressed.
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && receiver->isWindowType())
        stampKey(*static_cast<QKeyEvent*>(event), event->spontaneous());
    return QApplication::notify(receiver, event);
}

void GameApplication::stampKey(QKeyEvent& event, bool spontaneous)
{
    const auto same = [&event](const Held& held) {
        return held.type == event.type() && held.key == event.key() && held.modifiers == event.modifiers() &&
               held.scanCode == event.nativeScanCode() && held.virtualKey == event.nativeVirtualKey() &&
               held.text == event.text() && held.autoRepeat == event.isAutoRepeat();
    };
    if (spontaneous) {
        // Straight from the window system, before anybody holds it.
        if (event.timestamp() == 0)
            event.setTimestamp(quint64(QDeadlineTimer::current(Qt::PreciseTimer).deadline()));
        if (m_held.size() == kMaxHeld) m_held.pop_front();
        m_held.push_back({event.type(), event.key(), event.modifiers(), event.nativeScanCode(),
                          event.nativeVirtualKey(), event.text(), event.isAutoRepeat(), event.timestamp()});
        return;
    }
    if (event.timestamp() != 0) return;
    // A copy comes back in the order the keys were held, so it is the
    // oldest key held that it equals; what was held before that is gone.
    const auto it = std::find_if(m_held.begin(), m_held.end(), same);
    if (it == m_held.end()) return;
    event.setTimestamp(it->timestamp);
    m_held.erase(m_held.begin(), it + 1);
}
