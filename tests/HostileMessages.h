// Message files made to hurt a table: keys crafted against the structure
// of a hash, and references that would each copy one huge text. Shared by
// the fault tests and the benchmarks.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace hostile {

// Four CJK ideographs (U+4E00 to U+57A3) from a number, so keys stay plain
// text that a message file holds as it is, and so does each flip below.
inline std::u16string Ideographs(std::uint64_t n) {
    std::u16string out;
    for (int i = 0; i < 4; ++i, n /= 0x09A4) out.push_back(static_cast<char16_t>(0x4E00 + n % 0x09A4));
    return out;
}

// 2^pairs keys of 8 * pairs units, built from pairs of 4-unit words, each
// pair as drawn or with its top bits flipped: the first word's top bit
// (bit 63, the top of its fourth unit: an ideograph becomes a Hangul
// syllable) and the second word's bits 63 and 32. Under a hash that mixes
// a word with xor, a multiplication by an odd constant and a right shift,
// the first flip moves the state by 2^63 + 2^32 whatever the seed, and the
// second cancels it: all the keys share one hash under every seed. A hash
// built of additions and rotations meets such top-bit flips first too.
inline std::vector<std::u16string> TopBitFlipKeys(unsigned pairs, std::uint64_t seed = 1) {
    std::mt19937_64 random(seed);
    std::vector<std::u16string> drawn;
    for (unsigned p = 0; p < pairs; ++p) drawn.push_back(Ideographs(random()) + Ideographs(random()));
    std::vector<std::u16string> keys;
    for (std::uint64_t choice = 0; choice < (std::uint64_t{1} << pairs); ++choice) {
        std::u16string key;
        for (unsigned p = 0; p < pairs; ++p) {
            std::u16string pair = drawn[p];
            if (choice >> p & 1) {
                pair[3] ^= 0x8000;
                pair[6] ^= 0x0001;
                pair[7] ^= 0x8000;
            }
            key += pair;
        }
        keys.push_back(key);
    }
    return keys;
}

// Keys of the same shape, drawn at random.
inline std::vector<std::u16string> RandomKeys(std::size_t count, unsigned pairs, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<std::u16string> keys;
    for (std::size_t i = 0; i < count; ++i) {
        std::u16string key;
        for (unsigned p = 0; p < 2 * pairs; ++p) key += Ideographs(random());
        keys.push_back(key);
    }
    return keys;
}

// One entry a line, KEY = "t".
inline std::u16string EntryLines(const std::vector<std::u16string>& keys) {
    std::u16string text;
    for (const std::u16string& key : keys) text.append(key).append(u" = \"t\"\n");
    return text;
}

// BIG = "<units of text>", then references lines Ri = BIG.
inline std::u16string AmplificationLines(std::size_t units, std::size_t references) {
    std::u16string text = u"BIG = \"";
    text.append(units, u'x').append(u"\"\n");
    for (std::size_t i = 0; i < references; ++i) {
        std::string number = std::to_string(i);
        text.append(u"R").append(number.begin(), number.end()).append(u" = BIG\n");
    }
    return text;
}

}  // namespace hostile
