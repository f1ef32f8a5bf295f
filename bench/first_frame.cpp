#include "first_frame.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// VmHWM from /proc/self/status: the peak resident set so far, in KiB.
long peakResidentKiB()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kib = std::strtol(line + 6, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return kib;
}

class FirstFrame : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->window()->isVisible()) {
                m_seen = true;
                // The paint event opens the frame; the rest of the window
                // paints and the backing store is flushed before the event
                // loop takes the next posted call, so report from there.
                QMetaObject::invokeMethod(
                    this,
                    [] {
                        std::printf("first-frame %ld\n", peakResidentKiB());
                        std::fflush(stdout);
                        _exit(0);
                    },
                    Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

}  // namespace

void reportFirstFrameAndQuit()
{
    qApp->installEventFilter(new FirstFrame(qApp));
}
