// The game in its shown window: the board refresh against a plain repaint,
// the generator with Qt's real event processing against the generator alone
// with the same draws, and the latency of Escape during the hardest
// generation, and a move of the keyboard cursor against a plain repaint of one
// cell.  Both sides of every comparison run in turn, round by round.
//
//   bench_window [--rounds=N] [--only=refresh|generation|escape|cursor]
//
// Needs a display: run it on a virtual X server (xvfb-run -a) or with
// QT_QPA_PLATFORM=offscreen.

#include "bench_runtime.h"
#include "commands.h"
#include "form1.h"
#include "letter_board.h"
#include "qt_runtime.h"
#include "workloads.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The game's own runtime with the draws of the benchmark: DoEvents is
// QtRuntime's, so every pick processes events exactly as in the game.
class BenchQtRuntime : public QtRuntime {
public:
    FixedDraws draws;
    long long doEventsCalls = 0;
    // Called after each event processing, for the Escape measurement.
    void (*afterEvents)(void*) = nullptr;
    void* afterEventsData = nullptr;

    void DoEvents() override
    {
        ++doEventsCalls;
        QtRuntime::DoEvents();
        if (afterEvents) afterEvents(afterEventsData);
    }
    float Rnd() override { return draws.next(); }
    void Randomize() override {}
};

struct ModelSide {
    GameState state;
    NullWindow window;
    ModelRuntime rt;
    Game game{state, window, rt};
};

void drain()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool waitExposed(QWidget& w)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (w.windowHandle() && w.windowHandle()->isExposed()) return true;
    }
    return false;
}

// Two sides timed in turn, round by round (the first side first in even
// rounds), so that noise on the machine hits both; each round's ratio is the
// first side's time over the second's.
struct InTurn {
    std::vector<double> first, second, ratios;
};
template <class First, class Second>
InTurn timeInTurn(int rounds, First timeFirst, Second timeSecond)
{
    InTurn t;
    for (int r = 0; r < rounds; ++r) {
        double a, b;
        if (r % 2 == 0) {
            a = timeFirst(r);
            b = timeSecond(r);
        } else {
            b = timeSecond(r);
            a = timeFirst(r);
        }
        t.first.push_back(a);
        t.second.push_back(b);
        t.ratios.push_back(a / b);
    }
    return t;
}

// Finished 32 x 32 puzzles of twenty random words, different ones.
std::vector<GameState> finishedPuzzles(size_t count)
{
    std::vector<GameState> puzzles;
    ModelSide m;
    loadWords(m.state, randomWords32().words);
    for (long long i = 0; puzzles.size() < count; ++i) {
        m.rt.draws.reseed(puzzleSeed(100000 + i));
        if (generate(m.game, 32, 32)) puzzles.push_back(m.state);
    }
    return puzzles;
}

// Puts a finished puzzle on the board, as after a first game, and lets the
// window paint it.
void showPuzzle(Form1& form)
{
    form.game().state = finishedPuzzles(1).front();
    PrepareCells(form.game());
    ShowBoard(form.game());
    drain();
}

// ---- Board refresh ----

void boardRefresh(Form1& form, int rounds)
{
    // Two different puzzles, shown in turn, so that every refresh really
    // changes the letters.
    const std::vector<GameState> puzzles = finishedPuzzles(2);

    Game& game = form.game();
    LetterBoard* board = form.board();
    const InTurn t = timeInTurn(
        rounds,
        [&](int r) {
            game.state = puzzles[static_cast<size_t>(r % 2)];
            drain();
            const double t0 = nowSeconds();
            PrepareCells(game);
            ShowBoard(game);
            board->repaint();
            return nowSeconds() - t0;
        },
        [&](int) {
            drain();
            const double t0 = nowSeconds();
            board->repaint();
            return nowSeconds() - t0;
        });
    // The ratio is the median of the rounds' ratios: the two sides of a
    // round see the same load on the machine.
    const double mr = median(t.first), mp = median(t.second), ratio = median(t.ratios);
    std::printf("board refresh: %d rounds, median refresh %.3f ms, median plain repaint %.3f ms, "
                "median of the per-round ratios %.2f\n",
                rounds, mr * 1e3, mp * 1e3, ratio);
    printRow("Board refresh, 32 x 32",
             format("PrepareCells + ShowBoard + repaint %.2f ms, plain repaint %.2f ms: %.2f x", mr * 1e3, mp * 1e3,
                    ratio),
             "at most 1.5 x plain repaint", ratio <= 1.5 ? "met" : "MISSED");
}

