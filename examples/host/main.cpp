// ilanguage_host LANG_FOLDER: a small host of the library. It shows texts of
// the English message files, then has the framework switch it to Korean:
// the framework's Invoke goes to the language library object, which hands
// it to this host's registered message-info object.
#include "CQelMSGFunction.h"
#include "CQelMSGInfo.h"
#include "ILanguageLib.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// What the host's Invoke understands: nParam1 a command, nParam2 its argument.
constexpr std::int32_t kSwitchLanguage = 1;
constexpr std::int32_t kEnglish = 0;
constexpr std::int32_t kKorean = 1;

// u"..." texts on both systems: AsWide makes them the WCHAR texts the
// interface takes (on Windows, WCHAR is wchar_t).
const char16_t* const kShownKeys[] = {u"MENU_FILE_OPEN", u"DLG_SAVE_TITLE", u"ERR_FILE_NOT_FOUND", u"NO_SUCH_KEY"};

// The host's message-info object: its texts are the message file of each
// language, m_nValue1 the language now loaded.
class CHostMessageInfo final : public CQelMSGInfo {
public:
    explicit CHostMessageInfo(const std::string& folder) {
        m_vecString = {CString::FromUtf8(folder + "/en.txt"), CString::FromUtf8(folder + "/ko.txt")};
        m_nValue1 = kEnglish;
    }
    ~CHostMessageInfo() override = default;

    // Loads the files of the current language.
    bool Load() override {
        CQelMSGFunction::AddFile(m_vecString[static_cast<std::size_t>(m_nValue1)]);
        CQelMSGFunction::LoadFile();
        return !CQelMSGFunction::IsEmptyMap();
    }
    // kSwitchLanguage with a language: 1 when its texts are loaded, else 0.
    std::int32_t Invoke(std::int32_t nParam1, std::int32_t nParam2) override {
        if (nParam1 != kSwitchLanguage || (nParam2 != kEnglish && nParam2 != kKorean)) return 0;
        Reset();
        m_nValue1 = nParam2;
        return Load() ? 1 : 0;
    }
    CString GetText(const CString& key) override { return CQelMSGFunction::GetValue(key); }
    void Reset() override { CQelMSGFunction::Reset(); }
};

// The text in the code page of the user's locale; a locale whose codeset has
// no converter gives null, which is shown rather than dereferenced.
std::string Narrow(const WCHAR* text) {
    const char* narrow = CQelMSGFunction::ConvertW2A(text);
    return narrow != nullptr ? narrow : "(not convertible)";
}

// Prints in the code page of the user's locale, as a host on the console would.
void Show(CHostMessageInfo& info, const char* heading) {
    std::printf("%s\n", heading);
    for (const char16_t* units : kShownKeys) {
        const WCHAR* key = AsWide(units);
        // The next conversion reuses the buffer, so the key is copied first.
        std::string narrowKey = Narrow(key);
        std::printf("  %s: %s\n", narrowKey.c_str(), Narrow(info.GetText(CString(key))).c_str());
    }
}

}  // namespace

constexpr const char* kUsage =
    "usage: ilanguage_host LANG_FOLDER\n"
    "\n"
    "Shows texts of LANG_FOLDER/en.txt, then has the framework switch the host to LANG_FOLDER/ko.txt.\n"
    "\n"
    "exit status: 0 on success, 1 when the texts cannot be loaded or switched, 2 for bad usage\n";

int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::fputs(kUsage, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "ilanguage_host: expects LANG_FOLDER (see ilanguage_host --help)\n");
        return 2;
    }
    std::setlocale(LC_ALL, "");
    CHostMessageInfo info(argv[1]);
    if (CQelMSGInfo::Instance() != &info) {
        std::fprintf(stderr, "ilanguage_host: another message-info object is registered\n");
        return 1;
    }
    if (!info.Load()) {
        std::fprintf(stderr, "ilanguage_host: no English texts in %s\n", argv[1]);
        return 1;
    }
    Show(info, "English:");

    qel::link::ILanguageLib* languageLib = qel::link::GetLanguageLib();
    if (languageLib == nullptr) {
        std::fprintf(stderr, "ilanguage_host: the framework knows no language library\n");
        return 1;
    }
    std::int32_t switched = languageLib->Invoke(kSwitchLanguage, kKorean);
    std::printf("Invoke(%d, %d) through the framework: %d\n", kSwitchLanguage, kKorean, switched);
    if (switched != 1) return 1;
    Show(info, "Korean:");
    return 0;
}
