// The window as a desktop shows it to everyone: through a screen reader, on a
// dark theme, and on a 200 % screen.
#include "colours.h"
#include "window_fixture.h"

#include <QAccessible>
#include <QInputDialog>
#include <QLineEdit>
#include <QSet>
#include <QStyle>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The strongest contrast any pixel of the area has against the background:
// for an area that holds a letter, how well the letter stands out.
double strongestContrast(const QImage& image, const QRect& area, const QColor& background)
{
    double best = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrastRatio(image.pixelColor(x, y), background));
    return best;
}

QString nameOf(QAccessibleInterface* iface)
{
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
}

}  // namespace

class DesktopTest : public WindowTest {
protected:
    // Puts a puzzle on the board, one string per row; a lower-case letter is
    // a marked (green) cell.  Only these cells are shown.
    void showPuzzle(const std::vector<std::string>& rows)
    {
        const int columns = static_cast<int>(rows.front().size());
        const int rowCount = static_cast<int>(rows.size());
        for (int k = 1; k <= kCellCount; ++k) {
            form->setCellBack(k, kWindowBackground);
            form->setCellVisible(k, CellColumn(k) <= columns && CellRow(k) <= rowCount);
        }
        for (int r = 1; r <= rowCount; ++r)
            for (int c = 1; c <= columns; ++c) {
                const char letter = rows[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)];
                form->setCellCaption(CellIndex(c, r), static_cast<char16_t>(std::toupper(letter)));
                if (std::islower(letter)) form->setCellBack(CellIndex(c, r), kGreen);
            }
    }

    QAccessibleInterface* boardInterface() const { return QAccessible::queryAccessibleInterface(form->board()); }

    // Where the cursor's frame stands on a cell, on the screen (at scale 1):
    // the cell's 17 pixels on a 16-pixel pitch and one pixel all round.
    QRect globalFrameRect(int column, int row) const
    {
        return QRect(form->board()->mapToGlobal(QPoint((column - 1) * 16 - 1, (row - 1) * 16 - 1)), QSize(19, 19));
    }
};

// ---- Screen readers ----

TEST_F(DesktopTest, BoardShowsEachShownCellWithLetterPlaceAndMark)
{
    showPuzzle({"HauS",
                "MAUS",
                "XYzQ"});
    QAccessibleInterface* board = boardInterface();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->role(), QAccessible::Table);
    EXPECT_EQ(board->text(QAccessible::Name), QStringLiteral("Buchstabenfeld"));
    EXPECT_EQ(board->childCount(), 12) << "the 4 x 3 shown cells, none of the hidden ones";
    QAccessibleTableInterface* table = board->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columnCount(), 4);
    EXPECT_EQ(table->rowCount(), 3);

    // Children come in reading order: row by row, left to right.  A cell is
    // named by its letter alone; its place is the table's.
    const struct {
        int index, column, row;
        const char* name;
        bool marked;
    } cells[] = {
        {0, 1, 1, "H", false},
        {1, 2, 1, "A", true},
        {3, 4, 1, "S", false},
        {4, 1, 2, "M", false},
        {10, 3, 3, "Z", true},
        {11, 4, 3, "Q", false},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
        QAccessibleInterface* cell = board->child(c.index);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        EXPECT_TRUE(cell->state().checkable);
        EXPECT_EQ(bool(cell->state().checked), c.marked);
        EXPECT_EQ(cell->text(QAccessible::Description),
                  c.marked ? QStringLiteral("markiert") : QStringLiteral("nicht markiert"));
        EXPECT_EQ(cell->rect(), globalFrameRect(c.column, c.row));

        // The same object however a screen reader reaches it.
        EXPECT_EQ(table->cellAt(c.row - 1, c.column - 1), cell);
        EXPECT_EQ(board->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
        EXPECT_EQ(board->child(c.index), cell);
        EXPECT_EQ(board->indexOfChild(cell), c.index);
        EXPECT_EQ(cell->parent(), board);
        QAccessibleTableCellInterface* tableCell = cell->tableCellInterface();
        ASSERT_NE(tableCell, nullptr);
        EXPECT_EQ(tableCell->columnIndex(), c.column - 1);
        EXPECT_EQ(tableCell->rowIndex(), c.row - 1);
        EXPECT_EQ(tableCell->table(), board);
    }
    EXPECT_EQ(table->cellAt(0, 4), nullptr) << "column 5 is hidden";
    EXPECT_EQ(table->cellAt(3, 0), nullptr) << "row 4 is hidden";
    EXPECT_EQ(board->child(12), nullptr);

    // A mark made later shows at once.
    form->setCellBack(CellIndex(1, 1), kGreen);
    EXPECT_TRUE(board->child(0)->state().checked);
}

