#include "form1.h"

#include "accessibility/board_accessibility.h"
#include "accessibility/text_field_accessibility.h"
#include "colours.h"
#include "commands.h"
#include "eye_icon.h"
#include "key_codes.h"
#include "layout_font.h"
#include "letter_board.h"
#include "qt_runtime.h"
#include "word_box.h"

#include <QCloseEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

// Sizes and positions are given in twips: 15 twips make one device-independent
// pixel, which Qt itself scales on a high-dpi screen.
constexpr int px(int twips) { return (twips >= 0 ? twips + 7 : twips - 7) / 15; }

// The buttons' captions: the layout font is chosen to fit them before the
// buttons exist.
const char16_t* const kHideCaption = u"Wörter verstecken";
const char16_t* const kGiveUpCaption = u"Aufgeben";
const char16_t* const kHelpCaption = u"Hilfe";

const char16_t* const kSampleWords[10] = {
    u"Hier", u"koennen", u"Sie", u"Woerter", u"eingeben",
    u"XXXXXXXXXXXXX", u"Viel", u"Spass", u"wuenscht", u"QZ",
};

// The title's families: Comic Sans MS where the system has it, and Comic Neue
// standing in where it does not.  A family the system lacks is left out of
// the request: Qt would first have fontconfig sort every installed font by
// its likeness to it, which on a desktop with thousands of fonts costs more
// than all the window's other fonts together, only to take the next family.
// Where neither is installed the request stays whole, and the sorted list
// picks the stand-in as it always did.
QStringList titleFamilies()
{
    // A family is installed when Qt's own list knows styles of it; unlike
    // QFontDatabase::hasFamily, that asks fontconfig nothing.
    auto installed = [](const QString& family) { return !QFontDatabase::styles(family).isEmpty(); };
    const QString comicSans = QStringLiteral("Comic Sans MS");
    const QString comicNeue = QStringLiteral("Comic Neue");
    if (installed(comicSans) || !installed(comicNeue)) return {comicSans, comicNeue};
    return {comicNeue};
}

// A button with the boundary a high-contrast desktop needs (see
// drawHighContrastBoundary); elsewhere Qt's own.
class FramedButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPushButton::paintEvent(event);
        drawHighContrastBoundary(*this);
    }
};

QPushButton* makeButton(const QString& caption, const QString& description, int top, QWidget* parent)
{
    auto* button = new FramedButton(caption, parent);
    // The caption is the button's accessible name; the description says what it does.
    button->setAccessibleDescription(description);
    button->setGeometry(px(8880), px(top), px(1700), px(400));
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

}  // namespace

