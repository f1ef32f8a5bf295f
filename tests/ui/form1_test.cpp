/*
 * Drives the game window as a user would and checks what it shows and what it records. The tests
 * send keys, mouse clicks and resizes to the form's widgets, or call the form's setters. They then
 * read the result back from the widgets, from the game state (last key, marked cells) or from rt,
 * which notes message boxes and the end of the program. Several tests count on the start state:
 * focus on the first word box, the sample words in boxes 1 to 10, and a 32 x 32 board without
 * letters.
 */
#include "window_fixture.h"

#include "colours.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>

namespace {

// One row of the layout table. The control is held as a function of the form, not as a pointer, so
// the row names an accessor and the widget is looked up when the row is checked.
struct Geometry {
    const char* name;
    std::function<QWidget*(Form1&)> control;
    QRect expected;  // device-independent pixels: twips / 15
};

}  // namespace

TEST_F(WindowTest, ControlsSitWhereTheLayoutPutsThem)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Kelmarinspiel"));
    EXPECT_EQ(form->size(), QSize(767, 567));

    // The boxes are 19 pixels high on a 16-pixel pitch, so neighbours overlap by three: box 1
    // covers y 48 to 66 and box 2 starts at 64. Box 20 follows from the same pitch, 48 + 19 * 16 =
    // 352. The title's negative y is intended too: its top edge lies above the window's client
    // area.
    const std::vector<Geometry> table = {
        {"Label1", [](Form1& f) -> QWidget* { return f.label1(); }, QRect(8, -8, 753, 57)},
        {"Wo(1)", [](Form1& f) -> QWidget* { return f.wo(1); }, QRect(536, 48, 225, 19)},
        {"Wo(2)", [](Form1& f) -> QWidget* { return f.wo(2); }, QRect(536, 64, 225, 19)},
        {"Wo(20)", [](Form1& f) -> QWidget* { return f.wo(20); }, QRect(536, 352, 225, 19)},
        {"GenStatus", [](Form1& f) -> QWidget* { return f.genStatus(); }, QRect(536, 376, 225, 33)},
        {"B_Verstecken", [](Form1& f) -> QWidget* { return f.bVerstecken(); }, QRect(592, 416, 113, 27)},
        {"B_Aufgeben", [](Form1& f) -> QWidget* { return f.bAufgeben(); }, QRect(592, 448, 113, 27)},
        {"B_Hilfe", [](Form1& f) -> QWidget* { return f.bHilfe(); }, QRect(592, 480, 113, 27)},
    };
    for (const Geometry& row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.control(*form)->geometry(), row.expected);
    }

    // Cells: 17 px squares on a 16 px pitch from (8, 48); word box i shares
    // its top with board row i.
    const struct {
        int column, row;
        QPoint topLeft;
    } cells[] = {{1, 1, {8, 48}}, {1, 32, {8, 544}}, {32, 1, {504, 48}}, {32, 32, {504, 544}}, {5, 7, {72, 144}}};
    // cellRect gives board coordinates, so the corner is mapped into the window before comparing.
    // For column 5, row 7 that is 8 + 4 * 16 = 72 and 48 + 6 * 16 = 144.
    for (const auto& c : cells) {
        const QRect r = LetterBoard::cellRect(CellIndex(c.column, c.row));
        EXPECT_EQ(QRect(form->board()->mapTo(form.get(), r.topLeft()), r.size()), QRect(c.topLeft, QSize(17, 17)))
            << c.column << "," << c.row;
    }
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(form->wo(i)->y(), form->board()->y() + (i - 1) * 16);
    // The last column starts at 504 and is 17 wide, so its last pixel is at 520, left of the boxes
    // at 536.
    EXPECT_LT(form->board()->geometry().right(), form->wo(1)->x()) << "the board must not reach the word boxes";
}

