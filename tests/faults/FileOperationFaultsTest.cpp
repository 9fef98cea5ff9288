// Each file operation both systems have, run once for every call it makes
// through the backend's table with that call failing in turn with each error
// that matters (FaultLoop.h), and its promise checked every time: the result
// it gives, nothing lost (the source as it was, the destination as before or
// absent, no temporary file left), no descriptor or handle left open.
#include "FaultLoop.h"
#include "TestSupport.h"

#include "CQelMSGFileCtrl.h"
#include "CQelMSGParser.h"
#include "LastError.h"
#include "message/MessageTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using faults::Fault;
using faults::ForEachFault;
using faults::NamesIn;
namespace fs = std::filesystem;

std::string RandomBytes(std::size_t size) {
    std::string bytes(size, '\0');
    unsigned state = 12345;
    for (char& c : bytes) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
    return bytes;
}

class FileOperationFaultsTest : public faults::FaultsTest {};

// What a call gave, and the last error it left.
struct Done {
    bool done;
    DWORD error;
};

TEST_F(FileOperationFaultsTest, CopyFileW) {
    const std::string dense = RandomBytes(300 * 1024);
    WriteBytes("dense", dense);
    {
        // 1 MiB with data at both ends and a hole between them.
        std::ofstream sparse(Native("sparse"), std::ios::binary);
        sparse << "start";
        sparse.seekp(1 << 20);
        sparse << "end";
    }
    const std::string sparse = ReadBytes("sparse");
    const std::string old = "the old destination";
    struct Case {
        const char* source;
        const std::string& bytes;
        bool replacing;
    } cases[] = {{"dense", dense, false}, {"dense", dense, true}, {"sparse", sparse, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + (c.replacing ? " onto an old file" : " to a new file"));
        CString source = Path(c.source);
        CString destination = Path("out/copy");
        ForEachFault<Done>(
            [&] {
                ResetFolder("out");
                if (c.replacing) WriteBytes("out/copy", old);
            },
            [&] {
                SetLastError(0);
                bool copied = CQelMSGFileCtrl::CopyFileW(source, destination);
                return Done{copied, GetLastError()};
            },
            [&](const Done& outcome, const Fault& fault) {
                EXPECT_EQ(ReadBytes(c.source), c.bytes) << "the source changed";
                EXPECT_EQ(NamesIn(m_dir / "out"),
                          (c.replacing || outcome.done ? std::set<std::string>{"copy"} : std::set<std::string>{}));
                if (outcome.done) {
                    EXPECT_EQ(ReadBytes("out/copy"), c.bytes) << "a copy reported done is not the source";
                } else {
                    EXPECT_NE(outcome.error, 0u) << "a failure without a reason";
                    if (c.replacing) {
                        EXPECT_EQ(ReadBytes("out/copy"), old) << "the old destination was lost";
                    }
                }
                if (fault.IsRetried()) {
                    EXPECT_TRUE(outcome.done);
                }
            });
    }
}

// What a load left in the table, key by key: its text, or absent.
struct LoadOutcome {
    bool loaded;
    std::vector<bool> present[2];
    bool wrongText;
};

TEST_F(FileOperationFaultsTest, Load) {
    // The first file spans several reads of the reader's block.
    std::vector<std::pair<std::u16string, std::u16string>> entries[2];
    for (int i = 0; i < 8000; ++i) {
        std::u16string n(CString::FromUtf8(std::to_string(i)).View());
        entries[0].push_back({u"A" + n, u"first file's text " + n});
    }
    for (int i = 0; i < 20; ++i) {
        std::u16string n(CString::FromUtf8(std::to_string(i)).View());
        entries[1].push_back({u"B" + n, u"second file's text " + n});
    }
    const char* names[2] = {"a.txt", "b.txt"};
    for (int f = 0; f < 2; ++f) {
        std::u16string text;
        for (const auto& [key, value] : entries[f]) text += key + u"=\"" + value + u"\"\r\n";
        WriteUtf16(names[f], text);
    }
    ForEachFault<LoadOutcome>([] {},
                              [&] {
                                  CQelMSGParser parser;
                                  parser.AddPath(Path(names[0]));
                                  parser.AddPath(Path(names[1]));
                                  LoadOutcome outcome{parser.Load(), {}, false};
                                  for (int f = 0; f < 2; ++f) {
                                      for (const auto& [key, value] : entries[f]) {
                                          CString got = parser.GetValue(CString(key));
                                          outcome.present[f].push_back(got.View() == value);
                                          if (got.View() != value && got.View() != messagetest::Marked(key))
                                              outcome.wrongText = true;
                                      }
                                  }
                                  return outcome;
                              },
                              [&](const LoadOutcome& outcome, const Fault& fault) {
                                  EXPECT_TRUE(outcome.loaded);
                                  EXPECT_FALSE(outcome.wrongText) << "a key came back with another text";
                                  bool whole[2];
                                  for (int f = 0; f < 2; ++f) {
                                      const std::vector<bool>& present = outcome.present[f];
                                      // A file's reading ends at the failure: what came before it stays.
                                      auto firstMissing = std::find(present.begin(), present.end(), false);
                                      EXPECT_EQ(std::find(firstMissing, present.end(), true), present.end())
                                          << names[f] << ": the entries kept are not the file's first ones";
                                      whole[f] = firstMissing == present.end();
                                  }
                                  EXPECT_TRUE(whole[0] || whole[1]) << "one failed call cost both files";
                                  if (fault.IsRetried()) {
                                      EXPECT_TRUE(whole[0] && whole[1]);
                                  }
                              });
}