TEST_F(DesktopTest, BoardBeforeAnyPuzzleIsThirtyTwoSquareAndEmpty)
{
    QAccessibleInterface* board = boardInterface();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->childCount(), 32 * 32);
    EXPECT_EQ(board->tableInterface()->columnCount(), 32);
    EXPECT_EQ(board->tableInterface()->rowCount(), 32);
    for (int index : {0, 32, 32 * 32 - 1}) EXPECT_EQ(nameOf(board->child(index)), QStringLiteral("leer")) << index;
    EXPECT_EQ(board->child(32)->tableCellInterface()->rowIndex(), 1);
    EXPECT_EQ(board->child(32 * 32 - 1)->tableCellInterface()->columnIndex(), 31);
    EXPECT_EQ(board->tableInterface()->cellAt(32, 0), nullptr) << "rows 33 to 40 are never shown";
}

// A player who cannot see the board wins through the screen reader alone: the
// cells' toggle action clicks them, and the boxes tell which words are found.
TEST_F(DesktopTest, ToggleActionsOfTheCellsWinTheGame)
{
    setWords({QStringLiteral("HAUS"), QStringLiteral("MAUS")});
    rt.inputAnswers = {u"14", u"14"};
    clickButton(form->bVerstecken());
    ASSERT_TRUE(state.GenOK);
    QAccessibleInterface* box1 = QAccessible::queryAccessibleInterface(form->wo(1));
    QAccessibleInterface* box2 = QAccessible::queryAccessibleInterface(form->wo(2));
    EXPECT_EQ(box1->text(QAccessible::Description), QStringLiteral("gefunden"));
    EXPECT_EQ(box2->text(QAccessible::Description), QString());

    QAccessibleTableInterface* table = boardInterface()->tableInterface();
    int actions = 0;
    for (int c = 1; c <= 14; ++c)
        for (int r = 1; r <= 14; ++r) {
            if (!(state.CellWords[c][r] & (1u << 2)) || state.Marked[c][r]) continue;
            QAccessibleInterface* cell = table->cellAt(r - 1, c - 1);
            ASSERT_NE(cell, nullptr);
            ASSERT_FALSE(cell->state().checked);
            ASSERT_EQ(cell->actionInterface()->actionNames(),
                      QStringList{QAccessibleActionInterface::toggleAction()});
            ASSERT_FALSE(rt.ended);
            // The click comes once the call has returned, so that the win
            // box never keeps a client's call waiting.
            cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            EXPECT_FALSE(cell->state().checked) << nameOf(cell).toStdString();
            EXPECT_FALSE(rt.ended);
            QCoreApplication::processEvents();
            ++actions;
            EXPECT_TRUE(cell->state().checked) << nameOf(cell).toStdString();
            EXPECT_EQ(form->cellBack(CellIndex(c, r)), kGreen);
        }
    EXPECT_GE(actions, 1);
    EXPECT_EQ(box2->text(QAccessible::Description), QStringLiteral("gefunden"));
    EXPECT_TRUE(rt.ended) << "both words found: the game is won";
}

