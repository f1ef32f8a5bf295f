// Reading the word list from arbitrary box contents: any UTF-16, unpaired
// surrogates, texts far longer than a box allows.  Up to three lists are read
// one after the other into the same game state, as a player pressing the
// button again would.  Each reading is checked against the rules worked out
// from the texts alone.
#include "fake_runtime.h"
#include "fake_window.h"
#include "fuzz_input.h"
#include "game.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// Only the 26 unaccented letters count, so an umlaut makes a text faulty.
bool isLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

std::u16string upper(std::u16string text)
{
    for (char16_t& c : text)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    return text;
}

// Decimal text without a leading zero, for 0 to 99: 7 gives "7" because the tens string has length
// 0, and 12 gives "1" followed by "2".
std::u16string number(int n) { return std::u16string(n >= 10 ? 1 : 0, static_cast<char16_t>(u'0' + n / 10)) + static_cast<char16_t>(u'0' + n % 10); }

struct Verdict {
    bool accepted = false;
    int box = 0;  // the faulty box, or where the focus ends
    std::u16string message;
    // Longest word before the reading stopped; a faulty word does not count towards it.
    int maxLength = 0;
};

// Works out the expected outcome box by box, stopping at the first fault or the first empty box
// after box 1. "Haus", "Baum" and an empty third box give accepted, box 3 and maxLength 4; with
// "x" in the third box the result is a too-short message for box 3, still with maxLength 4.
Verdict judge(const FakeWindow& window)
{
    Verdict v;
    for (int i = 1; i <= 20; ++i) {
        const std::u16string& text = window.boxes[static_cast<size_t>(i)].text;
        v.box = i;
        // The order of the tests decides which message wins: 25 characters with a digit among them
        // are reported as non-letters, not as too long. An empty text passes this test, so it
        // reaches the rule for box 1 or ends the list.
        if (!std::all_of(text.begin(), text.end(), isLetter))
            v.message = u"Beim " + number(i) + u". Wort nur Buchstaben, sonst is` a bisserl z`leicht!";
        else if (i == 1 && text.empty())
            v.message = u"A Wort mußt scho eigebn!";
        else if (text.size() > 20)
            v.message = number(i) + u".Wort zu lang. Maximal 20 Buchstaben !";
        else if (text.size() == 1)
            v.message = number(i) + u".Wort zu kurz !";
        if (!v.message.empty()) return v;
        if (text.empty()) break;
        v.maxLength = std::max(v.maxLength, static_cast<int>(text.size()));
    }
    v.accepted = true;
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Long enough for a text whose length a 16-bit count cannot hold.
    FuzzInput input(data, size, 33000);
    // Declared outside the loop, so each round starts from the words and counts the previous one
    // left.
    GameState state;
    FakeWindow window;
    FakeRuntime rt;
    Game game{state, window, rt};

    // The first round runs even on empty input, which covers a list with nothing in it; later
    // rounds need bytes left over.
    for (int round = 0; round < 3 && (round == 0 || !input.atEnd()); ++round) {
        std::array<std::u16string, 21> texts;
        for (int i = 1; i <= 20; ++i) window.boxes[static_cast<size_t>(i)].text = texts[static_cast<size_t>(i)] = input.text();
        const Verdict verdict = judge(window);
        // Copied before the reading, as entries it must not touch are compared with their earlier
        // values.
        const GameState before = state;
        const size_t boxesBefore = rt.boxes.size();

        ReadWords(game);

        FUZZ_CHECK(!rt.ended);
        FUZZ_CHECK(state.WordsOK == verdict.accepted);
        FUZZ_CHECK(state.MaxWordLen == verdict.maxLength);
        FUZZ_CHECK(window.focusedBox == verdict.box);
        for (int i = 1; i <= 20; ++i) {
            const std::u16string& text = texts[static_cast<size_t>(i)];
            const bool read = i <= verdict.box;
            // A faulty box has its length recorded but not its text: if box 3 holds one letter,
            // WordLen[3] becomes 1 while Words[3] keeps its old value. Entries after the stopping
            // box keep both.
            const bool stored = read && (verdict.accepted || i < verdict.box);
            // Lengths are expected to stop at the largest signed 16-bit value, so a text of 33000
            // characters is recorded as 32767.
            const int length = static_cast<int>(std::min<size_t>(text.size(), 32767));
            FUZZ_CHECK(state.WordLen[i] == (read ? length : before.WordLen[i]));
            FUZZ_CHECK(state.Words[i] == (stored ? upper(text) : before.Words[i]));
            FUZZ_CHECK(window.boxes[static_cast<size_t>(i)].text == text);  // boxes keep what was typed
        }
        FUZZ_CHECK(state.WordLen[0] == before.WordLen[0] && state.Words[0] == before.Words[0]);

        const auto& focused = window.boxes[static_cast<size_t>(verdict.box)];
        FUZZ_CHECK(focused.selStart == 0);
        FUZZ_CHECK(focused.selLength == std::min<int>(20, static_cast<int>(focused.text.size())));

        if (verdict.accepted) {
            FUZZ_CHECK(rt.boxes.size() == boxesBefore);
            // An empty stopping box is not a word: stopping at an empty box 5 means 4 words, while
            // a filled box 20 means all 20.
            const int count = window.boxes[static_cast<size_t>(verdict.box)].text.empty() ? verdict.box - 1 : 20;
            FUZZ_CHECK(state.WordCount == count);
            FUZZ_CHECK(count >= 1 && count <= 20);
            for (int w = 1; w <= count; ++w) {
                const std::u16string& word = state.Words[w];
                FUZZ_CHECK(word.size() >= 2 && word.size() <= 20);
                FUZZ_CHECK(std::all_of(word.begin(), word.end(), [](char16_t c) { return c >= u'A' && c <= u'Z'; }));
                FUZZ_CHECK(state.WordLen[w] == static_cast<int>(word.size()));
            }
        } else {
            // A rejected list shows exactly one message and leaves the earlier word count in
            // place, even though some words may already have been replaced.
            FUZZ_CHECK(rt.boxes.size() == boxesBefore + 1);
            const FakeRuntime::ShownBox& box = rt.boxes.back();
            FUZZ_CHECK(box.kind == FakeRuntime::ShownBox::Message);
            FUZZ_CHECK(box.buttons == 0);
            FUZZ_CHECK(box.title == u"Schwerer Ausnahmefehler !");
            FUZZ_CHECK(box.prompt == verdict.message);
            FUZZ_CHECK(state.WordCount == before.WordCount);
        }
    }
    return 0;
}
