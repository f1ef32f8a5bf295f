// The window really paints: real paint events on the offscreen platform,
// counted as they arrive, not widget state read back.
#include "window_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPaintEvent>

#include <random>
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
TEST_F(PaintingTest, DuringALongSearchTheStatusLineIsPaintedAboutOnceAFrame)
{
    // Twenty words of twenty letters in 21 x 21: thousands of picks.
    std::mt19937 letters(7u);
    std::vector<QString> words;
    for (int w = 0; w < 20; ++w) {
        QString word;
        for (int k = 0; k < 20; ++k) word += QChar(static_cast<char16_t>(u'A' + letters() % 26));
        words.push_back(word);
    }
    for (int i = 1; i <= 20; ++i) form->wo(i)->setText(words[static_cast<size_t>(i - 1)]);
    rt.inputAnswers = {u"21", u"21"};
    settle();

    PaintRecorder recorder{form->genStatus()};
    QElapsedTimer search;
    qint64 firstPoll = -1, lastPoll = 0;
    rt.onDoEvents = [&](long long) {
        if (firstPoll < 0) firstPoll = recorder.clock.elapsed();
        // Each poll lets events run, as the real runtime does, and the
        // search between two polls is drawn out to at least 0.2 ms, so that
        // its 1,400 polls span at least 17 frames on any machine.
        QCoreApplication::processEvents();
        search.start();
        while (search.nsecsElapsed() < 200000) {
        }
        lastPoll = recorder.clock.elapsed();
    };
    clickButton(form->bVerstecken());
    ASSERT_GT(rt.doEventsCalls, 1000);

    int during = 0;
    for (const auto& p : recorder.paints) during += p.atMs >= firstPoll && p.atMs <= lastPoll;
    const double frames = static_cast<double>(lastPoll - firstPoll) / 16.0;
    ASSERT_GT(frames, 10.0) << "the search must span many frames";
    EXPECT_GE(during, frames / 3) << "the status line stopped being painted during the search";
    EXPECT_LE(during, frames + 2) << "more than one paint a frame";
}

TEST_F(PaintingTest, ACursorMovePaintsTheTwoCellsItTouches)
{
    showQuickPuzzle();
    form->board()->setFocus(Qt::OtherFocusReason);
    settle();
    PaintRecorder recorder{form->board()};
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
