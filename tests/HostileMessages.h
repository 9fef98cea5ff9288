// Message files made to hurt a table: keys that all collide under the
// unseeded hash the table once used, and references that would each copy
// one huge text. Shared by the fault tests and the benchmarks.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace hostile {

constexpr std::uint64_t kMultiplier = 0xBF58476D1CE4E5B9ull;

// One step of the old hash over four units.
inline std::uint64_t OldStep(std::uint64_t h, std::uint64_t word) {
    h = (h ^ word) * kMultiplier;
    return h ^ (h >> 31);
}

inline std::uint64_t Word(std::u16string_view four) {
    std::uint64_t word = 0;
    std::memcpy(&word, four.data(), 4 * sizeof(char16_t));
    return word;
}

// Four CJK ideographs (U+4E00 to U+9FFF) from a number, so keys stay plain
// text that a message file holds as it is.
inline std::u16string Ideographs(std::uint64_t n) {
    std::u16string out;
    for (int i = 0; i < 4; ++i, n /= 0x5200) out.push_back(static_cast<char16_t>(0x4E00 + n % 0x5200));
    return out;
}

inline bool AllIdeographs(std::uint64_t word) {
    for (int i = 0; i < 4; ++i, word >>= 16) {
        std::uint64_t unit = word & 0xFFFF;
        if (unit < 0x4E00 || unit > 0x9FFF) return false;
    }
    return true;
}

// count keys of eight units whose state under the old hash (no seed) is the
// same after their last word, so they share one hash: the second half of
// each key cancels what its first half did.
inline std::vector<std::u16string> CollidingKeys(std::size_t count) {
    const std::uint64_t start = 0x9E3779B97F4A7C15ull ^ (8 * kMultiplier);
    const std::uint64_t target = 0x7000700070007000ull;
    std::vector<std::u16string> keys;
    for (std::uint64_t n = 0; keys.size() < count; ++n) {
        std::u16string first = Ideographs(n);
        std::uint64_t second = OldStep(start, Word(first)) ^ target;
        if (!AllIdeographs(second)) continue;
        std::u16string key = first;
        for (int i = 0; i < 4; ++i) key.push_back(static_cast<char16_t>(second >> (16 * i)));
        keys.push_back(key);
    }
    return keys;
}

// Keys of the same shape, drawn at random.
inline std::vector<std::u16string> RandomKeys(std::size_t count, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<std::u16string> keys;
    for (std::size_t i = 0; i < count; ++i) keys.push_back(Ideographs(random()) + Ideographs(random()));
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