TEST_F(DesktopTest, WordBoxesAndButtonsHaveTellingNames)
{
    struct Control {
        QWidget* widget;
        QString name;
        QAccessible::Role role;
    };
    std::vector<Control> controls;
    for (int i = 1; i <= 20; ++i)
        controls.push_back({form->wo(i), QStringLiteral("Wort %1").arg(i), QAccessible::EditableText});
    controls.push_back({form->bVerstecken(), QStringLiteral("Wörter verstecken"), QAccessible::Button});
    controls.push_back({form->bAufgeben(), QStringLiteral("Aufgeben"), QAccessible::Button});
    controls.push_back({form->bHilfe(), QStringLiteral("Hilfe"), QAccessible::Button});

    for (const Control& c : controls) {
        SCOPED_TRACE(c.name.toStdString());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c.widget);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->text(QAccessible::Name), c.name);
        EXPECT_EQ(iface->role(), c.role);
        if (c.role == QAccessible::Button) {
            EXPECT_FALSE(iface->text(QAccessible::Description).isEmpty()) << "a button says what it does";
        }
    }
    // A box's value is the word in it.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form->wo(1))->text(QAccessible::Value), QStringLiteral("Hier"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form->wo(20))->text(QAccessible::Value), QString());

    // Every control the window shows has a name of its own, so a screen-reader
    // user can tell them apart.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
    QSet<QString> names;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface* child = window->child(i);
        if (child->state().invisible) continue;
        const QString name = child->text(QAccessible::Name);
        EXPECT_FALSE(name.isEmpty()) << "child " << i;
        EXPECT_FALSE(names.contains(name)) << name.toStdString() << " twice";
        names.insert(name);
    }
    EXPECT_TRUE(names.contains(QStringLiteral("Buchstabenfeld")));
    EXPECT_TRUE(names.contains(QStringLiteral("Kelmarinspiel")));
}

// A screen reader reads a text field's line up to where a run of text
// attributes ends, so every run must cover the whole text: Qt 6.4's own
// runs were empty, and Orca said "Hie" for "Hier".  This holds for the word
// boxes and for the line edits of Qt's own dialogs, such as the size prompts.
TEST_F(DesktopTest, EveryTextFieldIsReadWhole)
{
    QInputDialog prompt;
    prompt.setTextValue(QStringLiteral("23"));
    form->wo(3)->setText(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    const struct {
        const char* what;
        QLineEdit* edit;
        QString text;
    } fields[] = {
        {"a word box", form->wo(1), QStringLiteral("Hier")},
        {"an empty box", form->wo(20), QString()},
        {"a full box", form->wo(3), QStringLiteral("ABCDEFGHIJKLMNOPQRST")},
        {"a size prompt", prompt.findChild<QLineEdit*>(), QStringLiteral("23")},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.what);
        ASSERT_NE(f.edit, nullptr);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(f.edit);
        ASSERT_NE(iface, nullptr);
        QAccessibleTextInterface* text = iface->textInterface();
        ASSERT_NE(text, nullptr);
        ASSERT_NE(iface->editableTextInterface(), nullptr);
        EXPECT_TRUE(iface->state().editable);
        EXPECT_EQ(iface->text(QAccessible::Value), f.text);
        const int count = static_cast<int>(f.text.size());
        EXPECT_EQ(text->characterCount(), count);
        EXPECT_EQ(text->text(0, count), f.text);
        for (int offset = 0; offset <= count; ++offset) {
            int start = -1, end = -1;
            text->attributes(offset, &start, &end);
            EXPECT_EQ(start, 0) << "at " << offset;
            EXPECT_EQ(end, count) << "at " << offset;
        }
        int start = -1, end = -1;
        EXPECT_EQ(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), f.text);
    }

    // The game is played without a mouse too: a box's text can be set and
    // selected through the interface.
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(form->wo(2));
    box->editableTextInterface()->replaceText(0, box->textInterface()->characterCount(), QStringLiteral("MAUS"));
    EXPECT_EQ(form->wo(2)->text(), QStringLiteral("MAUS"));
    box->editableTextInterface()->insertText(4, QStringLiteral("E"));
    box->editableTextInterface()->deleteText(0, 1);
    EXPECT_EQ(form->wo(2)->text(), QStringLiteral("AUSE"));
    box->textInterface()->setSelection(0, 1, 3);
    int start = -1, end = -1;
    box->textInterface()->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(1, 3));
    EXPECT_EQ(form->wo(2)->selectedText(), QStringLiteral("US"));
}

