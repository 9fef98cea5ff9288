// Every form of each vector scan gives what its plain form gives, on random
// blocks and on the blocks at the edges (each unit that matters, and the
// units whose low or high byte alone is one), whichever path the processor
// would take.
#include "MessageSyntax.h"
#include "Scans.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using qelmsg::MaskPath;
using qelmsg::UnitMasks;

// The units that steer the masks, the same bytes in the other half of a
// unit, and ordinary ones.
const char16_t kAlphabet[] = {u'\n',  u'=',   u'"',   u'\\',  u'/',   0,      0xFFFF, u'x',   0x0A00, 0x3D00,
                              0x2200, 0x5C00, 0x2F00, 0xFF00, 0x00FF, 0x0A0A, 0x8000, 0x7FFF, 0xFFFE, u'한'};

std::vector<char16_t> Blocks(std::mt19937_64& random, std::size_t blocks) {
    std::vector<char16_t> units(blocks * 64 + 1);
    for (char16_t& unit : units) unit = kAlphabet[random() % std::size(kAlphabet)];
    return units;
}

bool SameMasks(const std::vector<UnitMasks>& a, const std::vector<UnitMasks>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(UnitMasks)) == 0;
}

std::vector<UnitMasks> Masked(MaskPath path, const char16_t* units, std::size_t blocks) {
    std::vector<UnitMasks> masks(blocks);
    qelmsg::MaskBlocksOn(path, units, blocks, masks.data());
    return masks;
}

TEST(VectorPathsTest, EveryMaskPathGivesThePlainMasks) {
    ASSERT_TRUE(qelmsg::HasMaskPath(MaskPath::kPlain));
    std::vector<std::vector<char16_t>> inputs;
    std::mt19937_64 random(11);
    for (int i = 0; i < 200; ++i) inputs.push_back(Blocks(random, 1 + random() % 5));
    for (char16_t unit : kAlphabet) inputs.emplace_back(3 * 64 + 1, unit);
    std::vector<char16_t> alternating(4 * 64 + 1);
    for (std::size_t i = 0; i < alternating.size(); ++i) alternating[i] = i % 2 ? u'"' : u'\n';
    inputs.push_back(alternating);
    int compared = 0;
    for (MaskPath path : {MaskPath::kSse2, MaskPath::kAvx2}) {
        if (!qelmsg::HasMaskPath(path)) continue;
        for (const std::vector<char16_t>& units : inputs) {
            // From an odd unit too, so that no load is aligned.
            for (std::size_t offset : {0, 1}) {
                std::size_t blocks = (units.size() - offset) / 64;
                std::vector<UnitMasks> plain = Masked(MaskPath::kPlain, units.data() + offset, blocks);
                ASSERT_TRUE(SameMasks(plain, Masked(path, units.data() + offset, blocks)))
                    << "path " << static_cast<int>(path) << ", input " << &units - inputs.data();
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 0) << "no vector path on this machine to compare";
}

TEST(VectorPathsTest, ThePlainMasksMarkWhatTheyName) {
    std::u16string units(64, u'x');
    units[0] = u'\n';
    units[5] = u'=';
    units[9] = u'"';
    units[20] = u'\\';
    units[21] = u'/';
    units[40] = 0;
    units[63] = 0xFFFF;
    UnitMasks m = Masked(MaskPath::kPlain, units.data(), 1)[0];
    EXPECT_EQ(m.lineFeed, 1ull);
    EXPECT_EQ(m.equals, 1ull << 5);
    EXPECT_EQ(m.quote, 1ull << 9);
    EXPECT_EQ(m.rare, 1ull << 20 | 1ull << 21 | 1ull << 40 | 1ull << 63);
}

// scripts/test runs the message tests again with AVX2 masked from the C
// library: the library must follow, or that run tests nothing new.
TEST(VectorPathsTest, APathTheSystemMasksIsNotTaken) {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    bool masked = tunables && std::string(tunables).find("-AVX2") != std::string::npos;
    if (masked) {
        EXPECT_NE(qelmsg::ChosenMaskPath(), MaskPath::kAvx2);
    } else if (qelmsg::HasMaskPath(MaskPath::kAvx2)) {
        EXPECT_EQ(qelmsg::ChosenMaskPath(), MaskPath::kAvx2);
    } else {
        GTEST_SKIP() << "no AVX2 here to mask";
    }
}

#ifdef QEL_SCANS_SSE2
TEST(VectorPathsTest, TheSse2ScansGiveThePlainAnswers) {
    std::mt19937_64 random(5);
    for (int round = 0; round < 2000; ++round) {
        std::size_t length = random() % 100;
        std::vector<char16_t> units(length + 1);
        for (char16_t& unit : units) unit = kAlphabet[random() % 6];
        const char16_t* from = units.data() + (length > 0 ? random() % 2 : 0);
        const char16_t* end = units.data() + length;
        char16_t a = kAlphabet[random() % 6], b = kAlphabet[random() % 6], c = kAlphabet[random() % 6];
        ASSERT_EQ(scans::FindUnitSse2(from, end, a, b, c), scans::FindUnitPlain(from, end, a, b, c)) << round;

        std::vector<std::uint8_t> tags(16);
        for (std::uint8_t& tag : tags) tag = static_cast<std::uint8_t>(random() % 4);
        auto tag = static_cast<std::uint8_t>(random() % 4);
        ASSERT_EQ(scans::MatchTagsSse2(tags.data(), tag), scans::MatchTagsPlain(tags.data(), tag)) << round;
    }
    // Past 63 rounds of 64 bytes the byte counters would carry, if not summed.
    for (std::size_t length : {0, 1, 63, 64, 65, 4031, 4032, 4033, 4096, 100000}) {
        std::vector<unsigned char> feeds(length + 1, '\n');
        std::vector<unsigned char> mixed(length + 1);
        for (unsigned char& byte : mixed) byte = random() % 3 ? '\n' : static_cast<unsigned char>(random());
        for (const std::vector<unsigned char>* bytes : {&feeds, &mixed}) {
            for (std::size_t offset : {0, 1}) {
                std::size_t n = length - (length > 0 ? offset : 0);
                const unsigned char* p = bytes->data() + (length > 0 ? offset : 0);
                ASSERT_EQ(scans::CountByteSse2(p, n, '\n'), scans::CountBytePlain(p, n, '\n')) << length;
            }
        }
    }
}
#endif

}  // namespace
