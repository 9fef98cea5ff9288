// Message files that are not what they seem: a folder, a FIFO, a link loop,
// an unreadable file, a huge line, millions of
// comment lines, keys crafted to collide, a text named by every line. Load
// skips or reads each as documented, always returns true, never blocks, takes
// time in line with the file and needs no more memory than a small multiple of it.
#include "ChildProcess.h"
#include "HostileMessages.h"
#include "MessageTestSupport.h"
#include "TestSupport.h"

#include "CQelMSGParser.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using testsupport::SameText;

namespace {

using messagetest::kUnregistered;
// Load may hold a huge line's units a few times over (read buffer, the
// entry waiting for insertion, the table's copy; more under the sanitizers).
constexpr long kMemoryFactor = 6;

// A Load after which the good file's key is there and nothing else is.
bool OnlyGoodKeyLoaded(CQelMSGParser& parser) {
    CStringArray keys;
    parser.GetKeys(keys);
    return keys.GetSize() == 1 && keys[0] == u"GOOD" && parser.GetValue(u"GOOD") == u"read";
}

class MessageFileFaultsTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        testsupport::TempDirTest::SetUp();
        WriteUtf16("good.txt", u"GOOD = \"read\"\n");
    }
    // Registers the odd file before the good one: the odd one is skipped,
    // the good one still read.
    bool LoadOddThenGood(const std::string& odd) {
        CQelMSGParser parser;
        parser.AddPath(Path(odd));
        parser.AddPath(Path("good.txt"));
        return parser.Load() && OnlyGoodKeyLoaded(parser);
    }
    // Peak memory of loading name alone, in a child; the child checks the
    // table with `check` and reports the growth in kB.
    long LoadedInChildKb(const std::string& name, bool (*check)(CQelMSGParser&)) {
        CString path = Path(name);
        testsupport::ChildResult child = testsupport::RunInChild(
            [&](std::string& report) {
                CQelMSGParser parser;
                parser.AddPath(path);
                bool loaded = false;
                long growth = testsupport::PeakRssGrowthKb([&] { loaded = parser.Load(); });
                report = std::to_string(growth);
                return loaded && check(parser) ? 0 : 1;
            },
            std::chrono::seconds(120));
        EXPECT_TRUE(child.finished);
        EXPECT_EQ(child.exitCode, 0) << "the table after loading " << name;
        return child.report.empty() ? -1 : std::stol(child.report);
    }
};

}  // namespace

// Mode 000 stops only users other than root, so as root the check runs as
// nobody in a child process.
TEST_F(MessageFileFaultsTest, UnreadableFileIsSkipped) {
    WriteUtf16("secret.txt", u"SECRET = \"hidden\"\n");
    ASSERT_EQ(::chmod(Native("secret.txt").c_str(), 0), 0);
    const passwd* nobody = ::getuid() == 0 ? ::getpwnam("nobody") : nullptr;
    if (::getuid() == 0 && nobody == nullptr) GTEST_SKIP() << "running as root and there is no user nobody";
    if (nobody != nullptr) std::filesystem::permissions(m_dir, std::filesystem::perms::all);

    testsupport::ChildResult child = testsupport::RunInChild(
        [&](std::string&) {
            if (nobody != nullptr &&
                (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0))
                return 2;
            if (::access(Native("secret.txt").c_str(), R_OK) == 0) return 3;
            return LoadOddThenGood("secret.txt") ? 0 : 1;
        },
        std::chrono::seconds(20));
    EXPECT_TRUE(child.finished);
    EXPECT_EQ(child.exitCode, 0) << "2: could not become nobody, 3: the file stayed readable, 1: wrong table";
}