// ---- Themes ----

namespace {

QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(45, 45, 48));
    p.setColor(QPalette::WindowText, QColor(230, 230, 230));
    p.setColor(QPalette::Base, QColor(30, 30, 30));
    p.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
    p.setColor(QPalette::Text, QColor(235, 235, 235));
    p.setColor(QPalette::Button, QColor(60, 60, 64));
    p.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, QColor(0, 0, 0));
    return p;
}

struct ThemeCase {
    const char* name;
    QPalette (*palette)();
};

void PrintTo(const ThemeCase& c, std::ostream* os)
{
    *os << c.name;
}

}  // namespace

class ThemeTest : public DesktopTest, public ::testing::WithParamInterface<ThemeCase> {
protected:
    QPalette m_saved;

    void SetUp() override
    {
        m_saved = QApplication::palette();
        DesktopTest::SetUp();
    }
    void TearDown() override
    {
        QApplication::setPalette(m_saved);
        DesktopTest::TearDown();
    }
};

// The desktop switches its theme while the game runs: the system colours
// follow, green stays green, and the letters stay readable on both.
TEST_P(ThemeTest, SystemColoursFollowThePaletteAndLettersStayReadable)
{
    showPuzzle({"HaUS",
                "MAUS"});
    form->setWordBack(1, kGreen);
    form->wo(1)->deselect();  // the start selects its word; only colours matter here
    const QPalette palette = GetParam().palette();
    QApplication::setPalette(palette);
    QApplication::processEvents();
    const QColor base = palette.color(QPalette::Base);
    const QColor green(0, 128, 0);

    const QImage shot = form->grab().toImage();
    auto at = [&](QWidget* w, QPoint p) { return shot.pixelColor(w->mapTo(form.get(), p)); };
    QWidget* board = form->board();
    // Inside the cells, next to the border, where no letter reaches.
    const QRect plain = LetterBoard::cellRect(CellIndex(1, 1));
    const QRect marked = LetterBoard::cellRect(CellIndex(2, 1));
    EXPECT_EQ(at(board, plain.topLeft() + QPoint(2, 2)), base);
    EXPECT_EQ(at(board, marked.topLeft() + QPoint(2, 2)), green);
    EXPECT_EQ(at(form->wo(12), QPoint(form->wo(12)->width() - 6, 9)), base) << "a box with no word";
    EXPECT_EQ(at(form->wo(2), QPoint(form->wo(2)->width() - 6, 9)), base) << "a word not found yet";
    EXPECT_EQ(at(form->wo(1), QPoint(form->wo(1)->width() - 6, 9)), green) << "a found word";

    // The letters: WCAG asks 4.5:1 for text.  Green is fixed, so on it the
    // palette's text colour can only do as well as the palette allows; 3:1 is
    // WCAG's floor for large text and still reads at this size.
    auto inside = [&](QWidget* w, const QRect& r) {
        return QRect(w->mapTo(form.get(), r.topLeft()), r.size()).adjusted(1, 1, -1, -1);
    };
    EXPECT_GE(strongestContrast(shot, inside(board, plain), base), 4.5);
    EXPECT_GE(strongestContrast(shot, inside(board, marked), green), 3.0);
    const QRect textArea(2, 2, 40, form->wo(2)->height() - 4);
    EXPECT_GE(strongestContrast(shot, inside(form->wo(2), textArea), base), 4.5) << "the word in a box";
    EXPECT_GE(strongestContrast(shot, inside(form->wo(1), textArea), green), 3.0) << "the word in a green box";
}