Form1::Form1(GameState& state, Runtime& rt, QWidget* parent)
    : QWidget(parent), m_game{state, *this, rt}
{
    // Before the board and the boxes exist, so that a screen reader never
    // sees them described otherwise.
    installBoardAccessibility();
    installTextFieldAccessibility();
    setWindowTitle(QStringLiteral("Kelmarinspiel"));
    resize(px(11505), px(8505));
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(paintEyeIcon(32)));
    icon.addPixmap(QPixmap::fromImage(paintEyeIcon(64)));
    setWindowIcon(icon);
    // The controls take the window's font as they are made, and every text
    // box lays out its line at once: with the layout font on first, the
    // twenty boxes need not lay out their lines again when it comes.  It is
    // confirmed once the boxes exist.
    applyLayoutFont();

    m_label1 = new QLabel(QStringLiteral("Kelmarinspiel"), this);
    m_label1->setTextFormat(Qt::PlainText);
    m_label1->setGeometry(px(120), px(-120), px(11295), px(855));
    m_label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont titleFont;
    titleFont.setFamilies(titleFamilies());
    titleFont.setPointSizeF(27.75);
    titleFont.setWeight(QFont::Normal);
    // The title is the one word "Kelmarinspiel", whose letters either family
    // has: a list of other families for missing letters would never be used,
    // and asking fontconfig for one sorts every font on the system.
    titleFont.setStyleStrategy(QFont::NoFontMerging);
    m_label1->setFont(titleFont);
    QPalette titlePalette = m_label1->palette();
    titlePalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    m_label1->setPalette(titlePalette);

    m_board = new LetterBoard(this);
    m_board->move(px(120), px(720));
    m_board->setAccessibleName(QStringLiteral("Buchstabenfeld"));
    m_board->setAccessibleDescription(QStringLiteral(
        "Die Buchstaben, in denen die Wörter versteckt sind. Ein markierter Buchstabe ist grün. "
        "F6 führt ins Buchstabenfeld und wieder zurück. Die Pfeiltasten bewegen den Rahmen um einen Buchstaben, "
        "Pos1 und Ende springen an den Anfang und das Ende der Zeile, Strg+Pos1 und Strg+Ende an den ersten "
        "und den letzten Buchstaben. Die Leertaste markiert den Buchstaben im Rahmen wie ein Mausklick. "
        "Die Eingabetaste nennt den nächsten Buchstaben nach rechts, unten und schräg. Die Tasten A bis Z "
        "springen zum nächsten Feld mit diesem Buchstaben und nennen dort dasselbe. Die Tasten 1, 2 und 3 lesen "
        "die Buchstaben ab dem Rahmen nach rechts, unten und schräg vor, so weit das längste noch nicht "
        "gefundene Wort reicht. F5 nennt die Wörter, die noch zu finden sind."));
    // The board's keys pass the window's key preview first, like every other key.
    m_board->installEventFilter(this);
    connect(m_board, &LetterBoard::cellClicked, this,
            [this](int cell) { runHandler([&] { T_Click(m_game, cell); }); });
    watchBoard(m_board);

    for (int i = 1; i <= kMaxWords; ++i) {
        auto* box = new WordBox(i, this);
        box->setGeometry(px(8040), px(720 + (i - 1) * 240), px(3375), px(285));
        box->setTextMargins(0, 0, 0, 0);
        box->setAccessibleName(QStringLiteral("Wort %1").arg(i));
        if (i <= 10) box->setText(QString::fromStdU16String(kSampleWords[i - 1]));
        connect(box, &WordBox::gotFocus, this, &Form1::Wo_GotFocus);
        box->installEventFilter(this);
        m_wo[static_cast<size_t>(i - 1)] = box;
    }

    m_genStatus = new QLabel(this);
    m_genStatus->setTextFormat(Qt::PlainText);
    m_genStatus->setGeometry(px(8040), px(5640), px(3375), px(495));
    m_genStatus->setAlignment(Qt::AlignCenter);
    QPalette statusPalette = m_genStatus->palette();
    statusPalette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_genStatus->setPalette(statusPalette);
    m_genStatus->setText(QStringLiteral("Verstecke gerade Wort Nr. XX\nZum Abbrechen <ESC> drücken"));
    m_genStatus->hide();

    m_bVerstecken = makeButton(QString::fromUtf16(kHideCaption),
                               QStringLiteral("Versteckt die Wörter in einem neuen Buchstabenfeld"), 6240, this);
    m_bAufgeben = makeButton(QString::fromUtf16(kGiveUpCaption), QStringLiteral("Beendet das Spiel"), 6720, this);
    m_bHilfe = makeButton(QString::fromUtf16(kHelpCaption), QStringLiteral("Zeigt eine Kurzanleitung"), 7200, this);
    for (QPushButton* button : {m_bVerstecken, m_bAufgeben, m_bHilfe}) button->installEventFilter(this);
    connect(m_bVerstecken, &QPushButton::clicked, this,
            [this] {
                runHandler([&] {
                    // Reading the list gives every box up to the first empty
                    // one the focus; a screen reader need not hear each.
                    BoxFocusHold hold(this);
                    B_Verstecken_Click(m_game);
                });
            });
    connect(m_bAufgeben, &QPushButton::clicked, this,
            [this] { runHandler([&] { B_Aufgeben_Click(m_game); }); });
    connect(m_bHilfe, &QPushButton::clicked, this,
            [this] { runHandler([&] { B_Hilfe_Click(m_game); }); });

    QWidget* previous = wo(1);
    for (int i = 2; i <= kMaxWords; ++i) {
        setTabOrder(previous, wo(i));
        previous = wo(i);
    }
    setTabOrder(previous, m_bVerstecken);
    setTabOrder(m_bVerstecken, m_bAufgeben);
    setTabOrder(m_bAufgeben, m_bHilfe);
    applyLayoutFont();

    m_lastFrame.start();
    m_frameDue.setSingleShot(true);
    m_frameDue.setTimerType(Qt::PreciseTimer);
    connect(&m_frameDue, &QTimer::timeout, this,
            [this] { QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority); });

    installEventFilter(this);
    Form_Load();
    wo(1)->setFocus(Qt::OtherFocusReason);
}

