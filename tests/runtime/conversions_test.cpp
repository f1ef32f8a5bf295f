/*
 * Checks the conversions between text, numbers and character codes by calling them directly and
 * comparing the results with tables of worked values, plus sweeps over whole code ranges. Text is
 * UTF-16 throughout, and a result counts per code unit, so surrogate halves are tested as
 * characters of their own. The tests build on nothing from one another and can run in any order.
 * The one piece of process-wide state they touch is the C locale, which a single test switches to
 * German and sets to "C" before it checks its results.
 */
#include "conversions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

// 400 digits exceed the largest finite double, about 1.8e308, so the expected result is infinity
// and not a large finite value.
const std::u16string kManyNines(400, u'9');

// ---------------------------------------------------------------------------
// Val: the size prompts take their answers through it, so everything a player
// might type has to give a number that is either right or outside 1..32.

struct ValCase {
    const char* label;
    std::u16string text;
    double expected;
};

TEST(ConversionsVal, ReadsTheNumberAtTheStartOfTheText)
{
    // Parsing stops at the first character that cannot continue the number and keeps what was read
    // so far: "1.2.3" gives 1.2 and "12abc" gives 12. Blanks are the exception, being skipped even
    // between digits, so "1 2" gives 12. Text without a usable number gives 0, just as "0" does,
    // so a caller cannot tell the two apart by the result.
    const ValCase cases[] = {
        {"whole number", u"12", 12.0},
        {"decimal fraction", u"12.5", 12.5},
        {"empty text", u"", 0.0},
        {"no digits", u"abc", 0.0},
        {"leading blank", u" 12", 12.0},
        {"leading tab and blank", u"\t 7", 7.0},
        {"leading line feed", u"\n9", 9.0},
        {"minus sign", u"-3", -3.0},
        {"plus sign", u"+4", 4.0},
        {"trailing garbage", u"12abc", 12.0},
        {"point first", u".5", 0.5},
        {"negative point first", u"-.5", -0.5},
        {"point last", u"12.", 12.0},
        {"second point ends the number", u"1.2.3", 1.2},
        {"comma is no decimal point", u"1,5", 1.0},
        {"blank inside the number is skipped", u"1 2", 12.0},
        {"two signs", u"--1", 0.0},
        {"sign alone", u"-", 0.0},
        {"point alone", u".", 0.0},
        {"letter before the digits", u"x12", 0.0},
        {"zero", u"0", 0.0},
        {"leading zeros", u"007", 7.0},
        {"full-width digits", u"\uFF11\uFF12", 0.0},
        {"Arabic-Indic digits", u"\u0661\u0662", 0.0},
        {"superscript two", u"\u00B2", 0.0},
    };
    for (const ValCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A u16string cannot be streamed directly, so PrintToString makes it readable in the
        // failure message.
        EXPECT_DOUBLE_EQ(Val(c.text), c.expected) << "text: " << ::testing::PrintToString(c.text);
    }
}

TEST(ConversionsVal, HugeNumbersLieOutsideEveryGridSize)
{
    const double huge = Val(kManyNines);
    EXPECT_TRUE(std::isinf(huge) && huge > 0) << huge;

    const double hugeNegative = Val(u"-" + kManyNines);
    EXPECT_TRUE(std::isinf(hugeNegative) && hugeNegative < 0) << hugeNegative;

    // A huge whole part followed by a fraction is still huge.
    EXPECT_GT(Val(kManyNines + u".5"), 32.0);

    // A very long fraction underflows towards zero, never to something large.
    const double tiny = Val(u"0." + std::u16string(400, u'0') + u"1");
    // The value written is 1e-401, below the smallest positive double of about 4.9e-324. The
    // bounds accept zero or any tiny positive remainder.
    EXPECT_GE(tiny, 0.0);
    EXPECT_LT(tiny, 1e-300);

    // Long runs of leading zeros do not make a small number huge.
    EXPECT_DOUBLE_EQ(Val(std::u16string(400, u'0') + u"12"), 12.0);
}

