#include "commands.h"

#include "conversions.h"

#include <optional>

namespace {

const std::u16string kErrorTitle = u"Schwerer Ausnahmefehler !";

// Asks with one prompt until the answer lies in [low, high]; the default is
// always the proposal, never the rejected answer.
double askSize(Game& game, const std::u16string& firstLine, const std::u16string& title,
               double proposal, int low, int high)
{
    const std::u16string prompt = firstLine + u'\r' + u"von " + Str(low) + u" bis " + Str(high);
    const std::u16string defaultText = Str(Int(proposal));
    for (;;) {
        const double value = Val(game.rt.InputBox(prompt, title, defaultText));
        if (value >= low && value <= high) return value;
    }
}

// Puts the puzzle `kept` back into the state, but leaves the key last
// pressed and the command's own result flags as the command left them.
void restorePuzzle(GameState& s, const GameState& kept)
{
    const char16_t lastKey = s.LastKey;
    const bool wordsOK = s.WordsOK;
    const bool genOK = s.GenOK;
    s = kept;
    s.LastKey = lastKey;
    s.WordsOK = wordsOK;
    s.GenOK = genOK;
}

}  // namespace

void HideWords(Game& game)
{
    GameState& s = game.state;
    // Every reset below wipes the grid, the marks and the counts of the
    // puzzle the board still shows.  When the command ends without a new
    // puzzle (a rejected list, or Cancel after a failed or stopped attempt),
    // the board is left as it was, so the state behind it must be too:
    // otherwise one typo would leave a puzzle on screen that can no longer
    // be won.  The copy is put back on those two ways out.
    std::optional<GameState> inPlay;
    if (s.PuzzleShown) inPlay = s;
    const auto keepPuzzleInPlay = [&] {
        if (inPlay) restorePuzzle(s, *inPlay);
    };

    ResetBoard(s, game.rt);
    ReadWords(game);
    if (!s.WordsOK) {
        keepPuzzleInPlay();
        return;
    }

    for (;;) {
        s.GenOK = true;
        ResetBoard(s, game.rt);
        AskGridSize(game);
        PlaceWords(game);
        game.window.setStatusVisible(false);
        game.window.setHideButtonEnabled(true);
        if (s.GenOK) break;
        const int answer = game.rt.MsgBox(u"Generieren nicht möglich - Bitte Grenzen vergrößern !!!",
                                          Box::RetryCancel + Box::Exclamation, kErrorTitle);
        if (answer == Box::Cancel) {
            keepPuzzleInPlay();
            return;
        }
    }
    s.PuzzleShown = true;
    PrepareCells(game);
    ShowBoard(game);
    game.window.newPuzzleShown();
}

void B_Verstecken_Click(Game& game)
{
    HideWords(game);
}

void AskGridSize(Game& game)
{
    GameState& s = game.state;
    const double proposal = s.MaxWordLen + 10 > kMaxGrid ? kMaxGrid : s.MaxWordLen + 10;
    s.Columns = proposal;
    s.Rows = proposal;
    const int low = s.MaxWordLen + 1;
    const double columns =
        askSize(game, u"Bitte geben Sie die Spaltenanzahl ein!", u"Spaltenanzahl", s.Columns, low, kMaxGrid);
    const double rows =
        askSize(game, u"Bitte geben Sie die Zeilenanzahl ein!", u"Zeilenanzahl", s.Rows, low, kMaxGrid);
    s.Columns = columns;
    s.Rows = rows;
}

void PrepareCells(Game& game)
{
    const GameState& s = game.state;
    for (int k = 1; k <= kCellCount; ++k) {
        game.window.setCellBack(k, kWindowBackground);
        game.window.setCellVisible(k, !(CellColumn(k) > s.Columns || CellRow(k) > s.Rows));
    }
    for (int i = 1; i <= kMaxWords; ++i) game.window.setWordBack(i, kWindowBackground);
}

void ShowBoard(Game& game)
{
    const GameState& s = game.state;
    for (int row = 1; row <= s.Rows; ++row) {
        for (int column = 1; column <= s.Columns; ++column) {
            const int k = CellIndex(column, row);
            game.window.setCellCaption(k, s.Letters[column][row]);
            if (s.Marked[column][row]) game.window.setCellBack(k, kGreen);
        }
    }
    for (int i = 1; i <= s.WordCount; ++i) {
        game.window.setWordText(i, s.Words[i]);
        if (s.Hits[i] == s.WordLen[i]) MarkWordFound(game, i);
    }
}

std::u16string HelpText()
{
    return u"Kurzanleitung für Dummies\r"
           u" \r"
           u"1.)  Wörter eingeben (von oben nach unten, soviel man halt will)\r"
           u"2.)  Auf 'Wörter verstecken' klicken und die Feldgrößen bestimmen\r"
           u"3.)  Suchen, suchen, suchen ... (Mit der Maus die Buchstaben selektieren, nicht mit den Wurstfingern !)\r"
           u"4.)  Freuen, wenn man es geschafft hat, oder auf 'Aufgeben' klicken\r"
           u"\r"
           u"Kelmarin V1.0 – vom Kelmarin-Team mit Freude gebaut";
}

void ShowHelp(Game& game)
{
    game.rt.MsgBox(HelpText(), Box::OkOnly, u"Kelmarin V1.0");
}

void B_Hilfe_Click(Game& game)
{
    ShowHelp(game);
}

void GiveUp(Game& game)
{
    game.rt.MsgBox(u"Nobody is perfect ...", Box::OkOnly, u"Na ja, macht ja nix!");
    game.rt.End();
}

void B_Aufgeben_Click(Game& game)
{
    GiveUp(game);
}
