// The generator on any accepted list and any allowed grid size: 1 to 20
// words of 2 to 20 letters, often from a small alphabet so that they cross
// and conflict; sizes from the longest word's length + 1 to 32, fractions
// included; the draws taken from the input, then from the fake's seeded
// generator.  The input may also press Escape or click a cell at one of the
// event points.  Afterwards the grid must be a complete puzzle, or, after a
// cancel or a failure, the words before the interrupted one and nothing else.
#include "fake_runtime.h"
#include "fake_window.h"
#include "fuzz_input.h"
#include "game.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// A size from low to 32: whole, or with a fraction when that stays within.
double sizeFrom(FuzzInput& input, int low)
{
    const int whole = low + input.byte() % (32 - low + 1);
    const uint8_t fraction = input.byte();
    if (fraction < 128 || whole == 32) return whole;
    return whole + (fraction - 128) / 128.0;
}

// The cells of word w, which must form one line that spells the word, starts
// in column and row 2 or later and ends inside the grid.
void checkWordLine(const GameState& s, int w)
{
    std::vector<std::pair<int, int>> cells;
    for (int c = 0; c < kGridSize; ++c)
        for (int r = 0; r < kGridSize; ++r)
            if (s.CellWords[c][r] & (1u << w)) cells.emplace_back(c, r);
    FUZZ_CHECK(static_cast<int>(cells.size()) == s.WordLen[w]);
    std::sort(cells.begin(), cells.end());
    const int dc = cells[1].first - cells[0].first;
    const int dr = cells[1].second - cells[0].second;
    FUZZ_CHECK((dc == 1 && dr == 0) || (dc == 0 && dr == 1) || (dc == 1 && dr == 1));
    FUZZ_CHECK(cells.front().first >= 2 && cells.front().second >= 2);
    FUZZ_CHECK(cells.back().first <= s.Columns && cells.back().second <= s.Rows);
    for (size_t k = 0; k < cells.size(); ++k) {
        FUZZ_CHECK(cells[k].first == cells[0].first + static_cast<int>(k) * dc);
        FUZZ_CHECK(cells[k].second == cells[0].second + static_cast<int>(k) * dr);
        FUZZ_CHECK(s.Letters[cells[k].first][cells[k].second] == s.Words[w][k]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    GameState s;
    FakeWindow window;
    FakeRuntime rt(input.word32());
    Game game{s, window, rt};

    // The list, as ReadWords would have accepted it.
    const int wordCount = 1 + input.byte() % 20;
    const int alphabet = 1 + input.byte() % 26;
    for (int w = 1; w <= wordCount; ++w) {
        const int length = 2 + input.byte() % 19;
        std::u16string word;
        for (int k = 0; k < length; ++k) word += static_cast<char16_t>(u'A' + input.byte() % alphabet);
        s.Words[w] = word;
        s.WordLen[w] = static_cast<int16_t>(length);
        s.MaxWordLen = std::max(s.MaxWordLen, length);
    }
    s.WordCount = wordCount;

    // The attempt, as HideWords runs it.
    s.GenOK = true;
    ResetBoard(s, rt);
    s.Columns = sizeFrom(input, s.MaxWordLen + 1);
    s.Rows = sizeFrom(input, s.MaxWordLen + 1);
    const uint8_t events = input.byte();
    if (events & 1) s.LastKey = u'\x1b';  // an Escape left over from typing
    const long long escapeAt = (events & 2) ? 1 + input.unit() % 512 : 0;
    const long long clickAt = (events & 4) ? 1 + input.unit() % 512 : 0;
    const int clickCell = 1 + input.unit() % kCellCount;
    while (!input.atEnd()) rt.draws.push_back(input.fraction24());

    long long wordAtEscape = 0;
    rt.onDoEvents = [&](long long call) {
        FUZZ_CHECK(s.Generating);
        FUZZ_CHECK(!window.hideButtonEnabled && window.statusVisible);
        if (call == escapeAt) {
            s.LastKey = u'\x1b';
            wordAtEscape = call;
        }
        if (call == clickAt) {
            // Ignored while the grid is half built.
            const Grid<bool> marks = s.Marked;
            const Table<int16_t> hits = s.Hits;
            T_Click(game, clickCell);
            FUZZ_CHECK(s.Marked == marks && s.Hits == hits);
            FUZZ_CHECK(window.cells[static_cast<size_t>(clickCell)].back == kWindowBackground);
        }
    };

    PlaceWords(game);

    FUZZ_CHECK(!rt.ended);
    FUZZ_CHECK(!s.Generating);
    FUZZ_CHECK(s.LastKey == u'0');
    FUZZ_CHECK(!window.hideButtonEnabled);
    FUZZ_CHECK(rt.boxes.empty());
    if (escapeAt != 0 && wordAtEscape != 0) FUZZ_CHECK(!s.GenOK && rt.doEventsCalls == escapeAt);
    if (events & 1) FUZZ_CHECK(!s.GenOK && rt.doEventsCalls == 1);

    // The word being placed when the generation stopped; all words after a success.
    int placed = wordCount;
    if (!s.GenOK) {
        FUZZ_CHECK(window.statusVisible);
        const std::u16string prefix = u"Verstecke gerade Wort Nr. ";
        FUZZ_CHECK(window.statusCaption.compare(0, prefix.size(), prefix) == 0);
        const int current = std::stoi(std::string(window.statusCaption.begin() + static_cast<long>(prefix.size()),
                                                  window.statusCaption.begin() + static_cast<long>(prefix.size()) + 2));
        FUZZ_CHECK(current >= 1 && current <= wordCount);
        FUZZ_CHECK(window.statusCaption == prefix + (current >= 10 ? std::u16string(1, u'0' + current / 10) : u"") +
                                               std::u16string(1, u'0' + current % 10) + u" ...\rAbbruch mit <ESC>");
        placed = current - 1;
    } else {
        FUZZ_CHECK(!window.statusVisible);
    }
    for (int w = 1; w <= placed; ++w) checkWordLine(s, w);
    FUZZ_CHECK(s.Hits[1] == (placed >= 1 ? s.WordLen[1] : 0));
    for (int w = 2; w <= 20; ++w) FUZZ_CHECK(s.Hits[w] == 0);

    for (int c = 0; c < kGridSize; ++c) {
        for (int r = 0; r < kGridSize; ++r) {
            const uint32_t words = s.CellWords[c][r];
            FUZZ_CHECK((words & ~(((1u << (placed + 1)) - 1) & ~1u)) == 0);
            int first = 0, last = 0, count = 0;
            for (int w = 1; w <= 20; ++w) {
                if (!(words & (1u << w))) continue;
                if (!first) first = w;
                last = w;
                ++count;
            }
            FUZZ_CHECK(s.CellWord[c][r] == (count == 0 ? 0 : count == 1 ? first : last * 100 + first));
            FUZZ_CHECK(s.Marked[c][r] == (words == 2u));
            const char16_t letter = s.Letters[c][r];
            const bool inGrid = c >= 1 && r >= 1 && c <= s.Columns && r <= s.Rows;
            if (c > 33 || r > 33)
                FUZZ_CHECK(letter == u'\0');
            else if (words != 0)
                FUZZ_CHECK(inGrid && letter >= u'A' && letter <= u'Z');
            else if (inGrid && s.GenOK)
                FUZZ_CHECK(letter >= u'A' && letter <= u'Z');  // filled
            else
                FUZZ_CHECK(letter == u' ');
        }
    }
    return 0;
}