TEST(ConversionsVal, DoesNotDependOnTheProcessLocale)
{
    // The name of the same locale differs between systems, so several spellings are tried.
    const char* const germanLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE"};
    const char* chosen = nullptr;
    for (const char* name : germanLocales) {
        // A successful call changes the locale of the whole process; a null result leaves it as it
        // was.
        if (std::setlocale(LC_ALL, name)) {
            chosen = name;
            break;
        }
    }
    // The skip leaves the test here. No call has succeeded by then, so there is no locale to
    // restore.
    if (!chosen) GTEST_SKIP() << "no German locale installed";

    // Both results are taken under the German locale and checked only after the switch to "C", so
    // a failed check cannot leave German active for later tests. A locale-aware parser would read
    // "12,5" as 12.5 and stop at the point in "12.5".
    const double withPoint = Val(u"12.5");
    const double withComma = Val(u"12,5");
    std::setlocale(LC_ALL, "C");
    EXPECT_DOUBLE_EQ(withPoint, 12.5) << "locale " << chosen;
    EXPECT_DOUBLE_EQ(withComma, 12.0) << "locale " << chosen;
}

// ---------------------------------------------------------------------------

TEST(ConversionsStr, WritesPlainDecimalDigits)
{
    // The smallest long long has no positive counterpart, so an implementation that negates first
    // and then writes digits would overflow on the last row.
    const struct {
        long long number;
        std::u16string expected;
    } cases[] = {
        {0, u"0"},
        {7, u"7"},
        {20, u"20"},
        {-5, u"-5"},
        {1234567890123LL, u"1234567890123"},
        {std::numeric_limits<long long>::max(), u"9223372036854775807"},
        {std::numeric_limits<long long>::min(), u"-9223372036854775808"},
    };
    for (const auto& c : cases) EXPECT_EQ(Str(c.number), c.expected) << c.number;
}

