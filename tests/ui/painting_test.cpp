// The window really paints: real paint events on the offscreen platform,
// counted as they arrive, not widget state read back.
#include "window_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPaintEvent>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Records every paint event of the widgets it watches.
class PaintRecorder : public QObject {
public:
    struct Paint {
        QObject* widget;
        QRegion region;
        qint64 atMs;
    };
    std::vector<Paint> paints;
    QElapsedTimer clock;

    explicit PaintRecorder(std::initializer_list<QWidget*> widgets)
    {
        clock.start();
        for (QWidget* w : widgets) w->installEventFilter(this);
    }

    int count(QObject* widget) const
    {
        int n = 0;
        for (const Paint& p : paints) n += p.widget == widget;
        return n;
    }

    QRegion painted(QObject* widget) const
    {
        QRegion all;
        for (const Paint& p : paints)
            if (p.widget == widget) all += p.region;
        return all;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            paints.push_back({watched, static_cast<QPaintEvent*>(event)->region(), clock.elapsed()});
        return false;
    }
};

constexpr qint64 kFrameNs = 16'000'000;

// Records, on one clock, the frames a window is asked for (each
// QEvent::UpdateRequest, also those it holds back), the paints of all its
// widgets, and the paints of one label with the text painted.
class FrameRecorder : public QObject {
public:
    struct Paint {
        qint64 atNs;
        QString text;
    };
    std::vector<qint64> requests;
    std::vector<qint64> framesTaken;  // the requests the window let through, as it let them
    std::vector<qint64> windowPaints;
    std::vector<Paint> labelPaints;
    QElapsedTimer clock;

    FrameRecorder(QWidget* window, QLabel* label) : m_window(window), m_label(label), m_taken(this)
    {
        clock.start();
        // Filters run newest first.  The window filters its own events and
        // holds a frame back there; the filter taking frames goes behind it,
        // so that it sees only the requests the window let through, at the
        // moment it did.  (Counted from before its decision, a busy machine
        // that stopped the test in between would put the window's frame
        // earlier than it was.)  This one sees every request first.
        window->removeEventFilter(window);
        window->installEventFilter(&m_taken);
        window->installEventFilter(window);
        window->installEventFilter(this);
        for (QWidget* child : window->findChildren<QWidget*>()) child->installEventFilter(this);
    }

    // The last request before t, or -1: a frame the window took then may
    // have found nothing to paint.
    qint64 lastRequestBefore(qint64 t) const { return lastBefore(requests, t); }
    // When the window last let a frame through before t, or -1: its next
    // frame is due 16 ms after that.
    qint64 lastFrameTakenBefore(qint64 t) const { return lastBefore(framesTaken, t); }

    // The last frame the window really got before t: the last request that
    // something was painted for, or -1.
    qint64 lastFrameBefore(qint64 t) const
    {
        const qint64 paint = lastBefore(windowPaints, t);
        return paint < 0 ? -1 : lastBefore(requests, paint + 1);
    }

    // When the label first painted `text` within [from, to), or -1.
    qint64 firstPaint(const QString& text, qint64 from, qint64 to) const
    {
        for (const Paint& p : labelPaints)
            if (p.text == text && p.atNs >= from && p.atNs < to) return p.atNs;
        return -1;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const qint64 now = clock.nsecsElapsed();
        if (watched == m_window && event->type() == QEvent::UpdateRequest) requests.push_back(now);
        if (event->type() == QEvent::Paint) {
            windowPaints.push_back(now);
            if (watched == m_label) labelPaints.push_back({now, m_label->text()});
        }
        return false;
    }

private:
    // Behind the window's own filter: every request that reaches it is a
    // frame the window takes.
    class FramesTaken : public QObject {
    public:
        explicit FramesTaken(FrameRecorder* recorder) : m_recorder(recorder) {}

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched == m_recorder->m_window && event->type() == QEvent::UpdateRequest)
                m_recorder->framesTaken.push_back(m_recorder->clock.nsecsElapsed());
            return false;
        }

    private:
        FrameRecorder* m_recorder;
    };

    static qint64 lastBefore(const std::vector<qint64>& times, qint64 t)
    {
        const auto after = std::lower_bound(times.begin(), times.end(), t);
        return after == times.begin() ? -1 : *(after - 1);
    }

    QWidget* m_window;
    QLabel* m_label;
    FramesTaken m_taken;
};

// The status line's text as one of the generator's polls began.
struct Poll {
    qint64 atNs;
    QString text;
};

