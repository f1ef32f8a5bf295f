#include "game.h"

#include "conversions.h"

namespace {

const std::u16string kErrorTitle = u"Schwerer Ausnahmefehler !";

bool lettersOnly(const std::u16string& word)
{
    // Every character is looked at; Asc gives '?' for anything outside
    // Latin-1, so no such character ever passes as A..Z.
    bool letters = true;
    for (int k = 1; k <= Len(word); ++k) {
        const int code = Asc(CharAt(word, k));
        if (code < 65 || code > 90) letters = false;
    }
    return letters;
}

}  // namespace

void ReadWords(Game& game)
{
    GameState& s = game.state;
    s.WordsOK = false;
    s.MaxWordLen = 0;

    for (int i = 1; i <= kMaxWords; ++i) {
        game.window.focusWord(i);
        game.window.selectWord(i, 0, game.window.wordMaxLength(i));

        const std::u16string text = game.window.wordText(i);
        // A box holds at most 20 characters; clamping keeps a pasted giant
        // from wrapping the 16-bit length into a small or negative number.
        const int length = Len(text) > 32767 ? 32767 : Len(text);
        s.WordLen[i] = static_cast<int16_t>(length);
        const std::u16string word = UCase(text);

        std::u16string fault;
        if (!lettersOnly(word))
            fault = u"Beim " + Str(i) + u". Wort nur Buchstaben, sonst is` a bisserl z`leicht!";
        else if (i == 1 && s.WordLen[1] == 0)
            fault = u"A Wort mußt scho eigebn!";
        else if (s.WordLen[i] > kMaxWordLength)
            fault = Str(i) + u".Wort zu lang. Maximal " + Str(kMaxWordLength) + u" Buchstaben !";
        else if (s.WordLen[i] == 1)
            fault = Str(i) + u".Wort zu kurz !";
        if (!fault.empty()) {
            game.rt.MsgBox(fault, Box::OkOnly, kErrorTitle);
            return;
        }

        s.Words[i] = word;
        if (s.WordLen[i] > s.MaxWordLen) s.MaxWordLen = s.WordLen[i];
        if (s.WordLen[i] == 0) {
            s.WordCount = i - 1;
            s.WordsOK = true;
            return;
        }
    }
    s.WordCount = kMaxWords;
    s.WordsOK = true;
}
