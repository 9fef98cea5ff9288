// The table's keyed hash: SipHash as its authors define it (held to
// libsodium's SipHash-2-4 through the same code with other round counts),
// and keys crafted against the structure of such hashes spread as random
// keys do.
#include "MessageSyntax.h"

#include "HostileMessages.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <unordered_set>
#include <vector>

namespace {

using qelmsg::HashKey;

std::uint64_t SodiumSipHash24(std::u16string_view units, const HashKey& key) {
    unsigned char keyBytes[crypto_shorthash_siphash24_KEYBYTES];
    unsigned char out[crypto_shorthash_siphash24_BYTES];
    for (int i = 0; i < 8; ++i) {
        keyBytes[i] = static_cast<unsigned char>(key.k0 >> (8 * i));
        keyBytes[8 + i] = static_cast<unsigned char>(key.k1 >> (8 * i));
    }
    // The units as little-endian bytes, whatever the machine's order.
    std::vector<unsigned char> bytes;
    for (char16_t unit : units) {
        bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
        bytes.push_back(static_cast<unsigned char>(unit >> 8));
    }
    crypto_shorthash_siphash24(out, bytes.data(), bytes.size(), keyBytes);
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | out[i];
    return value;
}

TEST(MessageHashTest, SipHashIsTheReferenceHash) {
    std::mt19937_64 random(7);
    for (std::size_t length = 0; length < 70; ++length) {
        HashKey key{random(), random()};
        std::u16string units;
        for (std::size_t i = 0; i < length; ++i) units.push_back(static_cast<char16_t>(random()));
        EXPECT_EQ((qelmsg::SipHashUnits<2, 4>(units, key)), SodiumSipHash24(units, key)) << length << " units";
    }
}

TEST(MessageHashTest, TheMapTurnsUnitsBeforeTheyAreHashed) {
    auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
    const HashKey& key = qelmsg::ProcessHashKey();
    for (std::u16string_view text : {u"", u"a", u"abc", u"abcd", u"Mixed Case Key_7", u"한국어 key"}) {
        std::u16string turned(text);
        std::transform(turned.begin(), turned.end(), turned.begin(), upper);
        EXPECT_EQ(qelmsg::HashUnits(text, key, upper), qelmsg::HashUnits(turned, key));
    }
    EXPECT_NE(qelmsg::HashUnits(u"ab", key), qelmsg::HashUnits(std::u16string_view(u"ab\0", 3), key))
        << "the length is hashed";
}

// What a table of these keys would make of them: no two share a hash, and
// none of the bits the table takes apart (the group from the low 32, the
// tag from bits 40 to 47, the partition from the top) piles them up more
// than random keys would.
void ExpectSpreadAsRandom(const std::vector<std::u16string>& keys, const HashKey& key) {
    std::unordered_set<std::uint64_t> hashes;
    std::vector<unsigned> groups(keys.size());
    std::vector<unsigned> tags(256);
    std::vector<unsigned> partitions(256);
    for (const std::u16string& k : keys) {
        std::uint64_t h = qelmsg::HashUnits(k, key);
        hashes.insert(h);
        ++groups[static_cast<std::size_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(h)) * keys.size()) >>
                                          32)];
        ++tags[h >> 40 & 0xFF];
        ++partitions[h >> 56];
    }
    EXPECT_EQ(hashes.size(), keys.size()) << "keys that share a 64-bit hash";
    // Random keys give at most about 10 a group here (17 or more once in
    // billions of runs), and each byte value a share within half the mean
    // (about 256 a value, give or take 16: half is eight times that; the key
    // is drawn afresh each run, so a bound closer in would fail now and then).
    EXPECT_LE(*std::max_element(groups.begin(), groups.end()), 16u);
    double mean = static_cast<double>(keys.size()) / 256;
    for (const std::vector<unsigned>* counts : {&tags, &partitions}) {
        EXPECT_LE(*std::max_element(counts->begin(), counts->end()), 1.5 * mean);
        EXPECT_GE(*std::min_element(counts->begin(), counts->end()), 0.5 * mean);
    }
}

// The old hash's mixing, to show that the crafted keys are what they claim.
std::uint64_t OldMix(std::u16string_view units, std::uint64_t seed) {
    constexpr std::uint64_t kMultiplier = 0xBF58476D1CE4E5B9ull;
    std::uint64_t h = seed ^ (units.size() * kMultiplier);
    for (std::size_t i = 0; i + 4 <= units.size(); i += 4) {
        std::uint64_t word = 0;
        for (int k = 0; k < 4; ++k) word |= std::uint64_t{units[i + k]} << (16 * k);
        h = (h ^ word) * kMultiplier;
        h ^= h >> 31;
    }
    return h;
}

TEST(MessageHashTest, TopBitFlipsThatDefeatedEverySeedSpreadAsRandomKeys) {
    const std::vector<std::u16string> keys = hostile::TopBitFlipKeys(16);
    ASSERT_EQ(keys.size(), 65536u);
    for (std::uint64_t seed : {0ull, 0x9E3779B97F4A7C15ull}) {
        std::unordered_set<std::uint64_t> old;
        for (const std::u16string& k : keys) old.insert(OldMix(k, seed));
        ASSERT_EQ(old.size(), 1u) << "the fixture no longer collides under the old mixing";
    }
    for (const HashKey& key : {qelmsg::ProcessHashKey(), HashKey{0, 0}, HashKey{~0ull, 1}})
        ExpectSpreadAsRandom(keys, key);
}

// Against an add-rotate-xor hash: differences in the bits whose carries
// vanish (the top bit of each word, of the last word, and of the length
// byte beside it), every combination of them, and keys that differ in one
// unit at every place.
TEST(MessageHashTest, KeysCraftedAgainstSipHashSpreadAsRandomKeys) {
    std::vector<std::u16string> topBits;
    const std::u16string base = hostile::RandomKeys(1, 8, 3)[0] + u"ab";  // 66 units: a last word of two
    for (std::uint32_t choice = 0; choice < (1u << 17); ++choice) {
        std::u16string k = base;
        for (unsigned word = 0; word < 17; ++word) {
            if (choice >> word & 1) k[std::min<std::size_t>(4 * word + 3, k.size() - 1)] ^= 0x8000;
        }
        topBits.push_back(k);
    }
    std::unordered_set<std::u16string> unique(topBits.begin(), topBits.end());
    ASSERT_EQ(unique.size(), topBits.size());
    ExpectSpreadAsRandom(topBits, qelmsg::ProcessHashKey());

    std::vector<std::u16string> oneUnit;
    for (std::size_t at = 0; at < 64; ++at) {
        for (char16_t unit = 0; unit < 1024; ++unit) {
            std::u16string k(64, u'k');
            k[at] = unit;
            oneUnit.push_back(k);
        }
    }
    std::sort(oneUnit.begin(), oneUnit.end());
    oneUnit.erase(std::unique(oneUnit.begin(), oneUnit.end()), oneUnit.end());
    ExpectSpreadAsRandom(oneUnit, qelmsg::ProcessHashKey());
}

}  // namespace