// One text of the line: from the first poll that saw it to the first poll
// that saw the next (or the search's end), with the polls in between.
struct Change {
    QString text;
    qint64 shownNs;
    qint64 goneNs;
    std::vector<qint64> pollNs;
};

std::vector<Change> changesOf(const std::vector<Poll>& polls, qint64 endNs)
{
    std::vector<Change> changes;
    for (const Poll& poll : polls) {
        if (changes.empty() || changes.back().text != poll.text) {
            if (!changes.empty()) changes.back().goneNs = poll.atNs;
            changes.push_back({poll.text, poll.atNs, endNs, {}});
        }
        changes.back().pollNs.push_back(poll.atNs);
    }
    return changes;
}

}  // namespace

class PaintingTest : public WindowTest {
protected:
    // The generator's polls let events run, as the real runtime's do, so the
    // window's paints during the search are held back as in the game.
    void showQuickPuzzle()
    {
        rt.onDoEvents = [](long long) { QCoreApplication::processEvents(); };
        showSmallPuzzle();
        rt.onDoEvents = nullptr;
    }

    // Lets the window paint whatever is due, a frame or two.
    static void settle() { QTest::qWait(50); }
};

// A search quicker than a frame holds back every paint it causes; the
// held-back frame must come afterwards, or the window never paints again.
TEST_F(PaintingTest, AfterAQuickPuzzleTheBoardAndAClickedCellArePainted)
{
    settle();
    PaintRecorder recorder{form->board()};
    showQuickPuzzle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.count(form->board()) > 0; }, 2000))
        << "the new puzzle was never painted";
    EXPECT_TRUE(recorder.painted(form->board()).contains(LetterBoard::cellRect(CellIndex(14, 12))));

    settle();
    recorder.paints.clear();
    const int cell = CellIndex(5, 6);
    clickCell(cell);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.count(form->board()) > 0; }, 2000))
        << "the click was never painted";
    const QRegion region = recorder.painted(form->board());
    EXPECT_TRUE(region.contains(LetterBoard::cellRect(cell)));
    EXPECT_LE(region.boundingRect().width(), 3 * LetterBoard::kPitch) << "only the clicked cell is painted";
}

