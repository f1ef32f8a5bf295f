#include "game.h"

void T_Click(Game& game, int index)
{
    // While the generator runs, the grid in the state is half built and not
    // what the board shows; a click there would count hits nobody saw.
    if (game.state.Generating) return;
    ToggleCell(game, index);
}

void ToggleCell(Game& game, int index)
{
    GameState& s = game.state;
    const int column = CellColumn(index);
    const int row = CellRow(index);

    game.window.setCellBack(index, game.window.cellBack(index) == kGreen ? kWindowBackground : kGreen);

    if (s.CellWord[column][row] != 0 && s.Marked[column][row]) return;
    s.Marked[column][row] = !s.Marked[column][row];
    if (s.CellWord[column][row] == 0) return;

    // The first marking counts for every word through the cell.  All counts
    // rise before any test, and the word placed last is tested first.
    const uint32_t words = s.CellWords[column][row];
    for (int w = kMaxWords; w >= 1; --w)
        if (words & (1u << w)) ++s.Hits[w];
    for (int w = kMaxWords; w >= 1; --w)
        if ((words & (1u << w)) && s.Hits[w] >= s.WordLen[w]) MarkWordFound(game, w);
}

void MarkWordFound(Game& game, int w)
{
    if (w == 0) return;
    GameState& s = game.state;
    game.window.setWordBack(w, kGreen);
    s.FoundCount = 0;
    for (int i = 1; i <= s.WordCount; ++i)
        if (s.Hits[i] >= s.WordLen[i]) ++s.FoundCount;
    if (s.FoundCount == s.WordCount) Congratulate(game);
}

void Congratulate(Game& game)
{
    game.rt.MsgBox(u"Gratuliere, du hast es geschafft !!!", Box::OkOnly, u"Endlich!");
    game.rt.End();
}