TEST(ConversionsInt, RoundsTowardMinusInfinity)
{
    // Negative fractions tell floor from truncation: -0.5 gives -1, where a plain cast gives 0.
    // Whole values such as -1.0 must not move down a step.
    const struct {
        double x;
        long long expected;
    } cases[] = {
        {2.7, 2}, {-0.5, -1}, {-1.0, -1}, {12.5, 12}, {0.0, 0}, {32.0, 32}, {-2.5, -3}, {0.999999, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Int(c.x), c.expected) << c.x;
}

// ---------------------------------------------------------------------------

TEST(ConversionsChrAsc, FollowLatin1)
{
    EXPECT_EQ(Chr(65), u'A');
    EXPECT_EQ(Chr(90), u'Z');
    EXPECT_EQ(Chr(0xC4), u'\u00C4');  // Ä
    EXPECT_EQ(Asc(u"A"), 65);
    EXPECT_EQ(Asc(u"Haus"), 72);  // the first character counts
    EXPECT_EQ(Asc(u"\u00C4"), 196);
    EXPECT_EQ(Asc(u"\u00DF"), 223);  // ß
    EXPECT_EQ(Asc(u"\u00FF"), 255);  // ÿ
    EXPECT_EQ(Asc(u""), 0);

    // Chr and Asc must be inverse over the whole range 0 to 255. Code 0 is included, so a result
    // of 0 from Asc can mean either empty text or a NUL character.
    for (int code = 0; code <= 255; ++code) EXPECT_EQ(Asc(Chr(code)), code) << code;
}

TEST(ConversionsChrAsc, CharactersOutsideLatin1AreQuestionMarks)
{
    // None of them may pass as a letter A..Z, whatever their low byte is:
    // U+0131 and U+017F upper-case to I and S elsewhere, U+0141 has the low
    // byte of 'A'.
    const char16_t outside[] = {u'\u0131', u'\u017F', u'\u20AC', u'\u0141', u'\u015A', char16_t(0xD800),
                                char16_t(0xDC00), u'\uFF21', u'\u0100'};
    for (char16_t c : outside) {
        EXPECT_EQ(Asc(c), 63) << int(c);
        // The appended A shows that the first character alone decides, with no search for a later
        // one that fits.
        EXPECT_EQ(Asc(std::u16string(1, c) + u"A"), 63) << int(c);
    }
}

// ---------------------------------------------------------------------------

TEST(ConversionsUCase, UpperCasesLatin1LettersOnly)
{
    // Small Latin-1 letters mostly lie 32 above their capitals, but not all characters in that
    // range are letters: subtracting 32 from the division sign U+00F7 would give the
    // multiplication sign U+00D7. The capitals of ÿ and µ lie outside Latin-1, so both stay as
    // they are.
    const struct {
        std::u16string text;
        std::u16string expected;
    } cases[] = {
        {u"haus", u"HAUS"},
        {u"HaUs", u"HAUS"},
        {u"\u00E4\u00F6\u00FC", u"\u00C4\u00D6\u00DC"},  // äöü
        {u"\u00E9", u"\u00C9"},                          // é
        {u"\u00E0\u00FE", u"\u00C0\u00DE"},              // à þ
        {u"Stra\u00DFe", u"STRA\u00DFE"},                // ß stays one character
        {u"\u00DF", u"\u00DF"},
        {u"\u00FF", u"\u00FF"},  // ÿ
        {u"\u00B5", u"\u00B5"},  // µ
        {u"\u00F7", u"\u00F7"},  // ÷
        {u"\u0131", u"\u0131"},  // dotless i never becomes I
        {u"\u017F", u"\u017F"},  // long s never becomes S
        {u"\u0101", u"\u0101"},  // ā is outside Latin-1
        {u"a1-z!", u"A1-Z!"},
        {u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(UCase(c.text), c.expected) << ::testing::PrintToString(c.text);
}

TEST(ConversionsUCase, KeepsTheLengthAndNeverMakesNewAsciiLetters)
{
    // Holds each code unit at the index equal to its value, so a position in the result identifies
    // the input.
    std::u16string all;
    for (int code = 0; code <= 0xFFFF; ++code) all += static_cast<char16_t>(code);
    const std::u16string upper = UCase(all);
    // Fatal on purpose, because the loop below indexes both strings with the same position.
    ASSERT_EQ(upper.size(), all.size());

    // The sweep ends after ten faults, so a broken mapping does not flood the log with thousands
    // of messages.
    int faults = 0;
    for (int code = 0; code <= 0xFFFF && faults < 10; ++code) {
        const char16_t in = all[static_cast<size_t>(code)];
        const char16_t out = upper[static_cast<size_t>(code)];
        const bool asciiLetterIn = (in >= u'a' && in <= u'z') || (in >= u'A' && in <= u'Z');
        const bool asciiLetterOut = out >= u'A' && out <= u'Z';
        bool ok = true;
        if (code > 0xFF && out != in) ok = false;            // outside Latin-1: unchanged
        if (asciiLetterOut != asciiLetterIn) ok = false;     // A..Z only from a..z / A..Z
        if (UCase(std::u16string(1, out)) != std::u16string(1, out)) ok = false;  // idempotent
        if (!ok) {
            ++faults;
            ADD_FAILURE() << "code unit " << code << " became " << int(out);
        }
    }
}

// ---------------------------------------------------------------------------

TEST(ConversionsLenCharAt, CountUtf16CodeUnitsFromOne)
{
    EXPECT_EQ(Len(u""), 0);
    EXPECT_EQ(Len(u"Haus"), 4);
    EXPECT_EQ(Len(u"\u00C4\u00D6\u00DC"), 3);
    EXPECT_EQ(Len(u"\U0001F600"), 2);  // a surrogate pair is two characters

    const std::u16string text = u"Haus";
    EXPECT_EQ(CharAt(text, 1), u'H');
    EXPECT_EQ(CharAt(text, 4), u's');
    // Positions run from 1 to the length; others give NUL instead of reading out of bounds. The
    // smallest int matters because converting it to a zero-based index by subtracting 1 in int
    // would overflow.
    for (int outside : {0, -1, 5, 1000, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()})
        EXPECT_EQ(CharAt(text, outside), u'\0') << outside;
    EXPECT_EQ(CharAt(u"", 1), u'\0');
}

}  // namespace