TEST_F(WindowTest, StartsWithSampleWordsEmptyBoardAndNoStatus)
{
    const QStringList sample = {"Hier", "koennen", "Sie", "Woerter", "eingeben", "XXXXXXXXXXXXX",
                                "Viel", "Spass", "wuenscht", "QZ"};
    // The sample list has ten entries. The condition keeps the index within it, and boxes 11 to 20
    // must be empty.
    for (int i = 1; i <= 20; ++i) {
        EXPECT_EQ(form->wo(i)->text(), i <= 10 ? sample[i - 1] : QString()) << i;
        EXPECT_EQ(form->wo(i)->maxLength(), 20);
        EXPECT_EQ(form->wordBack(i), kWindowBackground);
    }
    int shown = 0;
    // Walks every cell the board has, not just the visible square, so a cell shown outside 32 x 32
    // fails here as well. Hidden cells must also start without letter or colour.
    for (int k = 1; k <= kCellCount; ++k) {
        const bool inside = CellColumn(k) <= 32 && CellRow(k) <= 32;
        EXPECT_EQ(form->cellVisible(k), inside) << k;
        EXPECT_EQ(form->cellBack(k), kWindowBackground);
        EXPECT_EQ(form->cellCaption(k), u'\0');
        shown += form->cellVisible(k);
    }
    // Each visible cell added one, so the sum is 32 * 32.
    EXPECT_EQ(shown, 1024);
    EXPECT_FALSE(form->genStatus()->isVisible());
    EXPECT_EQ(form->bVerstecken()->text(), QStringLiteral("Wörter verstecken"));
    EXPECT_EQ(form->bAufgeben()->text(), QStringLiteral("Aufgeben"));
    EXPECT_EQ(form->bHilfe()->text(), QStringLiteral("Hilfe"));
    // A QPushButton that is default or autoDefault is pressed by Enter when it has the focus. Both
    // must be off for Enter to be just another recorded key.
    for (QPushButton* b : {form->bVerstecken(), form->bAufgeben(), form->bHilfe()}) {
        EXPECT_TRUE(b->isEnabled());
        EXPECT_FALSE(b->isDefault());
        EXPECT_FALSE(b->autoDefault());
    }
    EXPECT_EQ(form->label1()->text(), QStringLiteral("Kelmarinspiel"));
    // The title is in Comic Sans MS, and Comic Neue (which the test set
    // installs) stands in where the system has none, as on Debian.  A family
    // the system lacks is not asked for at all: looking it up costs a sort
    // of every installed font.
    const bool haveComicSans = QFontDatabase::families().contains(QStringLiteral("Comic Sans MS"));
    // QFontInfo reports the family the system really matched, while the font's own list holds what
    // was asked for. The two checks together catch a family that is requested but silently
    // replaced.
    EXPECT_EQ(QFontInfo(form->label1()->font()).family().toStdString(), haveComicSans ? "Comic Sans MS" : "Comic Neue");
    EXPECT_EQ(form->label1()->font().families().join(u',').toStdString(),
              haveComicSans ? "Comic Sans MS,Comic Neue" : "Comic Neue");
    EXPECT_DOUBLE_EQ(form->label1()->font().pointSizeF(), 27.75);
    EXPECT_EQ(form->label1()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(form->genStatus()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_FALSE(form->windowIcon().isNull());
    EXPECT_EQ(state.LastKey, u'\0');

    // The focus starts on the first box with its text selected.
    EXPECT_EQ(QApplication::focusWidget(), form->wo(1));
    EXPECT_EQ(form->wo(1)->selectedText(), QStringLiteral("Hier"));
}

// A system with both families, as a desktop with Microsoft's fonts and
// Debian's Comic Neue has: the title is in Comic Sans MS, with Comic Neue
// only behind it.  Run under a fontconfig that has both (see
// tests/CMakeLists.txt), which the suite's usual run lacks.
class TitleFontTest : public WindowTest {};

TEST_F(TitleFontTest, ComicSansMSWhereBothFamiliesAreInstalled)
{
    // GTEST_SKIP returns from the test, so the expectations below run only when both families are
    // present. Elsewhere the test counts as skipped, not failed.
    for (const char* family : {"Comic Sans MS", "Comic Neue"})
        if (!QFontDatabase::families().contains(QString::fromUtf8(family)))
            GTEST_SKIP() << family << " is not installed here";
    EXPECT_EQ(QFontInfo(form->label1()->font()).family().toStdString(), "Comic Sans MS");
    EXPECT_EQ(form->label1()->font().families().join(u',').toStdString(), "Comic Sans MS,Comic Neue");
}

TEST_F(WindowTest, ResizingMovesNothing)
{
    const QRect box = form->wo(7)->geometry();
    const QRect board = form->board()->geometry();
    // Equal minimum and maximum sizes would mean a fixed window, and the resizes below would then
    // prove nothing.
    EXPECT_NE(form->minimumSize(), form->maximumSize()) << "the window must be resizable";
    form->resize(1000, 800);
    QApplication::processEvents();
    EXPECT_EQ(form->wo(7)->geometry(), box);
    EXPECT_EQ(form->board()->geometry(), board);
    // Box 7 starts at x 536, outside a window 400 wide. It must stay there and not be squeezed
    // into view.
    form->resize(400, 300);
    QApplication::processEvents();
    EXPECT_EQ(form->wo(7)->geometry(), box);
}

TEST_F(WindowTest, TabWalksTheBoxesThenTheButtonsAndSelectsEachBox)
{
    // The expected focus after each Tab. Entry 0 is the box that has the focus at the start, and
    // box 1 comes again at the end to check that the walk wraps round after the last button.
    std::vector<QWidget*> order;
    for (int i = 1; i <= 20; ++i) order.push_back(form->wo(i));
    order.insert(order.end(), {form->bVerstecken(), form->bAufgeben(), form->bHilfe(), form->wo(1)});

    for (size_t step = 1; step < order.size(); ++step) {
        // The key goes to whichever widget has the focus now, so each step builds on the one
        // before. That is why a wrong stop ends the test at once.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), order[step]) << "after " << step << " tabs";
        // The cast gives null for the buttons, which have no text to select. Empty boxes pass too,
        // as both strings are empty.
        if (auto* box = qobject_cast<WordBox*>(order[step])) {
            EXPECT_EQ(box->selectedText(), box->text()) << "box " << box->index();
        }
    }
    // Tab is recorded even though Qt uses it to move the focus.
    EXPECT_EQ(state.LastKey, u'\t');
}

TEST_F(WindowTest, FocusByClickOrCodeSelectsTheWholeText)
{
    form->focusWord(4);
    EXPECT_EQ(QApplication::focusWidget(), form->wo(4));
    EXPECT_EQ(form->wo(4)->selectedText(), QStringLiteral("Woerter"));
    // A selection longer than the text ends at its end.
    form->selectWord(3, 0, 20);
    EXPECT_EQ(form->wo(3)->selectedText(), QStringLiteral("Sie"));
}

TEST_F(WindowTest, WordBoxTakesAtMostTwentyCharactersTypedOrPasted)
{
    // 25 letters are typed, and the last five, U to Y, must be dropped.
    typeInto(11, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"));
    EXPECT_EQ(form->wo(11)->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));

    // The limit counts UTF-16 units, not visible characters. The eight characters up to the euro
    // sign take one unit each and the clef takes two, which makes ten, so the letters a to j fill
    // the box to 20.
    QApplication::clipboard()->setText(QStringLiteral("äöüßÄÖÜ€𝄞abcdefghijklmnopqrstuvwxyz"));
    form->wo(12)->setFocus();
    form->wo(12)->selectAll();
    QTest::keyClick(form->wo(12), Qt::Key_V, Qt::ControlModifier);
    // Where the platform hands back no clipboard text there was nothing to paste, and the check is
    // left out.
    if (!QApplication::clipboard()->text().isEmpty()) {
        EXPECT_EQ(form->wo(12)->text().size(), 20);
        EXPECT_TRUE(form->wo(12)->text().startsWith(QStringLiteral("äöüßÄÖÜ€𝄞")));
    }
}

TEST_F(WindowTest, EveryKeyIsRecordedAsItsVirtualKeyCodeAndStillTyped)
{
    // Letters are recorded in upper case with or without Shift, because the code names the key and
    // not the character. Keys without a character have numbers: 37 is the left arrow, 112 is F1,
    // and 222 is the key with Ä on a German keyboard.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        char16_t expected;
    } table[] = {
        {Qt::Key_A, Qt::NoModifier, "a", u'A'},
        {Qt::Key_A, Qt::ShiftModifier, "A", u'A'},
        {Qt::Key_Z, Qt::NoModifier, "z", u'Z'},
        {Qt::Key_5, Qt::NoModifier, "5", u'5'},
        {Qt::Key_Escape, Qt::NoModifier, "", u'\x1b'},
        {Qt::Key_Return, Qt::NoModifier, "\r", u'\r'},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", u'\r'},
        {Qt::Key_Space, Qt::NoModifier, " ", u' '},
        {Qt::Key_Backspace, Qt::NoModifier, "", u'\b'},
        {Qt::Key_Left, Qt::NoModifier, "", char16_t(37)},
        {Qt::Key_F1, Qt::NoModifier, "", char16_t(112)},
        {Qt::Key_Adiaeresis, Qt::NoModifier, "ä", char16_t(222)},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.text.toStdString() + " key " + std::to_string(row.key));
        // Neighbouring rows can expect the same code, as the first two do. Without this reset a
        // key that was not recorded would pass on the value left by the row before.
        state.LastKey = u'?';
        // Building the event by hand sets key and text independently. sendEvent delivers it before
        // returning, so the code can be read straight away.
        QKeyEvent press(QEvent::KeyPress, row.key, row.modifiers, row.text);
        QApplication::sendEvent(form->wo(15), &press);
        EXPECT_EQ(state.LastKey, row.expected);
    }

    // The key still reaches the box that has the focus.
    form->wo(15)->clear();
    form->wo(15)->setFocus();
    // The box was cleared first, so exactly one Q shows that recording the key neither swallows
    // nor repeats it.
    QTest::keyClick(form->wo(15), 'Q', Qt::ShiftModifier);
    EXPECT_EQ(state.LastKey, u'Q');
    EXPECT_EQ(form->wo(15)->text(), QStringLiteral("Q"));

    // Keys on a button and on the window itself are recorded too.
    QTest::keyClick(form->bHilfe(), Qt::Key_Escape);
    EXPECT_EQ(state.LastKey, u'\x1b');
    QTest::keyClick(form.get(), Qt::Key_B);
    EXPECT_EQ(state.LastKey, u'B');
}

