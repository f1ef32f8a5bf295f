// A random player on the real window: clicks on shown and hidden cells, the
// three buttons, keys, texts typed or pasted into the word boxes, random
// answers to every box, and random events while the words are being hidden.
// Ending the program is captured and the game starts over.  After every step
// the game state is checked against what the player did.
//
// CI plays twelve fixed seeds of 5,000 steps each, each seed a test of its
// own, so that a slow machine (the sanitizers beside other builds) stretches
// each one's time and never the whole work past one test's limit.  More by
// hand, for instance:
//   KELMARIN_PLAYER_SEEDS=1-20 KELMARIN_PLAYER_STEPS=50000 build/tests/ui_tests --gtest_filter='*RandomPlayer.*'
// A failure names its seed and step; the same seed replays the same game.
#include "conversions.h"
#include "fake_runtime.h"
#include "form1.h"
#include "game_state.h"
#include "letter_board.h"
#include "word_box.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Through seedsToPlay() each of these becomes a test parameter, so the entries must differ from
// one another: the seed is also the test's name.
constexpr uint32_t kCiSeeds[] = {1966, 1967, 1968, 1969, 1970, 1971, 1972, 1973, 1974, 1975, 1976, 1977};
constexpr long kCiSteps = 5000;

// These texts must match the game's boxes letter for letter. The titles do more than get compared:
// checkEnding() tells a win from a give-up by the title of the last box alone.
const std::u16string kErrorTitle = u"Schwerer Ausnahmefehler !";
const std::u16string kRetryPrompt = u"Generieren nicht möglich - Bitte Grenzen vergrößern !!!";
const std::u16string kHelpTitle = u"Kelmarin V1.0";
const std::u16string kGiveUpTitle = u"Na ja, macht ja nix!";
const std::u16string kWinTitle = u"Endlich!";

// "1,5,9" or "1-20" or a mix; the CI seeds when unset.
std::vector<uint32_t> seedsToPlay()
{
    // Cuts the list at the commas and turns each piece into one seed or a run of seeds. "1,5-7"
    // gives 1, 5, 6, 7. A piece that does not begin with a number makes std::stoul throw, and a
    // range whose end lies below its start adds nothing.
    const char* env = std::getenv("KELMARIN_PLAYER_SEEDS");
    if (!env || !*env) return {std::begin(kCiSeeds), std::end(kCiSeeds)};
    std::vector<uint32_t> seeds;
    std::string list(env);
    size_t at = 0;
    while (at <= list.size()) {
        // Without a further comma find() gives npos, which min() turns into the length of the
        // list. The last piece then ends there, and at becomes size + 1, which ends the loop.
        const size_t comma = std::min(list.find(',', at), list.size());
        const std::string item = list.substr(at, comma - at);
        // The search starts at the second character, so a dash in front of a number is not taken
        // for a range. An empty piece, as after a trailing comma, gives npos here and is skipped
        // below.
        const size_t dash = item.find('-', 1);
        if (!item.empty()) {
            const unsigned long first = std::stoul(item.substr(0, dash));
            const unsigned long last = dash == std::string::npos ? first : std::stoul(item.substr(dash + 1));
            for (unsigned long s = first; s <= last; ++s) seeds.push_back(static_cast<uint32_t>(s));
        }
        at = comma + 1;
    }
    return seeds;
}

long stepsPerSeed()
{
    // A variable that is set but empty counts as unset, as it does for the seeds.
    const char* env = std::getenv("KELMARIN_PLAYER_STEPS");
    return env && *env ? std::stol(env) : kCiSteps;
}

// Words the game accepts, in mixed case.
const std::vector<std::u16string> kWords = {
    u"HAUS", u"maus", u"Kelmarin", u"QZ", u"ab", u"ABCDEFGHIJKLMNOPQRST", u"Xylophon", u"Baum",
    u"Rose", u"ohr", u"ZZ", u"Wuerfel", u"Strasse", u"zzzzzzzzzzzzzzzzzzzz", u"Igel", u"OTTO",
    u"Anna", u"Kuckuck", u"Regenbogen", u"Eis", u"Mississippi", u"Ei", u"Uhu", u"Quatsch",
};

// Texts the game must turn down (or that a box cuts to twenty characters).
const std::vector<std::u16string> kOddWords = {
    u"A", u"x", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", u"Straße", u"Äpfel", u"über", u"Mädchen", u"ß",
    u"abc1", u"12", u"7", u"ab cd", u" ab", u"ab ", u" ", u"Ωμέγα", u"日本語", u"\U0001F600",
    u"a\U0001F600b", u"\U0001D11Eabcdefghijklmnopqrs", u"é", u"ÿÿ", u"µm", u"-", u"a-b", u"\u00A0AB",
    u"ab\u0301", u"İstanbul", u"ﬁx", u"ＡＢ", u"Ab.", u"a'b", u"AB\u200B", u"\u0141\u0143\u0144",
};

// Answers to a size prompt that the game must turn down, whatever the word
// lengths (the valid ones are made up from the bounds).
const std::vector<std::u16string> kBadSizes = {
    u"", u"abc", u"-5", u"0", u"1e400", u"33", u"32.5", u"32.0001", u"100", u"99999999999999999999999",
    std::u16string(400, u'9'), u"1", u"2", u"١٤", u"１４", u"\U0001F600", u"nan", u"inf", u"0x10",
    u"-0", u".", u"+", u"- 12", u"\u2212" u"12", u"1.2.3",
};

