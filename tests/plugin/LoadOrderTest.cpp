// Load and unload of the real libILanguage.so, watched through the framework
// stand-in by a helper program that does not link the library.
#include "RunProgram.h"
#include "TestSupport.h"

namespace {

class LoadOrderTest : public testsupport::TempDirTest {};

// The language object is made known while the message table already exists
// (empty, and it takes a file), the table is not built again after that,
// and the object is forgotten while the table still holds what it loaded.
TEST_F(LoadOrderTest, TheTableOutlivesTheLanguageObjectBothWays) {
    WriteUtf16("en.txt", u"TITLE=\"Title\"\n");
    testsupport::ProgramRun run = testsupport::RunProgram({LOAD_ORDER_HELPER, ILANGUAGE_LIBRARY, Native("en.txt")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "made known: table empty\n"
              "made known: table filled after loading\n"
              "loaded: framework knows it, table filled\n"
              "forgotten: same object, table filled\n"
              "unloaded: library gone, framework knows none\n");
}

}  // namespace