TEST_F(WindowTest, EscapeIsPolledOnceThenConsumed)
{
    QTest::keyClick(form->wo(2), Qt::Key_Escape);
    // A poll reports whether the last key is among those asked for and sets LastKey to the
    // character 0. One press of Escape is therefore seen by one poll.
    EXPECT_TRUE(KeyPressed(state, u"\x1b"));
    EXPECT_EQ(state.LastKey, u'0');
    EXPECT_FALSE(KeyPressed(state, u"\x1b"));
    EXPECT_EQ(state.LastKey, u'0');

    QTest::keyClick(form->wo(2), Qt::Key_X);
    // A poll that does not match uses up the key as well: X is gone afterwards, although only
    // Escape was asked for.
    EXPECT_FALSE(KeyPressed(state, u"\x1b"));
    EXPECT_EQ(state.LastKey, u'0');
}

TEST_F(WindowTest, EnterAndEscapePressNoButton)
{
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (QWidget* target : {static_cast<QWidget*>(form->wo(1)), static_cast<QWidget*>(form->bVerstecken()),
                            static_cast<QWidget*>(form->bAufgeben()), static_cast<QWidget*>(form->bHilfe())}) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(target, Qt::Key_Escape);
    }
    EXPECT_TRUE(rt.boxes.empty());
    EXPECT_FALSE(rt.ended);
}