// 200 MB: one key and a text of about 100 million units.
TEST_F(MessageFileFaultsTest, LineOfTwoHundredMegabytes) {
    constexpr std::size_t kFileBytes = 200u << 20;
    const std::u16string head = u"BIG = \"";
    const std::size_t textUnits = (kFileBytes - 2) / 2 - head.size() - 1;
    {
        std::ofstream out(Native("big.txt"), std::ios::binary);
        std::string bytes = "\xFF\xFE";
        for (char16_t c : head) bytes += {static_cast<char>(c), '\0'};
        out << bytes;
        std::string chunk(1 << 20, '\0');
        for (std::size_t i = 0; i < chunk.size(); i += 2) chunk[i] = 'a';
        for (std::size_t left = textUnits; left > 0;) {
            std::size_t units = std::min(left, chunk.size() / 2);
            out.write(chunk.data(), static_cast<std::streamsize>(units * 2));
            left -= units;
        }
        out.write("\"\0", 2);
        ASSERT_TRUE(out.good());
    }
    ASSERT_EQ(std::filesystem::file_size(m_dir / "big.txt"), kFileBytes);
    static std::size_t expectedUnits;
    expectedUnits = textUnits;
    long growthKb = LoadedInChildKb("big.txt", [](CQelMSGParser& parser) {
        CString text = parser.GetValue(u"BIG");
        return static_cast<std::size_t>(text.GetLength()) == expectedUnits && text[0] == u'a' &&
               text[text.GetLength() - 1] == u'a';
    });
    EXPECT_GT(growthKb, 0);
    EXPECT_LT(growthKb, kMemoryFactor * static_cast<long>(kFileBytes >> 10)) << growthKb << " kB";
}

TEST_F(MessageFileFaultsTest, TwoMillionBlankAndCommentLines) {
    constexpr int kLines = 2'000'000;
    const std::u16string_view kFiller[] = {u"", u"   ", u"; comment", u"// comment = \"x\"", u"\t;", u"\r"};
    std::u16string text;
    for (int i = 0; i < kLines; ++i) {
        text += kFiller[i % 6];
        text += u'\n';
    }
    text += u"END = \"yes\"";
    WriteUtf16("comments.txt", text);
    long growthKb = LoadedInChildKb("comments.txt", [](CQelMSGParser& parser) {
        CStringArray keys;
        parser.GetKeys(keys);
        return keys.GetSize() == 1 && parser.GetValue(u"END") == u"yes";
    });
    auto fileKb = static_cast<long>(std::filesystem::file_size(m_dir / "comments.txt") >> 10);
    EXPECT_LT(growthKb, kMemoryFactor * fileKb) << growthKb << " kB for a file of " << fileKb << " kB";
}

// 65,536 keys crafted so that the hash the table once used gave them all
// one value under every seed: that load took 35 s, where random keys of
// the same shape take a fraction of a second (bench/ compares the two).
// The bound fails only on time that grows with the square of the key count.
TEST_F(MessageFileFaultsTest, KeysCraftedToCollideLoadInLinearTime) {
    const std::vector<std::u16string> keys = hostile::TopBitFlipKeys(16);
    WriteUtf16("colliding.txt", hostile::EntryLines(keys));
    CString path = Path("colliding.txt");
    testsupport::ChildResult child = testsupport::RunInChild(
        [&](std::string&) {
            CQelMSGParser parser;
            parser.AddPath(path);
            parser.Load();
            CStringArray loaded;
            parser.GetKeys(loaded);
            bool all = loaded.GetSize() == static_cast<int>(keys.size());
            for (std::size_t i = 0; i < keys.size(); i += 997) all = all && parser.GetValue(CString(keys[i])) == u"t";
            return all ? 0 : 1;
        },
        std::chrono::seconds(20));
    EXPECT_TRUE(child.finished) << "the load took more than 20 s";
    EXPECT_EQ(child.exitCode, 0) << "a key is missing or has the wrong text";
}

// One text of 30,000 units named by 30,000 reference lines: each reference
// shares it, so the table stays near the file's size (copies took 2.5 GB).
TEST_F(MessageFileFaultsTest, ReferencesShareTheirText) {
    WriteUtf16("amplified.txt", hostile::AmplificationLines(30000, 30000));
    long growthKb = LoadedInChildKb("amplified.txt", [](CQelMSGParser& parser) {
        CString last = parser.GetValue(u"R29999");
        return last.GetLength() == 30000 && last == parser.GetValue(u"BIG") && parser.GetValue(u"R0") == last;
    });
    auto fileKb = static_cast<long>(std::filesystem::file_size(m_dir / "amplified.txt") >> 10);
    EXPECT_LT(growthKb, 10 * fileKb) << growthKb << " kB for a file of " << fileKb << " kB";
}
