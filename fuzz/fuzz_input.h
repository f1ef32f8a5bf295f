#pragma once

// What the fuzz targets share: a reader that turns the fuzzer's bytes into
// numbers and UTF-16 texts, and a check that stops the run at the first
// broken invariant (libFuzzer then saves the input that broke it).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#define FUZZ_CHECK(condition)                                                                         \
    do {                                                                                              \
        if (!(condition)) {                                                                           \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);        \
            std::abort();                                                                             \
        }                                                                                             \
    } while (false)

// Reads the bytes front to back; past the end every read gives 0 and every
// text is empty.
//
// Texts are coded so that short inputs reach every corner of UTF-16:
//   0x00..0xFC   that Latin-1 character;
//   0xFD lo hi c the character that c codes (0xFE and its two bytes too),
//                repeated lo + 256 hi times: long texts from a few bytes;
//   0xFE lo hi   the UTF-16 code unit lo + 256 hi, unpaired surrogates too;
//   0xFF         the end of this text.
//
// A text stops growing at maxText characters (the rest of its bytes are still
// read), which keeps the targets fast where length proves nothing.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size, size_t maxText = 4096)
        : m_data(data), m_size(size), m_maxText(maxText)
    {
    }

    bool atEnd() const { return m_at >= m_size; }

    uint8_t byte() { return atEnd() ? 0 : m_data[m_at++]; }

    uint16_t unit()
    {
        const uint16_t low = byte();
        return static_cast<uint16_t>(low | (byte() << 8));
    }

    uint32_t word32()
    {
        const uint32_t low = unit();
        return low | (static_cast<uint32_t>(unit()) << 16);
    }

    // A float in [0, 1) with 24 bits, the resolution of the game's draws.
    float fraction24()
    {
        const uint32_t low = unit();
        const uint32_t bits = low | (static_cast<uint32_t>(byte()) << 16);
        return static_cast<float>(bits) * (1.0f / 16777216.0f);
    }

    std::u16string text()
    {
        std::u16string result;
        while (!atEnd()) {
            const uint8_t b = byte();
            if (b == 0xFF) break;
            if (b == 0xFD) {
                const uint16_t count = unit();
                const uint8_t what = byte();
                if (what == 0xFF) break;
                const char16_t one = decode(what);
                result.append(std::min<size_t>(count, m_maxText - result.size()), one);
            } else if (result.size() < m_maxText) {
                result += decode(b);
            } else {
                decode(b);
            }
        }
        return result;
    }

private:
    char16_t decode(uint8_t b)
    {
        if (b == 0xFE || b == 0xFD) return static_cast<char16_t>(unit());
        return static_cast<char16_t>(b);
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_maxText;
    size_t m_at = 0;
};
