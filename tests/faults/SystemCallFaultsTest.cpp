// The POSIX backend's own operations under the fault loop (FaultLoop.h):
// a file that grows or is opened once, the duplicated-string report, the
// shortcut writers. The operations both systems have are in
// FileOperationFaultsTest. Memory leaks are the sanitized build's to catch.
#include "ParserAccess.h"
#include "ScopedEnv.h"
#include "FaultLoop.h"
#include "TestSupport.h"
#include "ThreadLocale.h"

#include "CQelMSGFileCtrl.h"
#include "CQelMSGParser.h"
#include "CodePage.h"
#include "message/MessageTestSupport.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using faults::Fault;
using faults::ForEachFault;
using faults::NamesIn;
using testsupport::ScopedEnv;
namespace fs = std::filesystem;

class SystemCallFaultsTest : public faults::FaultsTest {
protected:
    bool Exists(const std::string& name) const { return fs::exists(m_dir / name); }
};

// A file that grows after it is opened is read to its end: the reader's
// buffer, sized by the file's size at the opening, is followed by more.
TEST_F(SystemCallFaultsTest, LoadReadsAFileThatGrowsWhileItIsRead) {
    static std::string more;
    static std::string native;
    native = Native("growing.txt");
    struct Restore {
        ~Restore() { g_systemCalls.read = g_defaultSystemCalls.read; }
    } restore;
    // The first read of the text appends to the file before it reads.
    g_systemCalls.read = [](int fd, void* buffer, std::size_t size) -> ssize_t {
        if (!more.empty() && size > 4) {
            std::ofstream(native, std::ios::binary | std::ios::app) << more;
            more.clear();
        }
        return g_defaultSystemCalls.read(fd, buffer, size);
    };
    for (bool listening : {false, true}) {
        SCOPED_TRACE(listening ? "with a listener" : "without");
        WriteUtf16("growing.txt", u"FIRST = \"1\"\n");
        std::u16string lines;
        for (int i = 0; i < 40000; ++i) {
            std::u16string n(CString::FromUtf8(std::to_string(i)).View());
            lines.append(u"K").append(n).append(u" = \"text ").append(n).append(u"\"\n");
        }
        more.assign(reinterpret_cast<const char*>(lines.data()), lines.size() * sizeof(char16_t));
        CQelMSGParser parser;
        parser.AddPath(Path("growing.txt"));
        CQelMSGLoadListener nobody;
        ASSERT_TRUE(listening ? parser.Load(nobody) : parser.Load());
        EXPECT_TRUE(more.empty());
        EXPECT_TRUE(testsupport::SameText(u"1", parser.GetValue(u"FIRST")));
        for (int i = 0; i < 40000; i += 999) {
            std::u16string n(CString::FromUtf8(std::to_string(i)).View());
            ASSERT_TRUE(testsupport::SameText(std::u16string(u"text ").append(n), parser.GetValue(CString(u"K" + n))))
                << i;
        }
    }
}

// The mark and the text come from one opening of each file, so a file
// swapped between two openings cannot be half read.
TEST_F(SystemCallFaultsTest, LoadOpensEachFileOnce) {
    WriteUtf16("a.txt", u"A=\"a\"\r\n");
    WriteUtf16("b.txt", u"B=\"b\"\r\n");
    CQelMSGParser parser;
    parser.AddPath(Path("a.txt"));
    parser.AddPath(Path("b.txt"));
    CSystemCallFaults faults;
    faults.Disarm();
    ASSERT_TRUE(parser.Load());
    std::vector<std::string> opened;
    for (const char* call : faults.Calls()) {
        if (std::strcmp(call, "open") == 0 || std::strcmp(call, "stat") == 0) opened.emplace_back(call);
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"open", "open"}));
    EXPECT_TRUE(testsupport::SameText(u"b", parser.GetValue(u"B")));
}

