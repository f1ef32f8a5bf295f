#include "game.h"

#include "fake_runtime.h"
#include "fake_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

const std::u16string kOld = u"ALT";  // what the word table held before the call
constexpr int16_t kOldLength = 99;
constexpr int kOldWordCount = 7;

std::u16string digits(int number)
{
    const std::string text = std::to_string(number);
    return std::u16string(text.begin(), text.end());
}

std::u16string nonLetter(int box)
{
    return u"Beim " + digits(box) + u". Wort nur Buchstaben, sonst is` a bisserl z`leicht!";
}

int length(const std::u16string& text) { return static_cast<int>(text.size()); }

// `count` valid two-letter words, AB, AC, ...
std::vector<std::u16string> validWords(int count)
{
    std::vector<std::u16string> words;
    for (int i = 0; i < count; ++i) words.push_back(std::u16string{u'A', static_cast<char16_t>(u'B' + i)});
    return words;
}

std::vector<std::u16string> plus(std::vector<std::u16string> words, std::initializer_list<std::u16string> more)
{
    words.insert(words.end(), more);
    return words;
}

struct ReadCase {
    const char* name;
    std::vector<std::u16string> boxes;  // box 1 first; the boxes after them are empty
    // What the word table holds afterwards, from box 1: the accepted words,
    // or the words above the rejected box.
    std::vector<std::u16string> stored;
    int maxWordLen;
    // Accepted: the empty box the focus rests on (20 when all are filled).
    // Rejected: the faulty box.
    int focus;
    std::u16string message;  // empty when the list is accepted
};

const std::u16string kSurrogatePair = u"\U0001D400";                  // MATHEMATICAL BOLD CAPITAL A
const std::u16string kLoneSurrogate(1, static_cast<char16_t>(0xD835));  // its first half only