void Form1::showCentred()
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        move(available.center() - QPoint(width() / 2, height() / 2));
    }
    show();
}

void Form1::runHandler(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const ProgramEnd&) {
        // The program is ending; the event loop finishes the job.
    }
}

// ---- handlers ----

void Form1::Form_Load()
{
    InitWordBoxes();
}

void Form1::InitWordBoxes()
{
    for (int i = 1; i <= kMaxWords; ++i) wo(i)->setMaxLength(kMaxWordLength);
}

void Form1::Form_KeyDown(int keyCode)
{
    m_game.state.LastKey = static_cast<char16_t>(keyCode);
}

void Form1::Wo_GotFocus(int index)
{
    selectWord(index, 0, wordMaxLength(index));
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    // Every key reaches Form_KeyDown before the control with the focus, which
    // still gets it.  A key a control ignores comes up to the window as well;
    // storing the same code twice is harmless.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        Form_KeyDown(virtualKeyCode(*key));
        // F6 is the desktop's key for moving between the parts of a window;
        // it reaches the board without touching the Tab cycle.
        if (key->key() == Qt::Key_F6 && !key->isAutoRepeat()) {
            switchBoardFocus();
            return true;
        }
    }
    if (watched == this && event->type() == QEvent::UpdateRequest && holdBackFrame()) return true;
    // The desktop's font changed while the game runs: take its new family,
    // at the size the layout needs.
    if (watched == this && event->type() == QEvent::ApplicationFontChange) applyLayoutFont();
    return QWidget::eventFilter(watched, event);
}

bool Form1::holdBackFrame()
{
    // The generator lets events run after every pick, thousands of times a
    // second, and the status line changes with every word: painting each
    // change would cost more than the search itself, and no screen shows
    // more than one frame in 16 ms anyway.  A held-back paint is asked for
    // again when the frame is due, so nothing is lost.
    const qint64 since = m_lastFrame.elapsed();
    if (m_game.state.Generating && since < kFrameMs) {
        if (!m_frameDue.isActive()) m_frameDue.start(static_cast<int>(kFrameMs - since));
        return true;
    }
    m_lastFrame.restart();
    return false;
}

void Form1::switchBoardFocus()
{
    if (m_board->hasFocus()) {
        focusBeforeBoard()->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_focusBeforeBoard = focusWidget();
    m_board->setFocus(Qt::OtherFocusReason);
}

QWidget* Form1::focusBeforeBoard() const
{
    QWidget* before = m_focusBeforeBoard;
    if (before && before != m_board && before->isEnabled() && before->isVisible()) return before;
    return wo(1);
}

bool Form1::focusNextPrevChild(bool next)
{
    // The board stands outside the Tab cycle, as if just after the control
    // F6 came from: Tab leaves it for the control after that one, Shift+Tab
    // for that control itself.
    if (m_board->hasFocus()) {
        focusBeforeBoard()->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return next ? QWidget::focusNextPrevChild(true) : true;
    }
    return QWidget::focusNextPrevChild(next);
}

void Form1::applyLayoutFont()
{
    LayoutRoom room;
    room.buttonWidth = px(1700);
    room.captions = {QString::fromUtf16(kHideCaption), QString::fromUtf16(kGiveUpCaption),
                     QString::fromUtf16(kHelpCaption)};
    // A style may frame a text box unlike its other frames, so a box is asked
    // once one exists; before that, the style's usual frame stands in.
    room.textHeight = px(285) - 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_wo[0]);
    room.letterSide = LetterBoard::kLetterSide;
    // The same question has the same answer: measuring again would only
    // repeat what the font already is.
    const QFont desktop = QApplication::font();
    if (m_layoutFontFor && m_layoutFontFor->desktop == desktop && m_layoutFontFor->room == room) return;
    m_layoutFontFor = LayoutQuestion{desktop, room};
    // Every control but the title takes this font from the window.
    setFont(fontForLayout(desktop, room));
}