// While the generator runs, every word changes the status line; the window
// paints it about once a frame (16 ms), neither never nor at every change.
//
// How often that comes to depends on how often the line changes and on how
// much of the search the machine really ran, so each change is judged by
// what really happened around it: a change that came and went before the
// window's next frame was due is never painted, and a change still up once
// its frame is due is painted within two polls.  A busy machine stretches
// the search but breaks neither rule.
TEST_F(PaintingTest, DuringALongSearchTheStatusLineIsPaintedAboutOnceAFrame)
{
    // Twenty words in 21 x 21: runs of three of twenty letters, each taking
    // many picks, and between them two of two letters, each hidden in a poll
    // or two, so that the line also changes several times within a frame.
    std::mt19937 letters(7u);
    for (int i = 1; i <= 20; ++i) {
        const int length = i % 5 <= 1 ? 2 : 20;
        QString word;
        for (int k = 0; k < length; ++k) word += QChar(static_cast<char16_t>(u'A' + letters() % 26));
        form->wo(i)->setText(word);
    }
    QLabel* status = form->genStatus();
    // Both rules need to have been put to the test: a change that came and
    // went before its frame, and one that waited for its frame.  Whether a
    // search brings them depends on how the machine ran it (a busy one
    // stretches the short changes too), so the search is made again until
    // both have happened, each search judged by the rules.  Every search
    // takes the same draws, so each hides the words as the first did (other
    // draws may not fit them at all) and only the machine's timing differs.
    std::deque<float> sameDraws;
    std::mt19937 drawing(12345u);
    for (int i = 0; i < 400000; ++i) sameDraws.push_back(static_cast<float>(drawing() >> 8) / 16777216.0f);
    int quick = 0, waited = 0, searches = 0;
    while ((quick == 0 || waited == 0) && searches < 10) {
        ++searches;
        SCOPED_TRACE("search " + std::to_string(searches));
        rt.inputAnswers = {u"21", u"21"};
        rt.draws = sameDraws;
        settle();

        FrameRecorder window{form.get(), status};
        std::vector<Poll> polls;
        QElapsedTimer search;
        rt.onDoEvents = [&](long long) {
            polls.push_back({window.clock.nsecsElapsed(), status->text()});
            // Each poll lets events run, as the real runtime does, and the
            // search between two polls is drawn out to at least 0.2 ms, so
            // that its polls span many frames on any machine.
            QCoreApplication::processEvents();
            search.start();
            while (search.nsecsElapsed() < 200000) {
            }
        };
        // Each search takes 1,028 polls; one that never ends is stopped
        // after 20,000, some 4 s of drawn-out picks, rather than after the
        // fake's usual million.
        rt.doEventsLimit = 20000;
        const long long drawsBefore = rt.drawsTaken;
        clickButton(form->bVerstecken());
        rt.onDoEvents = nullptr;
        const qint64 endNs = window.clock.nsecsElapsed();
        ASSERT_TRUE(state.GenOK);
        ASSERT_LT(rt.drawsTaken - drawsBefore, 400000) << "the search took more draws than it was given";
        ASSERT_GT(polls.size(), 1000u);

        // The window counts whole milliseconds, so a frame held back may
        // come up to one late; and a request reaches the recorder just
        // before the window.
        constexpr qint64 kSlackNs = 2'000'000;
        int quickHere = 0, waitedHere = 0;
        std::vector<std::string> paintedTooSoon, paintedTooLate;
        for (const Change& change : changesOf(polls, endNs)) {
            const qint64 paintNs = window.firstPaint(change.text, change.shownNs, change.goneNs);
            // No frame comes within 16 ms of the last one the window got.
            const qint64 frameNs = window.lastFrameBefore(change.shownNs);
            if (frameNs >= 0 && change.goneNs < frameNs + kFrameNs) {
                ++quickHere;
                if (paintNs >= 0) paintedTooSoon.push_back(change.text.toStdString());
            }
            if (change.pollNs.size() > 1 && paintNs > change.pollNs[1]) ++waitedHere;
            // A frame held back is asked for again when it is due, 16 ms
            // after the window took its last frame (or the search began):
            // the first poll after that lets the request through, the next
            // at the latest paints.  The due time is counted from the frame
            // the window really took, as it took it.
            int latePolls = 0;
            for (qint64 pollNs : change.pollNs) {
                const qint64 lastFrameNs = std::max(window.lastFrameTakenBefore(pollNs), polls.front().atNs);
                const qint64 dueNs = std::max(change.shownNs, lastFrameNs + kFrameNs) + kSlackNs;
                latePolls += pollNs >= dueNs && (paintNs < 0 || paintNs > pollNs);
            }
            if (latePolls > 2) {
                paintedTooLate.push_back(change.text.toStdString());
                // What happened around it, in ms from the recorder's start.
                std::string story = "shown " + std::to_string(change.shownNs / 1e6) + ", gone " +
                                    std::to_string(change.goneNs / 1e6) + ", painted " + std::to_string(paintNs / 1e6) +
                                    "; polls";
                for (size_t i = 0; i < change.pollNs.size() && i < 12; ++i)
                    story += " " + std::to_string(change.pollNs[i] / 1e6);
                story += "; requests";
                for (qint64 r : window.requests)
                    if (r > change.shownNs - 40'000'000 && r < change.goneNs) story += " " + std::to_string(r / 1e6);
                story += "; frames taken";
                for (qint64 r : window.framesTaken)
                    if (r > change.shownNs - 40'000'000 && r < change.goneNs) story += " " + std::to_string(r / 1e6);
                story += "; paints";
                for (qint64 r : window.windowPaints)
                    if (r > change.shownNs - 40'000'000 && r < change.goneNs) story += " " + std::to_string(r / 1e6);
                paintedTooLate.push_back(story);
            }
        }
        std::printf("search %d: %zu polls in %.0f ms, %zu frames asked for, %zu paints; %d changes gone before "
                    "their frame, %d waited for it\n",
                    searches, polls.size(), (endNs - polls.front().atNs) / 1e6, window.requests.size(),
                    window.windowPaints.size(), quickHere, waitedHere);
        EXPECT_TRUE(paintedTooLate.empty()) << "not painted although their frame was due: "
                                            << ::testing::PrintToString(paintedTooLate);
        EXPECT_TRUE(paintedTooSoon.empty()) << "painted before their frame: "
                                            << ::testing::PrintToString(paintedTooSoon);
        const qint64 paints = std::count_if(window.labelPaints.begin(), window.labelPaints.end(),
                                            [&](const auto& p) { return p.atNs >= polls.front().atNs; });
        EXPECT_LE(paints, (endNs - polls.front().atNs) / kFrameNs + 2) << "more than one paint a frame";
        if (::testing::Test::HasFailure()) return;
        quick += quickHere;
        waited += waitedHere;
    }
    // What the rules above need to have happened at least once.
    EXPECT_GE(quick, 1) << "no change came and went within a frame in " << searches << " searches";
    EXPECT_GE(waited, 1) << "no change waited for its frame in " << searches << " searches";
}

