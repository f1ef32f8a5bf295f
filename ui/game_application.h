#pragma once

#include <QApplication>

#include <QtGlobal>

#include <deque>

class QKeyEvent;

// The game's QApplication.  It keeps the time each key was pressed through
// a screen reader's hold on it.
//
// While a screen reader listens, Qt's accessibility bridge (Qt 6.4 and 6.8)
// takes every key the window system delivers, asks the screen reader
// whether it wants it, and posts the game a copy once the answer comes.
// The copy has lost the key's time stamp: it says 0, so the board saw two
// letters typed seconds apart as typed together.  The original passes here
// first, before any event filter (the bridge's is one), so its time is
// kept and given back to its copy.  Where the window system gives no time
// at all, the game's own clock stamps the key as it comes in.
class GameApplication : public QApplication {
    Q_OBJECT
public:
    GameApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    // Keeps the time of a key straight from the window system, or gives a
    // held key's copy back the time it was pressed.
    void stampKey(QKeyEvent& event, bool spontaneous);

    struct Held {
        int type;
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode;
        quint32 virtualKey;
        QString text;
        bool autoRepeat;
        quint64 timestamp;
    };
    // Keys as the window system delivered them, oldest first, until their
    // copies come back.  Keys the screen reader keeps for itself never come
    // back, and keys delivered straight away need no copy: both are passed
    // over by the next copy, and a few dozen at most are kept.
    std::deque<Held> m_held;
};
