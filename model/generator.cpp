#include "game.h"

#include "conversions.h"

namespace {

const std::u16string kEscape(1, u'\x1b');
// The status line while word i is hidden: start, i, end.
constexpr std::u16string_view kCaptionStart = u"Verstecke gerade Wort Nr. ";
constexpr std::u16string_view kCaptionEnd = u" ...\rAbbruch mit <ESC>";
constexpr int kRowTriesLimit = 100;
constexpr int kPlaceTriesLimit = 100;

// Marks the state as generating for exactly the life of one PlaceWords call,
// however it ends (also when the program ends in the middle).
class GeneratingScope {
public:
    explicit GeneratingScope(GameState& state) : m_state(state) { m_state.Generating = true; }
    ~GeneratingScope() { m_state.Generating = false; }
    GeneratingScope(const GeneratingScope&) = delete;
    GeneratingScope& operator=(const GeneratingScope&) = delete;

private:
    GameState& m_state;
};

// Lets pending events run, then polls for Escape.
bool cancelled(Game& game)
{
    game.rt.DoEvents();
    return KeyPressed(game.state, kEscape);
}

// One draw of a 0/1 step.  In double, 2 * r + 1 stays below 3 for every r
// below 1; in single precision the largest r would round up to 3.
int drawStep(Runtime& rt)
{
    return static_cast<int>(Int(2.0 * rt.Rnd() + 1.0)) - 1;
}

// A start column or row, 2 .. size + 1.
int drawStart(Runtime& rt, double size)
{
    return static_cast<int>(1 + Int(static_cast<double>(rt.Rnd()) * size + 1.0));
}

bool within(int position, double size)
{
    return position >= 1 && position <= size;
}

}  // namespace

void PlaceWords(Game& game)
{
    GameState& s = game.state;
    GeneratingScope generating(s);

    game.window.setHideButtonEnabled(false);
    game.window.setStatusVisible(true);

    // The status caption is rebuilt in one buffer for every word: joining it
    // from five temporaries cost five allocations a word, an eighth of the
    // time of a quick generation.
    std::u16string caption(kCaptionStart);
    caption.reserve(kCaptionStart.size() + 2 + kCaptionEnd.size());

    const int wordCount = s.WordCount;
    for (int i = 1; i <= wordCount; ++i) {
        const int length = s.WordLen[i];
        const std::u16string& word = s.Words[i];
        caption.resize(kCaptionStart.size());
        caption += Str(i);
        caption += kCaptionEnd;
        game.window.setStatusCaption(caption);

        int placeTries = 0;
        for (;;) {
            // Column pick.
            const int startColumn = drawStart(game.rt, s.Columns);
            const int columnStep = drawStep(game.rt);
            if (cancelled(game)) {
                s.GenOK = false;
                return;
            }
            if (!within(startColumn + columnStep * (length - 1), s.Columns)) continue;

            // Row picks: up to 100 for this column pick, the 100th never used.
            int rowTries = 0;
            int startRow = 0;
            int rowStep = 0;
            bool fitsDown = false;
            do {
                startRow = drawStart(game.rt, s.Rows);
                do {
                    rowStep = drawStep(game.rt);
                    if (cancelled(game)) {
                        s.GenOK = false;
                        return;
                    }
                } while (columnStep == 0 && rowStep == 0);
                ++rowTries;
                fitsDown = within(startRow + rowStep * (length - 1), s.Rows);
            } while (!fitsDown && rowTries < kRowTriesLimit);
            if (rowTries >= kRowTriesLimit) continue;

            // Conflict test over all letters.
            bool conflict = false;
            for (int k = 0; k < length; ++k) {
                const char16_t there = s.Letters[startColumn + k * columnStep][startRow + k * rowStep];
                if (there != u' ' && there != word[static_cast<size_t>(k)]) conflict = true;
            }
            if (++placeTries > kPlaceTriesLimit) {
                s.GenOK = false;
                return;
            }
            if (conflict) continue;

            for (int k = 0; k < length; ++k) {
                const int column = startColumn + k * columnStep;
                const int row = startRow + k * rowStep;
                s.Letters[column][row] = word[static_cast<size_t>(k)];
                s.CellWord[column][row] = EncodeCellWord(s.CellWord[column][row], i);
                s.CellWords[column][row] |= 1u << i;
                if (i == 1) {
                    s.Marked[column][row] = true;
                    s.Hits[1] = s.WordLen[1];
                } else {
                    s.Marked[column][row] = false;
                    s.Hits[i] = 0;
                }
            }
            break;
        }
    }

    // A letter is drawn for every cell, also for those that keep a word's.
    for (int column = 1; column <= s.Columns; ++column) {
        for (int row = 1; row <= s.Rows; ++row) {
            const char16_t letter = Chr(static_cast<int>(Int(26.0 * game.rt.Rnd() + 1.0)) + 64);
            if (s.Letters[column][row] == u' ') {
                s.Letters[column][row] = letter;
                s.CellWord[column][row] = 0;
                s.CellWords[column][row] = 0;
                s.Marked[column][row] = false;
            }
        }
    }
    game.window.setStatusVisible(false);
}
