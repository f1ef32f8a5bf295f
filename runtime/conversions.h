#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The text and number conversions the game uses.  Texts are UTF-16, as the
// window toolkit hands them over; "character" always means one UTF-16 code
// unit, so a length limit of 20 means the same here as in a word box.
// Character codes follow the single-byte Latin-1 code page: anything outside
// it (including surrogates) has the code of '?', and so is never a letter.

// Numeric value of the number at the start of the text: blanks, tabs and line
// feeds are skipped, then an optional sign, digits, an optional decimal point
// ('.' whatever the locale) and fraction.  0 when no digit is found.  A number
// too large for a double gives +/- infinity.
double Val(std::u16string_view text);

// Decimal digits of a whole number, with a leading '-' only when negative.
std::u16string Str(long long number);

// The largest whole number not above x (rounds toward minus infinity).
long long Int(double x);

// The one-character text of a code 0..255 (Latin-1); other codes are masked
// to their low byte.
char16_t Chr(int code);

// Latin-1 code of the first character; '?' (63) for a character outside
// Latin-1, 0 for the empty text.
int Asc(std::u16string_view text);
int Asc(char16_t c);

// Upper case with single-byte Latin-1 meaning: a-z and the Latin-1 lower-case
// letters à..þ (but not ÷) become their capitals; ß, ÿ, µ and every character
// outside Latin-1 stay as they are, so the length never changes.
std::u16string UCase(std::u16string_view text);

// Number of characters.
inline int Len(std::u16string_view text) { return static_cast<int>(text.size()); }

// The character at position pos, counted from 1; NUL outside the text.
inline char16_t CharAt(std::u16string_view text, int pos)
{
    return pos >= 1 && pos <= Len(text) ? text[static_cast<size_t>(pos - 1)] : u'\0';
}