// ---- Generation in the window ----

// Wall time and the processor time of this thread, which leaves out the
// time other programs on the machine took while the measured code waited.
struct Times {
    double wall = 0;
    double cpu = 0;

    static Times now() { return {nowSeconds(), threadCpuSeconds()}; }
    Times operator-(const Times& o) const { return {wall - o.wall, cpu - o.cpu}; }
};

// The ratio the target is about: time in the window against model only plus
// one idle event processing per poll, median over the rounds.
double floorRatio(const std::vector<double>& window, const std::vector<double>& model,
                  const std::vector<double>& calls, double idle)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < window.size(); ++i) ratios.push_back(window[i] / (model[i] + calls[i] * idle));
    return median(ratios);
}

void generationInWindow(Form1& form, BenchQtRuntime& rt, const Workload& w, int rounds)
{
    // The board shows a puzzle while the next one is generated, as in the
    // second game of a session.
    showPuzzle(form);
    ModelSide m;
    loadWords(m.state, w.words);
    Game& game = form.game();
    loadWords(game.state, w.words);

    std::vector<double> inWindow, inWindowCpu, modelOnly, modelOnlyCpu, idle, idleCpu, calls;
    int succeeded = 0;
    long long mismatches = 0;
    double sumWindow = 0;
    for (int r = 0; r < rounds; ++r) {
        const uint64_t seed = puzzleSeed(r);

        // One idle event processing, as the generator calls it, averaged over
        // a batch.
        drain();
        constexpr int kBatch = 200;
        const Times i0 = Times::now();
        for (int i = 0; i < kBatch; ++i) rt.QtRuntime::DoEvents();
        const Times idleBatch = Times::now() - i0;
        idle.push_back(idleBatch.wall / kBatch);
        idleCpu.push_back(idleBatch.cpu / kBatch);

        long long modelCalls = 0, windowCalls = 0;
        bool modelOk = false, windowOk = false;
        Times model, window;
        auto runModel = [&] {
            m.rt.draws.reseed(seed);
            const long long c0 = m.rt.doEventsCalls;
            const Times t = Times::now();
            modelOk = generate(m.game, w.columns, w.rows);
            model = Times::now() - t;
            modelCalls = m.rt.doEventsCalls - c0;
        };
        auto runWindow = [&] {
            drain();
            rt.draws.reseed(seed);
            const long long c0 = rt.doEventsCalls;
            const Times t = Times::now();
            windowOk = generate(game, w.columns, w.rows);
            window = Times::now() - t;
            windowCalls = rt.doEventsCalls - c0;
            // What the hide-words command does after every attempt.
            form.setStatusVisible(false);
            form.setHideButtonEnabled(true);
            drain();
        };
        if (r % 2 == 0) {
            runModel();
            runWindow();
        } else {
            runWindow();
            runModel();
        }
        // Same draws, same picks: the two sides must agree on both.
        if (modelCalls != windowCalls || modelOk != windowOk) ++mismatches;
        succeeded += windowOk ? 1 : 0;
        inWindow.push_back(window.wall);
        inWindowCpu.push_back(window.cpu);
        modelOnly.push_back(model.wall);
        modelOnlyCpu.push_back(model.cpu);
        calls.push_back(static_cast<double>(windowCalls));
        sumWindow += window.wall;
    }

    const double idleCall = median(idle);
    const double ratio = floorRatio(inWindow, modelOnly, calls, idleCall);
    const double cpuRatio = floorRatio(inWindowCpu, modelOnlyCpu, calls, median(idleCpu));
    std::printf("generation in the window, %s: %d rounds, %d%% succeed, median %.3f ms in the window "
                "(%.3f ms processor), %.3f ms model only, %.0f event polls, idle poll %.2f us (%.2f us processor); "
                "ratio %.2f, on processor time %.2f; draw mismatches %lld\n",
                w.name.c_str(), rounds, 100 * succeeded / rounds, median(inWindow) * 1e3, median(inWindowCpu) * 1e3,
                median(modelOnly) * 1e3, median(calls), idleCall * 1e6, median(idleCpu) * 1e6, ratio, cpuRatio,
                mismatches);
    printRow("Generation in the window: " + w.name,
             format("%.2f ms per puzzle (%.0f puzzles/s); model only %.3f ms + %.0f polls x %.2f us idle: %.2f x "
                    "(%.2f x on processor time)%s",
                    median(inWindow) * 1e3, static_cast<double>(rounds) / sumWindow, median(modelOnly) * 1e3,
                    median(calls), idleCall * 1e6, ratio, cpuRatio,
                    mismatches ? format("; %lld rounds with different draws!", mismatches).c_str() : ""),
             "at most 1.2 x (model only + polls x idle poll)", ratio <= 1.2 && !mismatches ? "met" : "MISSED");
}