// The stream under a failing call gives the file's first lines, each whole
// (a line a read error cut short is not given), and then no more.
TEST_F(FileOperationFaultsTest, StreamGivesWholeLinesUntilTheFailure) {
    std::vector<std::u16string> lines;
    std::u16string text;
    for (int i = 0; i < 30000; ++i) {
        lines.push_back(u"line " + std::u16string(CString::FromUtf8(std::to_string(i)).View()));
        text += lines.back() + u"\n";
    }
    WriteUtf16("lines.txt", text);
    ForEachFault<std::vector<std::u16string>>([] {},
                                              [&] {
                                                  std::vector<std::u16string> read;
                                                  CQelMSGTextStream stream;
                                                  if (!stream.Open(Path("lines.txt"))) return read;
                                                  for (std::u16string_view line; stream.ReadLine(line);)
                                                      read.emplace_back(line);
                                                  return read;
                                              },
                                              [&](const std::vector<std::u16string>& read, const Fault& fault) {
                                                  ASSERT_LE(read.size(), lines.size());
                                                  EXPECT_TRUE(std::equal(read.begin(), read.end(), lines.begin()))
                                                      << "a line given is not the file's";
                                                  if (fault.IsRetried()) {
                                                      EXPECT_EQ(read.size(), lines.size());
                                                  }
                                              });
}

TEST_F(FileOperationFaultsTest, MakeDirectory) {
    for (bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "an existing folder" : "a new folder");
        CString folder = Path("parent/made\\");
        ForEachFault<Done>(
            [&] {
                ResetFolder("parent");
                if (exists) fs::create_directory(m_dir / "parent/made");
            },
            [&] {
                SetLastError(0);
                bool made = CQelMSGFileCtrl::MakeDirectory(folder);
                return Done{made, GetLastError()};
            },
            [&](const Done& outcome, const Fault& fault) {
                bool made = outcome.done;
                EXPECT_EQ(made, fs::is_directory(m_dir / "parent/made")) << "the result is not what is there";
                if (!made) {
                    EXPECT_NE(outcome.error, 0u) << "a failure without a reason";
                }
                EXPECT_EQ(NamesIn(m_dir / "parent"),
                          (made || exists ? std::set<std::string>{"made"} : std::set<std::string>{}));
                if (exists || fault.IsRetried()) {
                    EXPECT_TRUE(fs::is_directory(m_dir / "parent/made"));
                }
            });
    }
}

TEST_F(FileOperationFaultsTest, FindFolder) {
    for (const char* name : {"tree/one", "tree/two", "tree/three"}) fs::create_directories(m_dir / name);
    WriteBytes("tree/file.txt", "x");
    WriteBytes("tree/other.dat", "y");
    CString folder = Path("tree");
    auto run = [&] {
        CStringArray names;
        names.Add(u"kept");
        int count = CQelMSGFileCtrl::FindFolder(folder, names);
        std::vector<std::u16string> found;
        for (int i = 0; i < names.GetSize(); ++i) found.emplace_back(names[i].View());
        return std::pair{count, found};
    };
    // In the finder's order, which sorts without regard to case.
    const std::vector<std::u16string> all = {u"kept", u"one", u"three", u"two"};
    ASSERT_EQ(run().second, all);
    ForEachFault<std::pair<int, std::vector<std::u16string>>>(
        [] {}, run,
        [&](const std::pair<int, std::vector<std::u16string>>& outcome, const Fault& fault) {
            const auto& [count, found] = outcome;
            ASSERT_FALSE(found.empty());
            EXPECT_EQ(found.front(), u"kept") << "names held before were touched";
            EXPECT_EQ(count, static_cast<int>(found.size()));
            // A folder whose entry could not be examined is left out; nothing
            // else comes in, and the order stays.
            EXPECT_TRUE(std::includes(all.begin(), all.end(), found.begin(), found.end())) << found.size() << " names";
            if (fault.IsRetried()) {
                EXPECT_EQ(found, all);
            }
        });
}

}  // namespace