TEST_F(WindowTest, AClickOnTheWindowReachesTheCellUnderIt)
{
    // Before any puzzle a click only switches colour and mark.
    const int cell = CellIndex(3, 5);
    // Clicking toggles: the first click marks the cell and the second clears it. The colour and
    // the mark must change together. Marked is indexed by column, then row, both from 1.
    clickCell(cell);
    EXPECT_EQ(form->cellBack(cell), kGreen);
    EXPECT_TRUE(state.Marked[3][5]);
    clickCell(cell);
    EXPECT_EQ(form->cellBack(cell), kWindowBackground);
    EXPECT_FALSE(state.Marked[3][5]);

    // On the shared border line the cell to the right or below wins.
    const QPoint border = form->board()->mapTo(form.get(), QPoint(16, 20));
    // x 16 is the last pixel column of cell 1,2 and the first of cell 2,2, since cells are 17 wide
    // on a 16 pitch. y 20 lies well inside row 2, so only the columns compete.
    QTest::mouseClick(form->board(), Qt::LeftButton, {}, form->board()->mapFrom(form.get(), border));
    EXPECT_EQ(form->cellBack(CellIndex(2, 2)), kGreen);
    EXPECT_EQ(form->cellBack(CellIndex(1, 2)), kWindowBackground);

    // A hidden cell takes no click; nor does a click dragged off its cell.
    form->setCellVisible(CellIndex(10, 10), false);
    clickCell(CellIndex(9, 9));
    const QPoint hidden = LetterBoard::cellRect(CellIndex(10, 10)).center();
    QTest::mouseClick(form->board(), Qt::LeftButton, {}, hidden);
    EXPECT_EQ(form->cellBack(CellIndex(10, 10)), kWindowBackground);
    // Press and release are sent separately to land on different cells. Neither the cell pressed
    // nor the one released on may change.
    QTest::mousePress(form->board(), Qt::LeftButton, {}, LetterBoard::cellRect(CellIndex(4, 4)).center());
    QTest::mouseRelease(form->board(), Qt::LeftButton, {}, LetterBoard::cellRect(CellIndex(6, 4)).center());
    EXPECT_EQ(form->cellBack(CellIndex(4, 4)), kWindowBackground);
    EXPECT_EQ(form->cellBack(CellIndex(6, 4)), kWindowBackground);
}