INSTANTIATE_TEST_SUITE_P(Palettes, ThemeTest,
                         ::testing::Values(ThemeCase{"light", [] { return QApplication::style()->standardPalette(); }},
                                           ThemeCase{"dark", darkPalette}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- High dpi ----

namespace {

QImage renderBoard(QWidget* board, qreal ratio)
{
    QImage image(board->size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    board->render(&image);
    return image;
}

// The rows of device pixels that hold ink of the letter in a cell.
int inkHeight(const QImage& image, const QRect& deviceArea, const QColor& background)
{
    int top = -1, bottom = -1;
    for (int y = deviceArea.top(); y <= deviceArea.bottom(); ++y)
        for (int x = deviceArea.left(); x <= deviceArea.right(); ++x)
            if (image.pixelColor(x, y) != background) {
                if (top < 0) top = y;
                bottom = y;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

}  // namespace

// At a scale factor of 2 every logical pixel is two device pixels: borders are
// exactly two pixels of the border colour with nothing blurred beside them,
// and the letters are drawn anew at twice the size, not blown up.
TEST_F(DesktopTest, AtScaleTwoBordersAreSharpAndLettersAreDrawnAtTheScreensResolution)
{
    showPuzzle({"WEH",
                "xQM"});
    QWidget* board = form->board();
    const QImage one = renderBoard(board, 1);
    const QImage two = renderBoard(board, 2);
    ASSERT_EQ(two.size(), one.size() * 2);
    const QPalette& palette = board->palette();
    const QColor border = palette.color(QPalette::WindowText);

    for (int row = 1; row <= 2; ++row)
        for (int column = 1; column <= 3; ++column) {
            SCOPED_TRACE(::testing::Message() << "cell " << column << "," << row);
            const int cell = CellIndex(column, row);
            const QColor fill = row == 2 && column == 1 ? QColor(0, 128, 0) : palette.color(QPalette::Base);
            const QRect r = LetterBoard::cellRect(cell);
            const QRect d(r.topLeft() * 2, r.size() * 2);  // 34 x 34 device pixels
            // Border lines: the two outermost device pixels on each side.
            for (int i = 0; i < d.width(); ++i)
                for (int t = 0; t < 2; ++t) {
                    ASSERT_EQ(two.pixelColor(d.left() + i, d.top() + t), border) << "top, " << i;
                    ASSERT_EQ(two.pixelColor(d.left() + i, d.bottom() - t), border) << "bottom, " << i;
                    ASSERT_EQ(two.pixelColor(d.left() + t, d.top() + i), border) << "left, " << i;
                    ASSERT_EQ(two.pixelColor(d.right() - t, d.top() + i), border) << "right, " << i;
                }
            // The ring just inside is pure fill: no smear off the border.
            const QRect inner = d.adjusted(2, 2, -2, -2);
            for (int i = 0; i < inner.width(); ++i) {
                ASSERT_EQ(two.pixelColor(inner.left() + i, inner.top()), fill) << "inside top, " << i;
                ASSERT_EQ(two.pixelColor(inner.left() + i, inner.bottom()), fill) << "inside bottom, " << i;
                ASSERT_EQ(two.pixelColor(inner.left(), inner.top() + i), fill) << "inside left, " << i;
                ASSERT_EQ(two.pixelColor(inner.right(), inner.top() + i), fill) << "inside right, " << i;
            }

            // The letter keeps its proportion to the cell ...
            const int high1 = inkHeight(one, r.adjusted(1, 1, -1, -1), fill);
            const int high2 = inkHeight(two, d.adjusted(2, 2, -2, -2), fill);
            ASSERT_GT(high1, 4);
            EXPECT_NEAR(high2, 2 * high1, 2);
            // ... and is not the small one with every pixel doubled.
            bool doubled = true;
            for (int y = inner.top(); y <= inner.bottom() && doubled; ++y)
                for (int x = inner.left(); x <= inner.right() && doubled; ++x)
                    doubled = two.pixelColor(x, y) == one.pixelColor(x / 2, y / 2);
            EXPECT_FALSE(doubled);
        }
}
