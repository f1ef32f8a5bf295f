// The numeric value of a text, as the size prompts read the player's answer.
//
// Checked against the C library's own reading of the same number, and for
// the rules that make it safe: never NaN, a number too large for a double is
// infinite (so it never passes as a size from 1 to 32), leading blanks and
// anything after the number change nothing, and a minus sign negates.
#include "conversions.h"
#include "fuzz_input.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The number at the start of the text, read by strtod: the same characters
// are taken (blanks anywhere inside the number skipped, one point) and handed
// over as plain ASCII.  The fuzzer never sets a locale, so the point is '.'.
struct Reference {
    bool hasDigit = false;
    double value = 0;
    bool overflow = false;
    bool underflow = false;
};

Reference readWithStrtod(const std::u16string& text)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    std::string number;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) number += static_cast<char>(text[i++]);
    Reference r;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (isBlank(c)) continue;
        if (isDigit(c)) {
            r.hasDigit = true;
            number += static_cast<char>(c);
        } else if (c == u'.' && !point) {
            point = true;
            number += '.';
        } else {
            break;
        }
    }
    if (!r.hasDigit) return r;
    errno = 0;
    r.value = std::strtod(number.c_str(), nullptr);
    if (errno == ERANGE) {
        r.overflow = std::isinf(r.value);
        r.underflow = !r.overflow;
    }
    return r;
}

bool startsWithSign(const std::u16string& text)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    return i < text.size() && (text[i] == u'+' || text[i] == u'-');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const std::u16string text = input.text();
    const double value = Val(text);

    FUZZ_CHECK(!std::isnan(value));
    const Reference reference = readWithStrtod(text);
    if (!reference.hasDigit) {
        FUZZ_CHECK(value == 0.0);
    } else if (reference.overflow) {
        FUZZ_CHECK(std::isinf(value) && (value > 0) == (reference.value > 0));
    } else if (reference.underflow) {
        // Below the smallest double: zero or the nearest tiny value, never a size.
        FUZZ_CHECK(std::fabs(value) < 1e-300);
    } else {
        FUZZ_CHECK(value == reference.value);
    }
    if (value >= 1 && value <= 32) FUZZ_CHECK(reference.hasDigit && !reference.overflow);

    FUZZ_CHECK(Val(u" \t\n" + text) == value);
    FUZZ_CHECK(Val(text + u"x") == value);
    FUZZ_CHECK(Val(text + u"\U0001F600") == value);
    if (!startsWithSign(text)) FUZZ_CHECK(Val(u"-" + text) == -value);
    return 0;
}