TEST_F(PaintingTest, ACursorMovePaintsTheTwoCellsItTouches)
{
    PaintRecorder recorder{form->board()};
    showQuickPuzzle();
    form->board()->setFocus(Qt::OtherFocusReason);
    // The new puzzle paints the whole board, on a busy machine well after
    // 50 ms: the moves count from that paint on, or the first one would
    // take it for its own.
    const QRegion whole(form->board()->rect());
    ASSERT_TRUE(QTest::qWaitFor([&] { return (whole - recorder.painted(form->board())).isEmpty(); }, 10000))
        << "the new puzzle was never painted whole";
    settle();
    const struct {
        Qt::Key key;
        int from, to;
    } moves[] = {
        {Qt::Key_Right, CellIndex(1, 1), CellIndex(2, 1)},
        {Qt::Key_Down, CellIndex(2, 1), CellIndex(2, 2)},
        {Qt::Key_End, CellIndex(2, 2), CellIndex(14, 2)},
    };
    for (const auto& move : moves) {
        recorder.paints.clear();
        QTest::keyClick(form->board(), move.key);
        ASSERT_EQ(form->board()->cursor(), move.to);
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.count(form->board()) > 0; }, 2000));
        settle();
        // Each cell with the pixel round it, which the frame covers too.
        const auto framed = [](int cell) { return LetterBoard::cellRect(cell).adjusted(-1, -1, 1, 1); };
        const QRegion expected = (QRegion(framed(move.from)) + framed(move.to)) & form->board()->rect();
        EXPECT_EQ(recorder.painted(form->board()), expected);
    }
}

// Every shown cell is framed by its four border lines, whole: cells are 17 px
// on a 16 px pitch, so cell (c, r) has its lines at x = 16(c - 1) and 16c and
// at y = 16(r - 1) and 16r, each 17 px long.  The line under the last row and
// the one right of the last column are the first to go missing when the board
// paints one line too few; so every line of every shown cell is looked at, on
// the whole board at the start, under a 32 x 32 puzzle and under smaller ones.
TEST_F(PaintingTest, EveryShownCellHasAllFourBorderLines)
{
    const struct {
        const char* what;
        std::function<void()> show;
        int columns, rows;
    } boards[] = {
        {"the board at the start", [] {}, 32, 32},
        {"a 32 x 32 puzzle",
         [this] {
             for (int k = 1; k <= kCellCount; ++k) form->setCellVisible(k, CellColumn(k) <= 32 && CellRow(k) <= 32);
             for (int k = 1; k <= kCellCount; ++k) form->setCellCaption(k, u'E');
             form->newPuzzleShown();
         },
         32, 32},
        {"a 14 x 12 puzzle", [this] { showSmallPuzzle(); }, 14, 12},
        {"a 5 x 4 board", [this] { showFixedGrid({"HAUSX", "MHQBR", "ONDHE", "TIERH"}, 4); }, 5, 4},
    };
    for (const auto& board : boards) {
        SCOPED_TRACE(board.what);
        board.show();
        // The cursor's frame would cover its cell's lines.
        form->wo(1)->setFocus(Qt::OtherFocusReason);
        ASSERT_FALSE(form->board()->hasFocus());
        const QImage image = form->board()->grab().toImage();
        ASSERT_EQ(image.size(), QSize(513, 513)) << "32 cells on a 16 px pitch, and the last line";
        const QColor line = form->board()->palette().color(QPalette::WindowText);
        int missing = 0;
        std::string firstMissing;
        for (int r = 1; r <= board.rows; ++r)
            for (int c = 1; c <= board.columns; ++c) {
                ASSERT_TRUE(form->board()->isCellVisible(CellIndex(c, r)));
                const int left = 16 * (c - 1), top = 16 * (r - 1);
                for (int i = 0; i <= 16; ++i)
                    for (const auto& [side, x, y] : {std::tuple{"top", left + i, top},
                                                     std::tuple{"bottom", left + i, top + 16},
                                                     std::tuple{"left", left, top + i},
                                                     std::tuple{"right", left + 16, top + i}}) {
                        if (image.pixelColor(x, y) == line) continue;
                        if (missing++ == 0)
                            firstMissing = std::string(side) + " line of cell " + std::to_string(c) + "," +
                                           std::to_string(r) + " at " + std::to_string(x) + "," + std::to_string(y);
                    }
            }
        EXPECT_EQ(missing, 0) << "border pixels missing, the first the " << firstMissing;
    }
}