// ---- Escape latency ----

struct EscapeProbe {
    BenchQtRuntime* rt = nullptr;
    Form1* form = nullptr;
    long long postAtCall = 0;
    double postedAt = 0;
    bool posted = false;
    bool seen = false;
};

void escapeHook(void* data)
{
    auto* p = static_cast<EscapeProbe*>(data);
    if (!p->posted && p->rt->doEventsCalls == p->postAtCall) {
        // Posted between two event-processing calls, that is while the
        // generator is busy with its picks, as a real key press arrives.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : p->form;
        p->posted = true;
        p->postedAt = nowSeconds();
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    }
    if (p->posted && p->form->game().state.LastKey == u'\x1b') p->seen = true;
}

void escapeLatency(Form1& form, BenchQtRuntime& rt, int samples)
{
    const Workload w = longWords();
    Game& game = form.game();
    ModelSide m;
    loadWords(m.state, w.words);
    showPuzzle(form);
    loadWords(game.state, w.words);
    const QWidget* focus = QApplication::focusWidget();
    const QString target = focus ? QStringLiteral("the focus widget (%1)").arg(QString::fromLatin1(focus->metaObject()->className()))
                                 : QStringLiteral("the window (no focus widget)");

    std::vector<double> latencies;
    int skipped = 0;
    for (long long s = 0; static_cast<int>(latencies.size()) < samples && s < samples * 4; ++s) {
        const uint64_t seed = puzzleSeed(500000 + s);
        // The model side tells how many polls this generation makes; the
        // Escape goes in somewhere between 10 % and 90 % of them.
        m.rt.draws.reseed(seed);
        const long long c0 = m.rt.doEventsCalls;
        generate(m.game, w.columns, w.rows);
        const long long total = m.rt.doEventsCalls - c0;
        const double at = 0.1 + 0.8 * static_cast<double>(s % 9) / 8.0;

        EscapeProbe probe;
        probe.rt = &rt;
        probe.form = &form;
        probe.postAtCall = rt.doEventsCalls + std::max(1LL, static_cast<long long>(at * static_cast<double>(total)));
        rt.afterEvents = escapeHook;
        rt.afterEventsData = &probe;
        drain();
        rt.draws.reseed(seed);
        const bool ok = generate(game, w.columns, w.rows);
        const double returned = nowSeconds();
        rt.afterEvents = nullptr;
        form.setStatusVisible(false);
        form.setHideButtonEnabled(true);
        drain();
        if (!probe.posted || !probe.seen || ok) {
            ++skipped;
            continue;
        }
        latencies.push_back(returned - probe.postedAt);
    }
    const double med = median(latencies), worst = percentile(latencies, 1.0);
    std::printf("escape latency: key posted to %s; %zu cancels (%d attempts skipped), "
                "median %.3f ms, 90th percentile %.3f ms, worst %.3f ms\n",
                qPrintable(target), latencies.size(), skipped, med * 1e3, percentile(latencies, 0.9) * 1e3,
                worst * 1e3);
    printRow("Escape latency, 20 words of 20 letters, 21 x 21",
             format("median %.3f ms, worst %.3f ms over %zu cancels", med * 1e3, worst * 1e3, latencies.size()),
             "under 16 ms", med < 0.016 && !latencies.empty() ? "met" : "MISSED");
}

