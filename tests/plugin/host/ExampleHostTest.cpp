// The example host on the sample message files: English texts, then Korean
// after its own Invoke, reached through the framework, switched the language.
#include "RunProgram.h"
#include "TestSupport.h"
#include "ThreadLocale.h"

namespace {

const std::string kEnglish =
    "English:\n"
    "  MENU_FILE_OPEN: &Open...\tCtrl+O\n"
    "  DLG_SAVE_TITLE: Save As\n"
    "  ERR_FILE_NOT_FOUND: The file \"%s\" could not be found.\nCheck the file name and try again.\n";

const std::string kSwitched = "Invoke(1, 1) through the framework: 1\n";

std::string Host(const char* locale) {
    testsupport::ProgramRun run = testsupport::RunProgram(
        {"env", std::string("LC_ALL=") + locale, EXAMPLE_HOST, ILANGUAGE_SOURCE_DIR "/examples/lang"});
    EXPECT_EQ(run.status, 0) << locale;
    return run.out;
}

TEST(ExampleHostTest, ShowsEnglishThenKoreanInUtf8) {
    EXPECT_EQ(Host("C.UTF-8"),
              kEnglish + "  NO_SUCH_KEY: NO_SUCH_KEY : 미등록 문자열\n" + kSwitched +
                  "Korean:\n"
                  "  MENU_FILE_OPEN: 열기(&O)...\tCtrl+O\n"
                  "  DLG_SAVE_TITLE: 다른 이름으로 저장\n"
                  "  ERR_FILE_NOT_FOUND: \"%s\" 파일을 찾을 수 없습니다.\n파일 이름을 확인하고 다시 시도하십시오.\n"
                  "  NO_SUCH_KEY: NO_SUCH_KEY : 미등록 문자열\n");
}

// The host prints in its locale's code page: EUC-KR bytes here.
TEST(ExampleHostTest, PrintsKoreanInTheCodePageOfItsLocale) {
    const std::string unregistered = "NO_SUCH_KEY : \xB9\xCC\xB5\xEE\xB7\xCF \xB9\xAE\xC0\xDA\xBF\xAD";
    std::string output = Host("ko_KR.EUC-KR");
    EXPECT_EQ(output.substr(0, kEnglish.size()), kEnglish);
    EXPECT_NE(output.find("  NO_SUCH_KEY: " + unregistered + "\n" + kSwitched +
                          "Korean:\n"
                          "  MENU_FILE_OPEN: \xBF\xAD\xB1\xE2(&O)...\tCtrl+O\n"),
              std::string::npos)
        << output;
}

// Under a locale whose codeset has no converter every conversion gives null;
// the host shows that instead of reading through a null pointer.
class ExampleHostLocaleTest : public testsupport::TempDirTest {};

TEST_F(ExampleHostLocaleTest, ShowsTextsItCannotConvertAsSuch) {
    testsupport::ThreadLocale unknown = testsupport::LocaleWithUnknownCodeset(m_dir);
    ASSERT_LOCALE(unknown);
    testsupport::ProgramRun run = testsupport::RunProgram(
        {"env", "LOCPATH=" + m_dir.string(), "LC_ALL=qel_XX", EXAMPLE_HOST, ILANGUAGE_SOURCE_DIR "/examples/lang"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("English:\n  (not convertible): (not convertible)\n"), std::string::npos) << run.out;
}

}  // namespace

TEST(ExampleHostHelpTest, HelpIsUsageAndNothingElse) {
    for (const char* help : {"--help", "-h"}) {
        testsupport::ProgramRun run = testsupport::RunProgram({EXAMPLE_HOST, help});
        EXPECT_EQ(run.status, 0) << help;
        EXPECT_EQ(run.out.rfind("usage: ilanguage_host LANG_FOLDER\n", 0), 0u) << run.out;
        EXPECT_EQ(run.err, "");
    }
    testsupport::ProgramRun unknown = testsupport::RunProgram({EXAMPLE_HOST, "--nosuch"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out, "");
}