TEST_F(SystemCallFaultsTest, WriteDuplicatedString) {
    testsupport::ThreadLocale utf8{"C.UTF-8"};
    ScopedEnv home("HOME", Native("home").c_str());
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    fs::create_directories(m_dir / "home/.config");
    fs::create_directories(m_dir / "home/Texts");
    WriteBytes("home/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Texts\"\n");
    const std::string report = "home/Texts/DupStr_QelEngine.txt";
    const std::string old = "an old report\r\n";
    CQelMSGParser parser;
    CQelMSGParserTestAccess::Add(parser, u"C:\\msg\\common.txt", u"TITLE", u"Title");
    CQelMSGParserTestAccess::Add(parser, u"C:\\msg\\long.txt", u"KEY", CString(testsupport::Repeat(u"long text ", 20)));
    CQelMSGParserTestAccess::Add(parser, u"C:\\msg\\lines.txt", u"TWO", u"first\nsecond");
    WriteBytes(report, old);
    CQelMSGParserTestAccess::Write(parser);
    const std::string whole = ReadBytes(report);
    ASSERT_NE(whole.find("long.txt, KEY, long text"), std::string::npos);
    ForEachFault<bool>([&] { WriteBytes(report, old); },
                       [&] {
                           try {
                               CQelMSGParserTestAccess::Write(parser);
                               return true;
                           } catch (...) {
                               return false;
                           }
                       },
                       [&](const bool& returned, const Fault& fault) {
                           EXPECT_TRUE(returned) << "an exception left WriteDuplicatedString";
                           EXPECT_EQ(CQelMSGParserTestAccess::List(parser).GetSize(), 3) << "the list changed";
                           std::string now = ReadBytes(report);
                           // The report as before (never opened), or what was written before
                           // a write failed: the start of the whole report.
                           EXPECT_TRUE(now == old || std::string_view(whole).starts_with(now))
                               << "the report holds " << testsupport::Hex(now);
                           if (fault.IsRetried()) {
                               EXPECT_EQ(now, whole);
                           }
                       });
}

TEST_F(SystemCallFaultsTest, CreateShortcut) {
    WriteBytes("target.txt", "the target");
    const std::string old = "an old shortcut";
    struct Case {
        const char* name;
        bool replacing;
    } cases[] = {{"out/app.lnk", false}, {"out/app.lnk", true}, {"out/site.url", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.replacing ? " over an old file" : " as a new file"));
        std::string leaf = fs::path(c.name).filename().string();
        CString target = fs::path(c.name).extension() == ".url" ? CString(u"https://example.org/") : Path("target.txt");
        CString shortcut = Path(c.name);
        auto prepare = [&] {
            ResetFolder("out");
            if (c.replacing) WriteBytes(c.name, old);
        };
        auto run = [&] {
            return CQelMSGFileCtrl::CreateShortcut(target, shortcut, u"a description", u"--flag", nullptr, 0, 0, 1);
        };
        prepare();
        ASSERT_TRUE(run());
        const std::string written = ReadBytes(c.name);
        ForEachFault<bool>(prepare, run, [&](const bool& saved, const Fault& fault) {
            EXPECT_EQ(NamesIn(m_dir / "out"),
                      (c.replacing || saved ? std::set<std::string>{leaf} : std::set<std::string>{}));
            std::string now = saved || c.replacing ? ReadBytes(c.name) : std::string();
            if (!saved && c.replacing) {
                EXPECT_EQ(now, old) << "the old shortcut was lost";
            }
            // What a shell link keeps of its target may be missing, when the
            // target could not be examined, but never its place in the file.
            bool examinedTarget = fault.Is("statx") || fault.Is("stat");
            if (saved && examinedTarget) {
                EXPECT_EQ(now.size(), written.size());
            }
            if (saved && !examinedTarget) {
                EXPECT_EQ(now, written) << "a shortcut reported saved is not whole";
            }
            if (fault.IsRetried()) {
                EXPECT_TRUE(saved);
            }
        });
    }
}

}  // namespace