TEST_F(WindowTest, ColoursReadBackAsSetAndPaintWithThePalette)
{
    form->setCellBack(7, kGreen);
    EXPECT_EQ(form->cellBack(7), kGreen);
    // The window background is stored as a system colour and read back unchanged. It becomes a
    // real colour only when resolved against a palette.
    form->setCellBack(7, kWindowBackground);
    EXPECT_EQ(form->cellBack(7), kWindowBackground);
    form->setWordBack(3, kGreen);
    EXPECT_EQ(form->wordBack(3), kGreen);
    EXPECT_EQ(form->wo(3)->palette().color(QPalette::Base), QColor(0, 128, 0));

    QPalette dark;
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    EXPECT_EQ(resolveColour(kWindowBackground, dark), QColor(30, 30, 30));
    EXPECT_EQ(resolveColour(kGreen, dark), QColor(0, 128, 0));
    // The low byte is red, so 0x0000FF gives full red and not blue.
    EXPECT_EQ(resolveColour(0x0000FF, dark), QColor(255, 0, 0)) << "values are laid out as 0x00BBGGRR";

    // What is painted follows the stored value.
    form->setCellBack(CellIndex(1, 1), kGreen);
    // No puzzle is on the board, so no letter covers the middle of a cell and the pixel there is
    // pure fill.
    const QImage shot = form->board()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(LetterBoard::cellRect(CellIndex(1, 1)).center()), QColor(0, 128, 0));
    EXPECT_EQ(shot.pixelColor(LetterBoard::cellRect(CellIndex(2, 1)).center()),
              form->board()->palette().color(QPalette::Base));
}

TEST_F(WindowTest, StatusCaptionIsPlainTextOnTwoLines)
{
    // The carriage return must become a line feed to break the line in the label. Plain text
    // matters because rich text would take ESC in its angle brackets for a tag and not show it.
    form->setStatusCaption(u"Verstecke gerade Wort Nr. 3 ...\rAbbruch mit <ESC>");
    form->setStatusVisible(true);
    EXPECT_EQ(form->genStatus()->text(), QStringLiteral("Verstecke gerade Wort Nr. 3 ...\nAbbruch mit <ESC>"));
    EXPECT_EQ(form->genStatus()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(form->genStatus()->isVisible());
    EXPECT_EQ(form->label1()->textFormat(), Qt::PlainText);
}

TEST_F(WindowTest, ClosingTheWindowEndsTheProgram)
{
    // close returns true only if the window accepts the request, so nothing may hold it open. The
    // end is noted in rt, which lets the test go on and check it.
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(rt.ended);
}