// The one source of chance for a player. The numbers of mt19937 are fixed by the C++ standard
// while those of the standard distributions are not, so plain remainders keep a seed's game the
// same with another library. One draw more or less anywhere shifts all that follow, and a seed
// noted earlier then plays another game.
class Dice {
public:
    explicit Dice(uint32_t seed) : m_source(seed) {}
    uint32_t raw() { return m_source(); }
    // Gives 0 to n - 1; n must be above zero, as it is the divisor. below(1) is always 0 but still
    // uses up a draw.
    int below(int n) { return static_cast<int>(m_source() % static_cast<uint32_t>(n)); }
    // Both ends are included: between(-3, 9) is -3 + below(13), thus -3 to 9. low must not exceed
    // high.
    int between(int low, int high) { return low + below(high - low + 1); }
    // The upper 24 bits divided by 2^24 give a value from 0 up to but not including 1, so a chance
    // of 0 never comes true and a chance of 1 always does.
    bool chance(double p) { return static_cast<double>(m_source() >> 8) / 16777216.0 < p; }
    // The list must not be empty. The result refers into it, so a value picked from a temporary
    // list has to be copied within the same statement.
    template <class T>
    const T& pick(const std::vector<T>& items) { return items[static_cast<size_t>(below(static_cast<int>(items.size())))]; }

private:
    std::mt19937 m_source;
};

// Changes a to z only: 'a' is 97 and becomes 65, 'A'. That is enough because judgeList() calls it
// only for texts it has already found to be plain letters.
std::u16string upper(std::u16string text)
{
    for (char16_t& c : text)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    return text;
}

bool isCapital(char16_t c) { return c >= u'A' && c <= u'Z'; }

// What reading the word boxes must give, worked out from the texts alone.
struct ListVerdict {
    // Stays false when judgeList() returns early at a fault; message and box then say what the
    // game must show and where the focus must go.
    bool accepted = false;
    int box = 0;  // the faulty box, or the box the focus rests on
    std::u16string message;
    std::vector<std::u16string> words;  // upper-cased, 1..count
    int maxLength = 0;
};

// Walks the boxes from 1 and stops at the first fault or the first empty box, so words after a gap
// do not count: with boxes 1, 2 and 4 filled the list has two words. The order of the tests
// decides the message: a lone "ß" is reported as no letter, not as too short.
ListVerdict judgeList(const Form1& form)
{
    ListVerdict v;
    for (int i = 1; i <= 20; ++i) {
        const std::u16string text = form.wo(i)->text().toStdU16String();
        const std::u16string n = Str(i);
        // For an empty text all_of is true, so an empty box passes this test. Box 1 then gets its
        // own message, and a later one ends the list.
        const bool letters = std::all_of(text.begin(), text.end(), [](char16_t c) {
            return isCapital(c) || (c >= u'a' && c <= u'z');
        });
        // Set before the tests, so that a refused list names the box at fault.
        v.box = i;
        if (!letters)
            v.message = u"Beim " + n + u". Wort nur Buchstaben, sonst is` a bisserl z`leicht!";
        else if (i == 1 && text.empty())
            v.message = u"A Wort mußt scho eigebn!";
        else if (text.size() > 20)
            v.message = n + u".Wort zu lang. Maximal 20 Buchstaben !";
        else if (text.size() == 1)
            v.message = n + u".Wort zu kurz !";
        if (!v.message.empty()) return v;
        if (text.empty()) break;
        v.words.push_back(upper(text));
        v.maxLength = std::max(v.maxLength, static_cast<int>(text.size()));
    }
    v.accepted = true;
    return v;
}

// Counts for the line printed at the end of a seed, summed over all its games. No check depends on
// them.
struct Stats {
    long steps = 0, sessions = 0, commands = 0, rejectedLists = 0, puzzles = 0, retryBoxes = 0;
    long wins = 0, giveUps = 0, closes = 0, cellClicks = 0, hiddenCellClicks = 0;
    long eventsInGeneration = 0, sizeAnswers = 0;
};

// What the player knows of the board since the last puzzle was shown.
struct Model {
    // While false, checkPlay() is not run, since the board then shows no puzzle to compare with
    // the state.
    bool puzzleShown = false;  // the board shows the state's grid, changed only by clicks
    // A new window shows the full 32 x 32 board until the first puzzle sets its own size.
    int shownColumns = 32, shownRows = 32;
    Grid<bool> initialMarks{};
    // Indexed by cell number from 1, hence the extra element. checkPlay() needs to know whether
    // the count is odd, for the colour, and whether it is above zero, for the mark on a word's
    // letter.
    std::array<int, kCellCount + 1> clicks{};
};

// Plays one action per step and compares the game with a model of its own. Much of the work
// happens inside an action: the runtime calls answer() for a box and duringGeneration() at its
// event points while the click or key is still being handled. The actions and both callbacks draw
// from the same dice, so their order is part of the replay.
class Player {
public:
    // The dice must exist before restart() draws from them; they are declared first for that. The
    // setting up is in a function of its own also because the ASSERT macros return from a void
    // function, which a constructor does not allow.
    Player(uint32_t seed, Stats& stats) : m_dice(seed), m_stats(stats) { restart(); }
    // The form goes first, while the state and runtime it was built on still exist, and also
    // m_model and m_listRead, which the callbacks use and which would otherwise be destroyed
    // before it.
    ~Player() { m_form.reset(); }

    void step()
    {
        // A change of this counter shows that a hide-words command ran, whichever way it was
        // started: by the mouse, or by a key that pressed the button.
        const int reseeds = m_rt->reseeds;
        act();
        // An ended game is judged by its ending alone and then replaced; the checks of a running
        // game do not hold for it, since checkPlay() demands a missing word.
        if (m_rt->ended) {
            checkEnding();
            restart();
            return;
        }
        // Must come before checkState(): a new puzzle has to be taken into the model first, or its
        // grid would be compared with the clicks on the old one.
        if (m_rt->reseeds != reseeds) commandRan();
        checkState();
    }

private:
    // ---- sessions ----