// ---- Cursor move ----

// Counts the board's paints: a change is on screen once the paint it caused
// has run, since the frame is flushed right after it.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

void cursorMove(Form1& form, int rounds)
{
    showPuzzle(form);
    LetterBoard* board = form.board();
    board->setFocus(Qt::OtherFocusReason);
    drain();
    PaintCounter counter;
    board->installEventFilter(&counter);
    const QRect oneCell = LetterBoard::cellRect(CellIndex(10, 10));

    // Both sides run through the event loop to the painted frame: the key
    // press arrives as a posted event, as from the window system, passes
    // the window's key preview and moves the cursor, which repaints two
    // cells; the other side asks for a repaint of one cell.
    auto untilPainted = [&](double t0) {
        while (counter.paints == 0) QCoreApplication::processEvents(QEventLoop::AllEvents);
        return nowSeconds() - t0;
    };
    const InTurn t = timeInTurn(
        rounds,
        [&](int r) {
            drain();
            counter.paints = 0;
            // Right and Left in turn, so the cursor stays between two cells.
            const Qt::Key key = r % 2 == 0 ? Qt::Key_Right : Qt::Key_Left;
            const double t0 = nowSeconds();
            QCoreApplication::postEvent(board, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
            return untilPainted(t0);
        },
        [&](int) {
            drain();
            counter.paints = 0;
            const double t0 = nowSeconds();
            board->update(oneCell);
            return untilPainted(t0);
        });
    board->removeEventFilter(&counter);
    const std::vector<double>& moves = t.first;
    const double mm = median(moves), mp = median(t.second), ratio = median(t.ratios);
    std::printf("cursor move: %d rounds, median key press to painted frame %.3f ms, median one-cell repaint "
                "%.3f ms, median of the per-round ratios %.2f, worst move %.3f ms\n",
                rounds, mm * 1e3, mp * 1e3, ratio, percentile(moves, 1.0) * 1e3);
    printRow("Cursor move on the board",
             format("key press to painted frame %.3f ms, one cell's plain repaint %.3f ms: %.2f x", mm * 1e3,
                    mp * 1e3, ratio),
             "report; two cells repainted, nothing more", "reported");
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = 41;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--only=", 7) == 0)
            only = argv[i] + 7;
    }

    QApplication app(argc, argv);
    GameState state;
    BenchQtRuntime rt;
    Form1 form(state, rt);
    rt.setMainWindow(&form);
    form.showCentred();
    if (!waitExposed(form)) {
        std::fputs("the window was never exposed\n", stderr);
        return 1;
    }
    form.activateWindow();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));

    try {
        if (only.empty() || only == "refresh") boardRefresh(form, rounds * 3);
        if (only.empty() || only == "generation")
            for (const Workload& w : standardWorkloads()) generationInWindow(form, rt, w, rounds);
        if (only.empty() || only == "escape") escapeLatency(form, rt, rounds);
        if (only.empty() || only == "cursor") cursorMove(form, rounds * 5);
    } catch (const ProgramEnd&) {
        std::fputs("the window was closed during the benchmark\n", stderr);
        return 1;
    }
    return 0;
}