const ReadCase kCases[] = {
    // Accepted lists.
    {"three words, then an empty box; box 5 holds digits and is never read",
     {u"HAUS", u"MAUS", u"BAUM", u"", u"12 34"}, {u"HAUS", u"MAUS", u"BAUM"}, 4, 4, u""},
    {"only box 1", {u"Kelmarin"}, {u"KELMARIN"}, 8, 2, u""},
    {"lower case is stored in capitals", {u"haus", u"MaUs"}, {u"HAUS", u"MAUS"}, 4, 3, u""},
    {"two letters are enough", {u"QZ", u"ab"}, {u"QZ", u"AB"}, 2, 3, u""},
    {"twenty letters are accepted", {u"ab", u"ABCDEFGHIJKLMNOPQRST"}, {u"AB", u"ABCDEFGHIJKLMNOPQRST"}, 20, 3, u""},
    {"all twenty boxes", validWords(20), validWords(20), 2, 20, u""},
    {"the sample words as the window starts",
     {u"Hier", u"koennen", u"Sie", u"Woerter", u"eingeben", u"XXXXXXXXXXXXX", u"Viel", u"Spass", u"wuenscht", u"QZ"},
     {u"HIER", u"KOENNEN", u"SIE", u"WOERTER", u"EINGEBEN", u"XXXXXXXXXXXXX", u"VIEL", u"SPASS", u"WUENSCHT", u"QZ"},
     13, 11, u""},

    // Rejected: the first box empty.
    {"box 1 empty, the boxes below filled", {u"", u"HAUS", u"MAUS"}, {}, 0, 1, u"A Wort mußt scho eigebn!"},

    // Rejected: not letters A..Z only.
    {"umlaut Ä", {u"HAUS", u"BÄR"}, {u"HAUS"}, 4, 2, nonLetter(2)},
    {"umlaut ö, upper-cased to Ö", {u"schön"}, {}, 0, 1, nonLetter(1)},
    {"umlaut ü", {u"HAUS", u"MAUS", u"Tür"}, {u"HAUS", u"MAUS"}, 4, 3, nonLetter(3)},
    {"sharp s", {u"Strasse", u"Straße"}, {u"STRASSE"}, 7, 2, nonLetter(2)},
    {"accented e", {u"Café"}, {}, 0, 1, nonLetter(1)},
    {"a digit inside", {u"HAUS", u"R2D2"}, {u"HAUS"}, 4, 2, nonLetter(2)},
    {"a hyphen", {u"HAUS", u"MAUS", u"BAUM", u"ABC-SCHUETZE"}, {u"HAUS", u"MAUS", u"BAUM"}, 4, 4, nonLetter(4)},
    {"a blank inside", {u"ROTE ROSE"}, {}, 0, 1, nonLetter(1)},
    {"a leading blank is not trimmed", {u"HAUS", u" MAUS"}, {u"HAUS"}, 4, 2, nonLetter(2)},
    {"a trailing blank is not trimmed", {u"HAUS", u"MAUS "}, {u"HAUS"}, 4, 2, nonLetter(2)},
    {"a single digit is a non-letter before it is too short", {u"HAUS", u"MAUS", u"7"}, {u"HAUS", u"MAUS"}, 4, 3,
     nonLetter(3)},
    {"a single blank likewise", {u"HAUS", u"MAUS", u" "}, {u"HAUS", u"MAUS"}, 4, 3, nonLetter(3)},
    {"too long and a non-letter: the non-letter wins", {u"HAUS", u"MAUS", u"ABCDEFGHIJKLMNOPQRST1"},
     {u"HAUS", u"MAUS"}, 4, 3, nonLetter(3)},
    {"the character before A", {u"HAUS", u"M@IL"}, {u"HAUS"}, 4, 2, nonLetter(2)},
    {"the character after Z", {u"HAUS", u"MAUS", u"XYZ["}, {u"HAUS", u"MAUS"}, 4, 3, nonLetter(3)},
    {"a bad character in box 15", plus(validWords(14), {u"AB_C"}), validWords(14), 2, 15, nonLetter(15)},

    // Rejected: characters whose Unicode capital is A..Z, and others beyond
    // the single-byte code page, are never letters.
    {"dotless i (upper case I)", {u"K\u0131RMIZI"}, {}, 0, 1, nonLetter(1)},
    {"long s (upper case S)", {u"HAUS", u"MAU\u017F"}, {u"HAUS"}, 4, 2, nonLetter(2)},
    {"ff ligature (upper case FF)", {u"HAUS", u"O\uFB00EN"}, {u"HAUS"}, 4, 2, nonLetter(2)},
    {"a character outside the BMP", {u"HAUS", u"AB" + kSurrogatePair + u"C"}, {u"HAUS"}, 4, 2, nonLetter(2)},
    {"an unpaired surrogate", {u"HAUS", u"AB" + kLoneSurrogate}, {u"HAUS"}, 4, 2, nonLetter(2)},
    {"y with diaeresis has no Latin-1 capital", {u"HAUS", u"ma\u00FF"}, {u"HAUS"}, 4, 2, nonLetter(2)},
    {"micro sign", {u"HAUS", u"\u00B5M"}, {u"HAUS"}, 4, 2, nonLetter(2)},

    // Rejected: too long (a pasted text; the fake box has no length limit).
    {"twenty-one letters", {u"HAUS", u"MAUS", u"ABCDEFGHIJKLMNOPQRSTU"}, {u"HAUS", u"MAUS"}, 4, 3,
     u"3.Wort zu lang. Maximal 20 Buchstaben !"},
    {"thirty letters", {u"ab", std::u16string(30, u'x')}, {u"AB"}, 2, 2, u"2.Wort zu lang. Maximal 20 Buchstaben !"},

    // Rejected: too short.
    {"a single letter in box 2", {u"HAUS", u"a"}, {u"HAUS"}, 4, 2, u"2.Wort zu kurz !"},
    {"a single letter in box 12", plus(validWords(11), {u"Q", u"HAUS"}), validWords(11), 2, 12,
     u"12.Wort zu kurz !"},
    {"a single letter in box 1", {u"x", u"HAUS"}, {}, 0, 1, u"1.Wort zu kurz !"},
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadWordsTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadWordsTest, AcceptsOrRejectsTheList)
{
    const ReadCase& c = GetParam();
    GameState state;
    FakeWindow window;
    FakeRuntime rt;
    Game game{state, window, rt};

    std::vector<std::u16string> boxes = c.boxes;
    boxes.resize(kMaxWords);
    for (int i = 1; i <= kMaxWords; ++i) window.boxes[static_cast<size_t>(i)].text = boxes[static_cast<size_t>(i - 1)];
    for (int w = 1; w <= kMaxWords; ++w) {
        state.Words[w] = kOld;
        state.WordLen[w] = kOldLength;
    }
    state.WordCount = kOldWordCount;
    state.MaxWordLen = 17;
    state.WordsOK = true;

    ReadWords(game);

    const bool accepted = c.message.empty();
    const int stored = static_cast<int>(c.stored.size());
    EXPECT_EQ(state.WordsOK, accepted);
    EXPECT_EQ(state.MaxWordLen, c.maxWordLen);

    // The focus moved down through the boxes read and rests on the last one.
    EXPECT_EQ(window.focusedBox, c.focus);
    EXPECT_EQ(window.focusCalls, c.focus);

    // The boxes above the last one read hold their words in capitals, with
    // the typed lengths.
    for (int w = 1; w <= stored; ++w) {
        SCOPED_TRACE("word " + std::to_string(w));
        EXPECT_EQ(state.Words[w], c.stored[static_cast<size_t>(w - 1)]);
        EXPECT_EQ(state.WordLen[w], length(boxes[static_cast<size_t>(w - 1)]));
    }
    // The boxes below the last one read are not read at all.
    for (int w = c.focus + 1; w <= kMaxWords; ++w) {
        SCOPED_TRACE("word " + std::to_string(w));
        EXPECT_EQ(state.Words[w], kOld);
        EXPECT_EQ(state.WordLen[w], kOldLength);
    }

    if (accepted) {
        EXPECT_TRUE(rt.boxes.empty());
        EXPECT_EQ(state.WordCount, stored);
        if (stored < kMaxWords) {
            // The empty box that ends the list.
            EXPECT_EQ(state.Words[stored + 1], u"");
            EXPECT_EQ(state.WordLen[stored + 1], 0);
        }
        return;
    }

    ASSERT_EQ(rt.boxes.size(), 1u);
    EXPECT_EQ(rt.boxes[0].kind, FakeRuntime::ShownBox::Message);
    EXPECT_EQ(rt.boxes[0].prompt, c.message);
    EXPECT_EQ(rt.boxes[0].title, u"Schwerer Ausnahmefehler !");
    EXPECT_EQ(rt.boxes[0].buttons, 0);

    EXPECT_EQ(state.WordCount, kOldWordCount);
    // The rejected word is counted but not stored.
    const std::u16string& rejected = boxes[static_cast<size_t>(c.focus - 1)];
    EXPECT_EQ(state.WordLen[c.focus], length(rejected));
    EXPECT_EQ(state.Words[c.focus], kOld);
    // Its whole text is selected for overtyping.  The box selects as much as
    // its length limit of 20 allows, which in play is the whole text.
    const FakeWindow::WordBoxState& box = window.boxes[static_cast<size_t>(c.focus)];
    EXPECT_EQ(box.selStart, 0);
    EXPECT_EQ(box.selLength, std::min(length(rejected), 20));
    EXPECT_EQ(box.text, rejected);  // the box itself is not changed
}

INSTANTIATE_TEST_SUITE_P(WordLists, ReadWordsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return std::to_string(info.index) + "_" + name.substr(0, 40);
                         });

}  // namespace