    void restart()
    {
        // The old form must be gone before the next two lines replace the runtime and the state it
        // refers to.
        m_form.reset();
        // The number handed to the runtime comes from the dice, so it too is fixed by the player's
        // seed.
        m_rt = std::make_unique<FakeRuntime>(m_dice.raw());
        m_state = std::make_unique<GameState>();
        m_form = std::make_unique<Form1>(*m_state, *m_rt);
        m_rt->onBox = [this](const FakeRuntime::ShownBox& box) { answer(box); };
        m_rt->onDoEvents = [this](long long) { duringGeneration(); };
        m_model = Model{};
        m_form->showCentred();
        m_form->activateWindow();
        // Keys are sent to the widget with the focus, and QApplication::focusWidget() finds none
        // in a window that is not active. On failure this returns from restart() only; the test's
        // loop then sees the failure and stops.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
        ++m_stats.sessions;
    }

    void checkEnding()
    {
        EXPECT_FALSE(m_state->Generating);
        EXPECT_FALSE(m_rt->inputScriptRanDry);
        // With no box shown in this game the title is empty, and the ending counts as a closed
        // window.
        const std::u16string last = m_rt->boxes.empty() ? std::u16string() : m_rt->boxes.back().title;
        if (last == kWinTitle) {
            ++m_stats.wins;
            // At least as many hits as letters, not exactly as many: word 1 can have more, as
            // checkPlay() explains.
            for (int w = 1; w <= m_state->WordCount; ++w)
                EXPECT_GE(m_state->Hits[w], m_state->WordLen[w]) << "won with word " << w << " missing";
        } else if (last == kGiveUpTitle) {
            ++m_stats.giveUps;
        } else {
            ++m_stats.closes;
            EXPECT_FALSE(m_form->isVisible());
        }
    }

    // ---- actions ----

    void act()
    {
        // One roll in 0 to 999 is compared with a running sum of weights. With a puzzle shown and
        // no faulty box, 0-79 is a key, 80-229 a text, 230-249 the hide-words button, 250-274
        // help, 275 giving up, 276 closing, 277-306 pending events, 307-326 a click into a word
        // box, and 327-999 a cell.
        const int roll = m_dice.below(1000);
        // Without a puzzle the button is pressed more often to get one, but less often while a
        // refused word waits to be mended. With a puzzle in play a new one is rarer, so that some
        // games last until they are won.
        const int hideWords = m_model.puzzleShown ? 20 : m_faultyBox != 0 ? 10 : 60;
        int at = 0;
        // Each call adds its weight to at, so the calls depend on their order: moving a branch
        // moves the rolls that belong to it.
        auto next = [&](int weight) { return roll < (at += weight); };
        if (m_faultyBox != 0 && m_dice.chance(0.3)) {
            typeText();
        } else if (next(80)) {
            pressRandomKey();
        } else if (next(150)) {
            typeText();
        } else if (next(hideWords)) {
            hideWordsClicked();
        } else if (next(25)) {
            QTest::mouseClick(m_form->bHilfe(), Qt::LeftButton);
        } else if (next(1)) {
            // This and closing the window have a weight of 1 in 1000, because both end the game
            // and would keep it from ever being played far.
            QTest::mouseClick(m_form->bAufgeben(), Qt::LeftButton);
        } else if (next(1)) {
            m_form->close();
        } else if (next(30)) {
            QApplication::processEvents();
        } else if (next(20)) {
            QTest::mouseClick(m_form->wo(m_dice.between(1, 20)), Qt::LeftButton);
        } else {
            clickCell(chooseCell());
        }
    }

    // Mostly letters of words still missing, so that games get won; the rest
    // anywhere on the painted board, shown or hidden.
    int chooseCell()
    {
        if (m_model.puzzleShown && m_dice.chance(0.6)) {
            // Holds the unmarked letters of unfinished words. A cell shared by two such words is
            // entered twice and is thus twice as likely to be picked.
            std::vector<int> wanted;
            const GameState& s = *m_state;
            for (int c = 1; c <= s.Columns; ++c)
                for (int r = 1; r <= s.Rows; ++r)
                    for (int w = 1; w <= s.WordCount; ++w)
                        if ((s.CellWords[c][r] & (1u << w)) && s.Hits[w] < s.WordLen[w] && !s.Marked[c][r])
                            wanted.push_back(CellIndex(c, r));
            if (!wanted.empty()) return m_dice.pick(wanted);
        }
        // Takes in the whole 32 x 32 board: with an 18 x 18 puzzle 324 of the 1024 cells are
        // shown, and the others test that hidden cells ignore clicks.
        return CellIndex(m_dice.between(1, 32), m_dice.between(1, 32));
    }

    // Clicks the centre of a cell and compares its colour before and after. A shown cell must
    // change and is counted in the model; a hidden one must leave the colour, marks and hits
    // alone.
    void clickCell(int cell)
    {
        ++m_stats.cellClicks;
        const bool shown = m_form->cellVisible(cell);
        const ColourValue colour = m_form->cellBack(cell);
        std::optional<GameState> before;
        // The whole state is copied only where it is needed; before is empty for a shown cell and
        // must not be read there.
        if (!shown) before = *m_state;

        LetterBoard* board = m_form->board();
        const QPoint inWindow = board->mapTo(m_form.get(), LetterBoard::cellRect(cell).center());
        // The event goes straight to the board, so this makes sure that no other widget covers the
        // cell and a real click would arrive there too.
        ASSERT_EQ(m_form->childAt(inWindow), board) << "cell " << cell;
        QTest::mouseClick(board, Qt::LeftButton, {}, board->mapFrom(m_form.get(), inWindow));
        // The click may have completed the last word and ended the game; step() then turns to
        // checkEnding().
        if (m_rt->ended) return;

        if (!shown) {
            ++m_stats.hiddenCellClicks;
            EXPECT_EQ(m_form->cellBack(cell), colour) << "a hidden cell took a click";
            EXPECT_EQ(m_state->Marked, before->Marked);
            EXPECT_EQ(m_state->Hits, before->Hits);
            return;
        }
        EXPECT_NE(m_form->cellBack(cell), colour) << "every click on a shown cell switches its colour";
        ++m_model.clicks[static_cast<size_t>(cell)];
    }