void Form1::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Closing ends the program, also in the middle of a generation: the
    // generator sees it at its next event-processing call and stops.
    if (!m_game.rt.Ending()) runHandler([&] { m_game.rt.End(); });
}

// ---- GameWindow ----

std::u16string Form1::wordText(int box) const
{
    return wo(box)->text().toStdU16String();
}

void Form1::setWordText(int box, const std::u16string& text)
{
    wo(box)->setText(QString::fromStdU16String(text));
}

int Form1::wordMaxLength(int box) const
{
    return wo(box)->maxLength();
}

void Form1::focusWord(int box)
{
    wo(box)->setFocus(Qt::OtherFocusReason);
}

void Form1::selectWord(int box, int start, int length)
{
    WordBox* w = wo(box);
    const int size = static_cast<int>(w->text().size());
    start = std::clamp(start, 0, size);
    w->setSelection(start, std::clamp(length, 0, size - start));
}

ColourValue Form1::wordBack(int box) const
{
    return wo(box)->back();
}

void Form1::setWordBack(int box, ColourValue colour)
{
    const bool wasFound = wo(box)->back() == kGreen;
    wo(box)->setBack(colour);
    const bool found = colour == kGreen;
    if (found == wasFound) return;
    // A green box is a found word; a screen reader cannot see the colour.
    // The description stays for whoever reads the box; the news is told
    // where a reader hears it, on the board the player is on.
    wo(box)->setAccessibleDescription(found ? QStringLiteral("gefunden") : QString());
    if (!found) return;
    // The boxes of a list are found in the order a player hears them, so
    // the green ones tell how many are left, also when one click finds two.
    const QStringList left = wordsLeft();
    m_board->setWordsLeft(left);
    m_board->setLineLength(longestWordLeft());
    announceWordFound(m_board, wo(box)->text());
}

QStringList Form1::wordsLeft() const
{
    // As a sighted player reads them: the boxes of the list not yet green.
    QStringList words;
    for (int i = 1; i <= std::min(m_game.state.WordCount, kMaxWords); ++i)
        if (wo(i)->back() != kGreen) words.append(wo(i)->text());
    return words;
}

int Form1::longestWordLeft() const
{
    int longest = 0;
    for (int i = 1; i <= std::min(m_game.state.WordCount, kMaxWords); ++i)
        if (wo(i)->back() != kGreen) longest = std::max(longest, int(m_game.state.WordLen[i]));
    return longest;
}

ColourValue Form1::cellBack(int cell) const
{
    return m_board->back(cell);
}

void Form1::setCellBack(int cell, ColourValue colour)
{
    m_board->setBack(cell, colour);
}

char16_t Form1::cellCaption(int cell) const
{
    return m_board->caption(cell);
}

void Form1::setCellCaption(int cell, char16_t letter)
{
    m_board->setCaption(cell, letter);
}

bool Form1::cellVisible(int cell) const
{
    return m_board->isCellVisible(cell);
}

void Form1::setCellVisible(int cell, bool visible)
{
    m_board->setCellVisible(cell, visible);
}

void Form1::setStatusCaption(const std::u16string& caption)
{
    m_genStatus->setText(QtRuntime::displayText(caption));
}

void Form1::setStatusVisible(bool visible)
{
    m_genStatus->setVisible(visible);
}

void Form1::newPuzzleShown()
{
    // The first word is found as the puzzle comes; a blind player reads
    // lines as long as the words still to find.
    m_board->setWordsLeft(wordsLeft());
    m_board->newPuzzle(longestWordLeft());
}

void Form1::setHideButtonEnabled(bool enabled)
{
    // The button goes off as a generation starts.  Its first frame then comes
    // a frame later like all others, so a search quicker than that never
    // flashes the status line.
    if (!enabled) m_lastFrame.restart();
    m_bVerstecken->setEnabled(enabled);
}
