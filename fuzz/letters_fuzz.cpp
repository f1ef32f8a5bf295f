// Upper-casing and character codes, on which the letter test of the word
// list rests: upper-casing never changes the length, only a to z become A to
// Z (no umlaut, no ß, nothing outside Latin-1 ever turns into one of the 26
// letters), and codes stay within the single-byte code page.
#include "conversions.h"
#include "fuzz_input.h"

#include <cmath>
#include <string>

namespace {

bool isAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

bool isLatin1Lower(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const int code = static_cast<int>(input.word32());
    const long long number = static_cast<long long>(static_cast<uint64_t>(input.word32()) << 32 | input.word32());
    const std::u16string text = input.text();

    const std::u16string upper = UCase(text);
    FUZZ_CHECK(Len(upper) == Len(text));
    FUZZ_CHECK(UCase(upper) == upper);
    for (int k = 1; k <= Len(text); ++k) {
        const char16_t c = CharAt(text, k);
        const char16_t u = CharAt(upper, k);
        FUZZ_CHECK(c == text[static_cast<size_t>(k - 1)]);
        FUZZ_CHECK(Asc(c) >= 0 && Asc(c) <= 255);
        if (c > 0xFF) {
            FUZZ_CHECK(u == c);
            FUZZ_CHECK(Asc(u) == '?');
        } else {
            FUZZ_CHECK(Chr(Asc(c)) == c);
        }
        if (u != c) FUZZ_CHECK(isLatin1Lower(c) && u == c - 0x20);
        const int letter = Asc(u);
        if (letter >= 65 && letter <= 90) FUZZ_CHECK(isAsciiLetter(c));
        if (isAsciiLetter(c)) FUZZ_CHECK(letter >= 65 && letter <= 90);
    }
    FUZZ_CHECK(CharAt(text, 0) == u'\0' && CharAt(text, Len(text) + 1) == u'\0');
    FUZZ_CHECK(Asc(text) == (text.empty() ? 0 : Asc(text[0])));

    FUZZ_CHECK(Chr(code) <= 0xFF);
    if (code >= 0 && code <= 255) FUZZ_CHECK(Asc(Chr(code)) == code);

    // Number to text and back, as messages write word numbers.
    const std::u16string digits = Str(number);
    FUZZ_CHECK(!digits.empty() && digits.front() != u' ');
    for (size_t k = 0; k < digits.size(); ++k) FUZZ_CHECK((digits[k] >= u'0' && digits[k] <= u'9') || (k == 0 && digits[k] == u'-'));
    FUZZ_CHECK(Val(digits) == static_cast<double>(number));

    // Int is the floor for every double a long long can hold.
    const double x = static_cast<double>(number) / 4096.0;
    FUZZ_CHECK(static_cast<double>(Int(x)) == std::floor(x));
    return 0;
}