    std::u16string randomText()
    {
        // Out of 100 texts about 60 are words the game accepts, 15 are empty, 15 are odd, and 10
        // are made up of random characters.
        const int kind = m_dice.below(100);
        if (kind < 60) return m_dice.pick(kWords);
        if (kind < 75) return {};
        if (kind < 90) return m_dice.pick(kOddWords);
        // Random characters from every corner of UTF-16.
        std::u16string text;
        // Counts characters, not UTF-16 units: a surrogate pair adds two, so the text can reach 48
        // units, well past the 20 a box takes.
        const int length = m_dice.between(1, 24);
        for (int n = 0; n < length; ++n) {
            switch (m_dice.below(6)) {
            case 0: text += static_cast<char16_t>(m_dice.between('A', 'Z')); break;
            case 1: text += static_cast<char16_t>(m_dice.between('a', 'z')); break;
            case 2: text += static_cast<char16_t>(m_dice.between(0x20, 0x7E)); break;
            case 3: text += static_cast<char16_t>(m_dice.between(0xA0, 0xFF)); break;
            // Ends at 0xD7FF, just below the surrogates, so that no half of a pair is made here.
            case 4: text += static_cast<char16_t>(m_dice.between(0x100, 0xD7FF)); break;
            default:  // a surrogate pair
                text += static_cast<char16_t>(m_dice.between(0xD800, 0xDBFF));
                text += static_cast<char16_t>(m_dice.between(0xDC00, 0xDFFF));
            }
        }
        return text;
    }

    // Types a text into a box as a player would: key by key, by an input
    // method (for what no key gives), or pasted.  An empty text empties it.
    void typeText()
    {
        // Mostly the first twelve boxes, since the list ends at the first empty one and a word far
        // down would seldom be read.
        int box = m_dice.chance(0.85) ? m_dice.between(1, 12) : m_dice.between(13, 20);
        QString text = QString::fromStdU16String(randomText());
        // Mostly a player mends the word the game just turned down.
        if (m_faultyBox != 0 && m_dice.chance(0.7)) {
            box = m_faultyBox;
            text = QString::fromStdU16String(m_dice.pick(kWords));
            // Forgotten as soon as it is mended, which also brings the weights in act() back to
            // normal.
            m_faultyBox = 0;
        }
        WordBox* w = m_form->wo(box);
        w->setFocus(Qt::TabFocusReason);
        // With the old text selected, what comes next replaces it instead of being added to it.
        w->selectAll();
        if (text.isEmpty()) {
            sendKey(w, Qt::Key_Delete, Qt::NoModifier, {});
            return;
        }
        // Seven in ten texts are typed, one is committed whole by an input method, and two are
        // pasted.
        const int how = m_dice.below(10);
        if (how < 7) {
            for (int i = 0; i < text.size(); ++i) {
                QString unit(text[i]);
                // A surrogate pair must go out as one text; sent singly, its halves would be no
                // valid characters.
                if (text[i].isHighSurrogate() && i + 1 < text.size()) unit += text[++i];
                const QChar c = unit[0];
                int key = 0;
                // Qt numbers its letter keys like the capitals, so 'c' becomes Key_A + 2, which is
                // Key_C. Capitals, digits and the space have their own code as key.
                if (c >= u'a' && c <= u'z') key = Qt::Key_A + (c.unicode() - u'a');
                if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ') key = c.unicode();
                // A printable character without a key here, such as "ß", is sent as a key event
                // with key 0 and its text. Surrogates count as not printable and go by the input
                // method.
                if (key != 0 || c.isPrint()) {
                    sendKey(w, key, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, unit);
                } else {
                    QInputMethodEvent commit;
                    commit.setCommitString(unit);
                    QApplication::sendEvent(w, &commit);
                }
            }
        } else if (how < 8) {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(w, &commit);
        } else {
            QApplication::clipboard()->setText(text);
            sendKey(w, Qt::Key_V, Qt::ControlModifier, {});
        }
        // The limit must hold on all the ways in, and it counts UTF-16 units.
        EXPECT_LE(w->text().size(), 20) << "box " << box;
    }

    // Sends one key to the widget with the focus and checks what it left behind.
    // duringGeneration() uses it too, so the outcome has to be foreseen for a half-built grid as
    // well.
    void pressRandomKey()
    {
        struct Key {
            int key;
            const char16_t* text;
            char16_t code;  // what the window must store; 0: not checked
        };
        // A repeated entry is drawn more often: Escape and Space stand here three times each. The
        // stored code belongs to the key, not to the text: the text "a" must leave 'A'.
        static const std::vector<Key> keys = {
            {Qt::Key_Escape, u"", 27},   {Qt::Key_Escape, u"", 27},   {Qt::Key_Escape, u"", 27},
            {Qt::Key_Tab, u"\t", 9},     {Qt::Key_Backtab, u"", 0},   {Qt::Key_Return, u"\r", 13},
            {Qt::Key_Enter, u"\r", 13},  {Qt::Key_Space, u" ", 32},   {Qt::Key_Backspace, u"", 8},
            {Qt::Key_Delete, u"", 46},   {Qt::Key_Left, u"", 37},     {Qt::Key_Home, u"", 36},
            {Qt::Key_F1, u"", 112},      {Qt::Key_A, u"a", u'A'},     {Qt::Key_Q, u"q", u'Q'},
            {Qt::Key_Z, u"Z", u'Z'},     {Qt::Key_5, u"5", u'5'},     {Qt::Key_Adiaeresis, u"ä", 0},
            {Qt::Key_ssharp, u"ß", 0},   {Qt::Key_Minus, u"-", 0},    {Qt::Key_unknown, u"", 0},
            // Onto the board and about on it.
            {Qt::Key_F6, u"", 117},      {Qt::Key_F6, u"", 117},      {Qt::Key_Right, u"", 39},
            {Qt::Key_Down, u"", 40},     {Qt::Key_Up, u"", 38},       {Qt::Key_End, u"", 35},
            {Qt::Key_Space, u" ", 32},   {Qt::Key_Space, u" ", 32},
        };
        const Key& k = m_dice.pick(keys);
        QWidget* target = QApplication::focusWidget();
        // The focus may be nowhere or in another window; the key then goes to the form itself.
        if (!target || target->window() != m_form.get()) target = m_form.get();
        const int reseeds = m_rt->reseeds;
        // Space on the board marks the cursor cell as a click does, but not
        // while the grid is half built.
        const int cursor = m_form->board()->cursor();
        // Worked out before the key is sent, because handling it may change the focus, the cursor
        // or the board.
        const bool marks = k.key == Qt::Key_Space && target == m_form->board() && !m_state->Generating &&
                           m_form->cellVisible(cursor);
        const ColourValue colour = m_form->cellBack(cursor);
        sendKey(target, k.key, Qt::NoModifier, QString::fromStdU16String(k.text));
        if (m_rt->ended) return;
        // Unless the key pressed a button whose command polled it away.
        if (k.code != 0 && m_rt->reseeds == reseeds) {
            EXPECT_EQ(m_state->LastKey, k.code);
        }
        if (marks) {
            EXPECT_NE(m_form->cellBack(cursor), colour) << "Space on the board switches the cursor cell";
            ++m_model.clicks[static_cast<size_t>(cursor)];
            ++m_stats.cellClicks;
        }
    }

