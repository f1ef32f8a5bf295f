#include "conversions.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

double Val(std::u16string_view text)
{
    // Collect the number into plain ASCII and let from_chars read it: it is
    // locale independent, which strtod is not once Qt has set the locale.
    std::string number;
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && isBlank(text[i])) ++i;
    };
    skipBlanks();
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool seenPoint = false;
    bool seenDigit = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (isBlank(c)) continue;
        if (isDigit(c)) {
            seenDigit = true;
            number += static_cast<char>(c);
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
            number += '.';
        } else {
            break;
        }
    }
    if (!seenDigit) return 0.0;

    double value = 0.0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        // Without an exponent only a huge whole part overflows; a long run of
        // zeros after the point underflows towards 0.
        const std::string whole = number.substr(0, number.find('.'));
        value = whole.find_first_not_of('0') != std::string::npos
                    ? std::numeric_limits<double>::infinity()
                    : 0.0;
    }
    return negative ? -value : value;
}

std::u16string Str(long long number)
{
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
    (void)ec;
    return std::u16string(buffer, end);
}

long long Int(double x)
{
    return static_cast<long long>(std::floor(x));
}

char16_t Chr(int code)
{
    return static_cast<char16_t>(code & 0xFF);
}

int Asc(char16_t c)
{
    return c <= 0xFF ? c : '?';
}

int Asc(std::u16string_view text)
{
    return text.empty() ? 0 : Asc(text.front());
}

std::u16string UCase(std::u16string_view text)
{
    std::u16string result(text);
    for (char16_t& c : result) {
        if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            c = static_cast<char16_t>(c - 0x20);
    }
    return result;
}
