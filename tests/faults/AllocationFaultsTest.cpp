// Load run once for every allocation it makes, with that allocation failing
// in turn: Load still returns true and throws nothing, every entry the
// table holds afterwards reads as a Load without faults reads it (the
// sanitized build catches any that views freed memory), and a Load that
// follows completes the table. The library allocates through operator new
// alone, which this program replaces; a replacement in a program reaches
// a shared library's allocations on ELF systems only.
#include "TestSupport.h"

#include "CQelMSGParser.h"

#include <cstdlib>
#include <map>
#include <new>
#include <string>

namespace {

// Counting only while armed, so that the test's own allocations are left alone.
struct AllocationFaults {
    bool armed = false;
    std::size_t made = 0;
    std::size_t failAt = 0;
};
AllocationFaults g_faults;

bool failsNow() noexcept {
    if (!g_faults.armed) return false;
    return g_faults.made++ == g_faults.failAt;
}

void* allocate(std::size_t bytes, std::size_t alignment) noexcept {
    if (failsNow()) return nullptr;
    if (bytes == 0) bytes = 1;
    if (alignment <= alignof(std::max_align_t)) return std::malloc(bytes);
    return std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
}

void* allocateOrThrow(std::size_t bytes, std::size_t alignment) {
    void* block = allocate(bytes, alignment);
    if (!block) throw std::bad_alloc();
    return block;
}

}  // namespace

void* operator new(std::size_t bytes) { return allocateOrThrow(bytes, 0); }
void* operator new[](std::size_t bytes) { return allocateOrThrow(bytes, 0); }
void* operator new(std::size_t bytes, std::align_val_t a) {
    return allocateOrThrow(bytes, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t bytes, std::align_val_t a) {
    return allocateOrThrow(bytes, static_cast<std::size_t>(a));
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return allocate(bytes, 0); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return allocate(bytes, 0); }
void* operator new(std::size_t bytes, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(bytes, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t bytes, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(bytes, static_cast<std::size_t>(a));
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }

namespace {

using Table = std::map<std::u16string, std::u16string>;

// Every key and its text, each read through the table.
Table ReadTable(CQelMSGParser& parser) {
    CStringArray keys;
    parser.GetKeys(keys);
    Table table;
    for (int i = 0; i < keys.GetSize(); ++i) {
        table.emplace(std::u16string(keys[i].View()), std::u16string(parser.GetValue(keys[i]).View()));
    }
    return table;
}

// A listener that reads every unit it is shown, allocating nothing, so that
// the sanitized build sees a view into freed memory.
class Reading : public CQelMSGLoadListener {
public:
    void OnLine(const CQelMSGLineFacts& line) override { Read(line.units); }
    void OnEntry(const CQelMSGLineFacts&, const CQelMSGEntryFacts& entry) override {
        Read(entry.key);
        Read(entry.text);
        Read(entry.storedKey);
    }

private:
    void Read(std::u16string_view units) {
        for (char16_t unit : units) m_sum += unit;
    }
    std::size_t m_sum = 0;
};

class AllocationFaultsTest : public testsupport::TempDirTest {
protected:
    void SetUp() override {
        testsupport::TempDirTest::SetUp();
        WriteUtf16("first.txt", u"FIRST = \"one\"\nSHARED = \"same\"\n");
        // Entries, escapes undone in place and in the arena (a key after
        // "/**/" shares its units), references resolved and unresolved, keys
        // already there. A key the first file holds too has its text, so
        // that the table is the same whichever file a fault cut short.
        std::u16string text = u"SHARED = \"same\"\nESC = \"a\\\\b\\n\"\"q\"\"\"\n\"x/**/K = \"k\\t\"\n";
        for (int i = 0; i < 300; ++i) {
            std::string digits = std::to_string(i);
            std::u16string n(digits.begin(), digits.end());
            text.append(u"E").append(n).append(u" = \"text ").append(n).append(u"\"\n");
            text.append(u"RE").append(n).append(u" = E").append(n).append(u"\n");
        }
        text += u"NOWHERE = MISSING\nE7 = \"later\"\n";
        WriteUtf16("second.txt", text);
    }

    bool Load(CQelMSGParser& parser, bool listened) {
        Reading reading;
        return listened ? parser.Load(reading) : parser.Load();
    }

    // Both files registered; after a switch, once loaded and cleared
    // first, so that the Load reads into what Clear left.
    void Register(CQelMSGParser& parser, bool switched) {
        parser.AddPath(Path("first.txt"));
        parser.AddPath(Path("second.txt"));
        if (!switched) return;
        ASSERT_TRUE(parser.Load());
        parser.Clear();
        Register(parser, false);
    }

    // Fails each allocation of a Load of both files in turn.
    void FailEachAllocation(bool listened, bool switched = false) {
        Table whole;
        std::size_t allocations = 0;
        {
            CQelMSGParser parser;
            Register(parser, switched);
            g_faults = {true, 0, SIZE_MAX};
            ASSERT_TRUE(Load(parser, listened));
            allocations = g_faults.made;
            g_faults.armed = false;
            whole = ReadTable(parser);
        }
        ASSERT_GT(whole.size(), 600u);
        ASSERT_GT(allocations, 10u);
        for (std::size_t n = 0; n < allocations; ++n) {
            SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(allocations) + " fails");
            CQelMSGParser parser;
            Register(parser, switched);
            g_faults = {true, 0, n};
            bool loaded = false;
            EXPECT_NO_THROW(loaded = Load(parser, listened));
            g_faults.armed = false;
            EXPECT_TRUE(loaded);
            // What the table holds is what a whole Load gives those keys.
            for (const auto& [key, text] : ReadTable(parser)) {
                auto found = whole.find(key);
                ASSERT_NE(found, whole.end()) << "a key no file defines";
                ASSERT_EQ(found->second, text) << "a text not as read";
            }
            // The next Load completes it, as any Load adds what is missing.
            ASSERT_TRUE(Load(parser, listened));
            ASSERT_EQ(ReadTable(parser), whole);
        }
    }
};

TEST_F(AllocationFaultsTest, EachAllocationOfLoadFailingLeavesASoundTable) { FailEachAllocation(false); }

TEST_F(AllocationFaultsTest, EachAllocationOfAListenedLoadFailingLeavesASoundTable) { FailEachAllocation(true); }

TEST_F(AllocationFaultsTest, EachAllocationOfALoadAfterClearFailingLeavesASoundTable) {
    FailEachAllocation(false, true);
    FailEachAllocation(true, true);
}

}  // namespace