    // sendEvent() returns only when the event has been handled, so a key that presses a button has
    // run the whole command by then. The release matters: a Qt button answers the space bar when
    // it is let go.
    static void sendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(target, &release);
    }

    // The hide-words button, with the list judged beforehand.
    void hideWordsClicked()
    {
        // Judged before the click, since the boxes can change during the command:
        // duringGeneration() may type into them.
        const ListVerdict verdict = judgeList(*m_form);
        // The number of boxes so far is also the index of the first one this command shows.
        const size_t boxes = m_rt->boxes.size();
        // answer() keeps only the first state it sees, so a copy left by an earlier command has to
        // be cleared here.
        m_listRead.reset();
        // Returns after the whole command, with its prompts, their answers and the events during
        // generation all dealt with.
        QTest::mouseClick(m_form->bVerstecken(), Qt::LeftButton);
        ASSERT_GT(m_rt->boxes.size(), boxes) << "the command shows at least one box";
        const FakeRuntime::ShownBox& first = m_rt->boxes[boxes];
        if (!verdict.accepted) {
            EXPECT_EQ(m_rt->boxes.size(), boxes + 1);
            EXPECT_EQ(first.kind, FakeRuntime::ShownBox::Message);
            EXPECT_EQ(first.title, kErrorTitle);
            EXPECT_EQ(first.prompt, verdict.message);
            EXPECT_FALSE(m_state->WordsOK);
            // Remembered so that act() types more often and typeText() mostly puts an accepted
            // word into this box.
            m_faultyBox = verdict.box;
            EXPECT_EQ(QApplication::focusWidget(), m_form->wo(verdict.box));
            EXPECT_EQ(m_form->wo(verdict.box)->selectedText(), m_form->wo(verdict.box)->text());
            return;
        }
        EXPECT_EQ(first.title, u"Spaltenanzahl");
        EXPECT_TRUE(m_state->WordsOK);
        // The list as read, seen at the first size prompt: a command that ends
        // without a new puzzle puts the puzzle in play back afterwards.
        ASSERT_TRUE(m_listRead.has_value());
        const GameState& read = *m_listRead;
        ASSERT_EQ(read.WordCount, static_cast<int>(verdict.words.size()));
        EXPECT_EQ(read.MaxWordLen, verdict.maxLength);
        for (int w = 1; w <= read.WordCount; ++w) {
            EXPECT_EQ(read.Words[w], verdict.words[static_cast<size_t>(w - 1)]) << w;
            EXPECT_EQ(read.WordLen[w], static_cast<int>(verdict.words[static_cast<size_t>(w - 1)].size())) << w;
        }
    }

    // ---- the runtime's boxes and event points ----

    void answer(const FakeRuntime::ShownBox& box)
    {
        const GameState& s = *m_state;
        if (box.kind == FakeRuntime::ShownBox::Input) {
            const bool columns = box.title == u"Spaltenanzahl";
            // Taken at the first prompt after hideWordsClicked() cleared it, and left alone at
            // later ones.
            if (!m_listRead) m_listRead = s;
            EXPECT_TRUE(columns || box.title == u"Zeilenanzahl") << "an unknown prompt";
            // Column 1 and row 1 hold no word letters, so the longest word needs one more than its
            // length. With 8 letters the prompt must say 9 to 32 and offer 18.
            const int low = s.MaxWordLen + 1;
            EXPECT_EQ(box.prompt, std::u16string(columns ? u"Bitte geben Sie die Spaltenanzahl ein!"
                                                         : u"Bitte geben Sie die Zeilenanzahl ein!") +
                                      u"\rvon " + Str(low) + u" bis 32");
            EXPECT_EQ(box.defaultText, Str(std::min(s.MaxWordLen + 10, 32)));
            // The answer is queued while the prompt is being shown; without it the runtime would
            // report that its script ran dry, which checkState() treats as a failure.
            m_rt->inputAnswers.push_back(sizeAnswer(low));
            ++m_stats.sizeAnswers;
            return;
        }
        if (box.buttons == Box::RetryCancel + Box::Exclamation) {
            EXPECT_EQ(box.prompt, kRetryPrompt);
            EXPECT_EQ(box.title, kErrorTitle);
            ++m_stats.retryBoxes;
            const int roll = m_dice.below(10);
            int reply = roll < 5 ? Box::Retry : roll < 9 ? Box::Cancel : m_dice.pick(std::vector<int>{0, 1, 3, 7, -1});
            // The fifth such box since the last Cancel is always cancelled, so that sizes too
            // small for the words cannot keep the command going for ever.
            if (++m_retriesInARow > 4) reply = Box::Cancel;
            if (reply == Box::Cancel) m_retriesInARow = 0;
            m_rt->msgAnswers.push_back(reply);
            return;
        }
        EXPECT_EQ(box.buttons, Box::OkOnly);
        EXPECT_TRUE(box.title == kErrorTitle || box.title == kHelpTitle || box.title == kGiveUpTitle ||
                    box.title == kWinTitle)
            << "an unknown box";
        // One reply in ten is any number from -3 to 9, to show that a box with a single button
        // does not depend on its answer.
        m_rt->msgAnswers.push_back(m_dice.chance(0.9) ? Box::Ok : m_dice.between(-3, 9));
    }

    // A size answer: valid about half the time, and always after a few
    // invalid ones, so that the prompts end.
    std::u16string sizeAnswer(int low)
    {
        const int kind = m_dice.below(100);
        // After five invalid answers the sixth is valid whatever the dice say.
        if (kind < 40 || m_invalidInARow >= 5) {
            m_invalidInARow = 0;
            const int whole = m_dice.between(low, 32);
            switch (m_dice.below(5)) {
            // A fraction is fine below 32, but 32.5 would be over the limit, so 32 gets only ".0".
            case 0: return Str(whole) + u"." + Str(whole < 32 ? m_dice.between(0, 99) : 0);
            case 1: return u"  " + Str(whole) + u"  ";
            case 2: return Str(whole) + u"abc";
            default: return Str(whole);
            }
        }
        ++m_invalidInARow;
        // Runs from low - 1 down to 0: with low = 9 the answer is 8 to 0, always too small and
        // never negative.
        if (kind < 55) return Str(low - 1 - m_dice.below(std::max(1, low)));
        // The list can hold "1" and "2" because an accepted word has at least two letters, which
        // makes the lowest allowed size 3.
        return m_dice.pick(kBadSizes);
    }

    // Runs inside the hide-words command at its event points. It first checks that the window
    // shows it is busy, then in about one call of fifteen does something a player could do
    // meanwhile. A box opened from here leads to answer() within the same command.
    void duringGeneration()
    {
        const GameState& s = *m_state;
        EXPECT_TRUE(s.Generating);
        EXPECT_FALSE(m_form->bVerstecken()->isEnabled());
        EXPECT_FALSE(m_form->genStatus()->isHidden());
        EXPECT_TRUE(m_form->genStatus()->text().startsWith(QStringLiteral("Verstecke gerade Wort Nr. ")));
        if (!m_dice.chance(1.0 / 15)) return;

        ++m_stats.eventsInGeneration;
        const int roll = m_dice.below(100);
        if (roll < 30) {
            // A click on a cell is ignored while the grid is half built.
            const int cell = CellIndex(m_dice.between(1, 32), m_dice.between(1, 32));
            // s refers to the live state, so marks and hits have to be copied to be compared after
            // the click.
            const Grid<bool> marks = s.Marked;
            const Table<int16_t> hits = s.Hits;
            const ColourValue colour = m_form->cellBack(cell);
            LetterBoard* board = m_form->board();
            QTest::mouseClick(board, Qt::LeftButton, {}, LetterBoard::cellRect(cell).center());
            EXPECT_EQ(s.Marked, marks);
            EXPECT_EQ(s.Hits, hits);
            EXPECT_EQ(m_form->cellBack(cell), colour);
        } else if (roll < 50) {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : m_form.get();
            sendKey(target, Qt::Key_Escape, Qt::NoModifier, {});
        } else if (roll < 62) {
            QTest::mouseClick(m_form->bHilfe(), Qt::LeftButton);
        } else if (roll < 72) {
            pressRandomKey();
        } else if (roll < 80) {
            typeText();
        } else if (roll < 88) {
            QApplication::processEvents();
        } else if (roll < 94) {
            QTest::mouseClick(m_form->bVerstecken(), Qt::LeftButton);  // disabled: nothing happens
        } else if (roll < 97) {
            // This and closing can end the game in the middle of a generation. step() sees that
            // once the command has returned, and checkEnding() then requires that no generation is
            // running.
            QTest::mouseClick(m_form->bAufgeben(), Qt::LeftButton);
        } else {
            m_form->close();
        }
    }

    // ---- the model ----

    // A hide-words command ran in the step (it reseeded the generator).
    void commandRan()
    {
        ++m_stats.commands;
        const GameState& s = *m_state;
        // Both are needed: a refused list leaves the first false, and a generation given up leaves
        // the second false.
        const bool shown = s.WordsOK && s.GenOK;
        if (!s.WordsOK) ++m_stats.rejectedLists;
        // A command that ends without a new puzzle leaves the one in play (if
        // any) as it was, so its clicks still count.
        if (!shown) return;
        ++m_stats.puzzles;
        m_model.puzzleShown = true;
        m_model.shownColumns = static_cast<int>(s.Columns);
        m_model.shownRows = static_cast<int>(s.Rows);
        // Word 1 is shown as found from the start. Its marks are kept apart, as they come from no
        // click.
        m_model.initialMarks = s.Marked;
        m_model.clicks.fill(0);
        // The bit for word 1 has the value 2. A cell of words 1 and 3 holds 2 + 8 = 10 and must
        // start unmarked, though Hits[1] already counts all the letters of word 1.
        for (int c = 1; c <= s.Columns; ++c)
            for (int r = 1; r <= s.Rows; ++r)
                ASSERT_EQ(s.Marked[c][r], s.CellWords[c][r] == 2u) << "fresh puzzle marks word 1 alone, " << c << ","
                                                                    << r;
        for (int w = 1; w <= s.WordCount; ++w) {
            EXPECT_EQ(m_form->wo(w)->text().toStdU16String(), s.Words[w]) << w;
            EXPECT_EQ(s.Hits[w], w == 1 ? s.WordLen[1] : 0) << w;
        }
    }

    // The ranges come first, because the checks after them use these numbers as loop ends and
    // shifts. A failed ASSERT in one of the helpers leaves only that helper; the loop in the test
    // ends the game.
    void checkState()
    {
        const GameState& s = *m_state;
        ASSERT_FALSE(s.Generating);
        ASSERT_TRUE(m_form->bVerstecken()->isEnabled()) << "no generation runs";
        ASSERT_TRUE(m_form->genStatus()->isHidden()) << "no generation runs";
        ASSERT_FALSE(m_rt->inputScriptRanDry);

        ASSERT_GE(s.WordCount, 0);
        ASSERT_LE(s.WordCount, 20);
        ASSERT_GE(s.MaxWordLen, 0);
        ASSERT_LE(s.MaxWordLen, 20);
        ASSERT_GE(s.FoundCount, 0);
        ASSERT_LE(s.FoundCount, s.WordCount);
        ASSERT_GE(s.Columns, 0);
        ASSERT_LE(s.Columns, 32);
        ASSERT_GE(s.Rows, 0);
        ASSERT_LE(s.Rows, 32);

        checkGrid();
        checkWordLines();
        checkBoard();
        if (m_model.puzzleShown) checkPlay();
    }

    // Nothing beyond row and column 33 or in row and column 0 is touched;
    // the two records of a cell's words agree; no word letter in column 1 or
    // row 1, nor outside the grid.
    void checkGrid()
    {
        const GameState& s = *m_state;
        for (int c = 0; c < kGridSize; ++c) {
            for (int r = 0; r < kGridSize; ++r) {
                const char16_t letter = s.Letters[c][r];
                const uint32_t words = s.CellWords[c][r];
                const bool border = c == 0 || r == 0 || c > 32 || r > 32;
                if (border) {
                    // Blanks may reach index 33 in either direction; beyond that the letters must
                    // still be zero.
                    ASSERT_TRUE(letter == u'\0' || (letter == u' ' && c <= 33 && r <= 33)) << c << "," << r;
                    ASSERT_EQ(s.CellWord[c][r], 0) << c << "," << r;
                    ASSERT_EQ(words, 0u) << c << "," << r;
                    ASSERT_FALSE(s.Marked[c][r]) << c << "," << r;
                    continue;
                }
                // The mask keeps the bits 1 to WordCount: for 3 words, (1 << 4) - 1 is 15, and
                // without bit 0 it is 14. A bit outside it would name a word that does not exist.
                ASSERT_EQ(words & ~(((1u << (s.WordCount + 1)) - 1) & ~1u), 0u) << "word numbers in use, " << c << ","
                                                                                 << r;
                int first = 0, last = 0, count = 0;
                for (int w = 1; w <= 20; ++w) {
                    if (!(words & (1u << w))) continue;
                    if (!first) first = w;
                    last = w;
                    ++count;
                }
                // CellWord packs the lowest and the highest word of a cell into one number: words
                // 2 and 5 give 502, and words 2, 5 and 7 give 702. The 5 in the middle is found
                // only in CellWords.
                ASSERT_EQ(s.CellWord[c][r], count == 0 ? 0 : count == 1 ? first : last * 100 + first) << c << "," << r;
                const bool inGrid = c <= s.Columns && r <= s.Rows;
                if (words) {
                    ASSERT_TRUE(c >= 2 && r >= 2 && inGrid) << "word letter at " << c << "," << r;
                    ASSERT_TRUE(isCapital(letter)) << c << "," << r;
                } else if (inGrid) {
                    // Blanks are allowed here because the sizes can be set before letters fill the
                    // grid; once a puzzle is shown, checkPlay() demands capitals.
                    ASSERT_TRUE(letter == u' ' || letter == u'\0' || isCapital(letter)) << c << "," << r;
                } else {
                    ASSERT_TRUE(letter == u' ' || letter == u'\0') << c << "," << r;
                }
            }
        }
    }

    // The cells of each word lie on one line, rightwards, down or diagonally
    // down-right, and spell the word.
    void checkWordLines()
    {
        const GameState& s = *m_state;
        for (int w = 1; w <= s.WordCount; ++w) {
            std::vector<std::pair<int, int>> cells;
            for (int c = 1; c <= 32; ++c)
                for (int r = 1; r <= 32; ++r)
                    if (s.CellWords[c][r] & (1u << w)) cells.emplace_back(c, r);
            // A word that has not been placed has no cells, as before the first puzzle.
            if (cells.empty()) continue;
            ASSERT_EQ(static_cast<int>(cells.size()), s.WordLen[w]) << "word " << w;
            // Sorted by column, then row, the first cell is the word's first letter, since none of
            // the three directions runs left or up.
            std::sort(cells.begin(), cells.end());
            // The first two cells give the direction for the rest. A single cell would give 0, 0
            // and fail the next check, which is right because words have at least two letters.
            const int dc = cells.size() > 1 ? cells[1].first - cells[0].first : 0;
            const int dr = cells.size() > 1 ? cells[1].second - cells[0].second : 0;
            ASSERT_TRUE((dc == 1 && dr == 0) || (dc == 0 && dr == 1) || (dc == 1 && dr == 1)) << "word " << w;
            for (size_t k = 0; k < cells.size(); ++k) {
                ASSERT_EQ(cells[k].first, cells[0].first + static_cast<int>(k) * dc) << "word " << w;
                ASSERT_EQ(cells[k].second, cells[0].second + static_cast<int>(k) * dr) << "word " << w;
                ASSERT_EQ(s.Letters[cells[k].first][cells[k].second], s.Words[w][k]) << "word " << w;
            }
        }
    }

    // The board shows exactly the last puzzle's grid (or the start's 32 x 32)
    // and only capitals.
    void checkBoard()
    {
        // Goes through hidden cells as well: these must be out of sight, and no odd character may
        // be left in a caption.
        for (int k = 1; k <= kCellCount; ++k) {
            const int c = CellColumn(k), r = CellRow(k);
            ASSERT_EQ(m_form->cellVisible(k), c <= m_model.shownColumns && r <= m_model.shownRows) << c << "," << r;
            const char16_t caption = m_form->cellCaption(k);
            if (c <= 32 && r <= 32) {
                ASSERT_TRUE(caption == u'\0' || isCapital(caption)) << c << "," << r;
            }
        }
        for (int i = 1; i <= 20; ++i) ASSERT_LE(m_form->wo(i)->text().size(), 20);
    }

    // Marks, counts, colours and found words follow from the clicks since the
    // puzzle was shown.
    void checkPlay()
    {
        // Works out marks, hits and found words afresh from the starting marks and the clicks, so
        // an error that builds up over many steps shows at the first step where it matters.
        const GameState& s = *m_state;
        Table<int> hits{};
        for (int c = 1; c <= s.Columns; ++c) {
            for (int r = 1; r <= s.Rows; ++r) {
                const int k = CellIndex(c, r);
                const int clicks = m_model.clicks[static_cast<size_t>(k)];
                const uint32_t words = s.CellWords[c][r];
                const bool initial = m_model.initialMarks[c][r];
                ASSERT_EQ(m_form->cellCaption(k), s.Letters[c][r]) << c << "," << r;
                ASSERT_TRUE(isCapital(s.Letters[c][r])) << c << "," << r;
                // Each click switches the colour, so an odd number of clicks reverses the starting
                // one: three on a plain cell leave it green, two on a green one leave it green.
                ASSERT_EQ(m_form->cellBack(k), (initial != (clicks % 2 == 1)) ? kGreen : kWindowBackground)
                    << c << "," << r;
                // A word's letter stays marked after its first click even when its colour goes
                // back, while any other cell loses its mark at the second click.
                ASSERT_EQ(s.Marked[c][r], words ? (initial || clicks > 0) : clicks % 2 == 1) << c << "," << r;
                // A word's letter counts once, however often it was clicked. The starting marks
                // are left out because word 1 begins with its full count.
                if (words && !initial && clicks > 0)
                    for (int w = 1; w <= 20; ++w) hits[static_cast<size_t>(w)] += (words >> w) & 1u;
            }
        }
        int found = 0;
        for (int w = 1; w <= 20; ++w) {
            if (w <= s.WordCount) {
                ASSERT_EQ(s.Hits[w], hits[static_cast<size_t>(w)] + (w == 1 ? s.WordLen[1] : 0)) << "word " << w;
                // Not an equality: clicking a cell that word 1 shares with another word adds a hit
                // to both, so a word 1 of four letters can stand at five.
                const bool isFound = s.Hits[w] >= s.WordLen[w];
                found += isFound;
                ASSERT_EQ(m_form->wordBack(w), isFound ? kGreen : kWindowBackground) << "word " << w;
            } else {
                ASSERT_EQ(m_form->wordBack(w), kWindowBackground) << "box " << w;
            }
        }
        ASSERT_EQ(s.FoundCount, found);
        // Finding the last word ends the game, and step() does not come here then.
        ASSERT_LT(found, s.WordCount) << "every word found, yet the game goes on";
    }

    // Declared first, so that it is ready when the constructor calls restart().
    Dice m_dice;
    Stats& m_stats;
    // The runtime and the state stand before the form because it is built on both; members are
    // destroyed in reverse order.
    std::unique_ptr<FakeRuntime> m_rt;
    std::unique_ptr<GameState> m_state;
    std::unique_ptr<Form1> m_form;
    Model m_model;
    int m_invalidInARow = 0;
    // The box refused at the last click on the hide-words button, 0 for none. A command started by
    // a key does not set it.
    int m_faultyBox = 0;
    int m_retriesInARow = 0;
    std::optional<GameState> m_listRead;  // the state at the command's first size prompt
};

}  // namespace

// The parameter is the seed, which makes each seed a test with a time limit of its own.
class RandomPlayer : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RandomPlayer, PlaysWithoutBreakingTheGame)
{
    const uint32_t seed = GetParam();
    const long steps = stepsPerSeed();
    Stats stats;
    {
        // The player lives in a block of its own, so its window is closed and gone before the
        // summary is printed.
        Player player(seed, stats);
        for (long step = 1; step <= steps; ++step) {
            // Written as the variable to set, so that a failure message can be used directly to
            // replay the game.
            SCOPED_TRACE("KELMARIN_PLAYER_SEEDS=" + std::to_string(seed) + ", step " + std::to_string(step));
            player.step();
            stats.steps = step;
            // A failure deep in a step does not end it by itself, so it is looked for here.
            // Further steps on a broken state would only bury the first message, and the summary
            // is left out.
            if (::testing::Test::HasFailure()) return;
        }
    }
    std::printf("seed %u: %ld steps, %ld games, %ld commands (%ld lists rejected), %ld puzzles, "
                "%ld retry boxes, %ld won, %ld given up, %ld closed, %ld cell clicks (%ld hidden), "
                "%ld events during generation, %ld size answers\n",
                seed, stats.steps, stats.sessions, stats.commands, stats.rejectedLists, stats.puzzles,
                stats.retryBoxes, stats.wins, stats.giveUps, stats.closes, stats.cellClicks,
                stats.hiddenCellClicks, stats.eventsInGeneration, stats.sizeAnswers);
}

// seedsToPlay() runs while the tests are being registered, so the variable has to be set before
// the program starts. GoogleTest refuses two tests of the same name, so a seed may appear only
// once in the list.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlayer, ::testing::ValuesIn(seedsToPlay()),
                         [](const auto& info) { return std::to_string(info.param); });
