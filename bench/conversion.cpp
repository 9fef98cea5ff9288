// ConvertW2A and ConvertA2W on user-interface texts in the thread's code page
// (UTF-8 and EUC-KR), beside iconv with one descriptor kept open, the floor
// for a conversion that opens its converter on every call.
#include "CQelMSGFunction.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <string>
#include <vector>

namespace {

// Times the two conversions of CQelMSGFunction on short interface texts, and a bare iconv call on
// the Korean ones for comparison. Each benchmark first puts its thread under a ThreadLocale,
// because that locale's character set decides the narrow encoding, and gives up with an error when
// the locale is not installed. For ConvertA2W the input is made from the same UTF-16 texts by
// Narrow, under the same locale and before timing starts.
const std::vector<std::u16string>& EnglishTexts() {
    static const std::vector<std::u16string> texts = {
        u"Open",          u"Save As...",        u"The file could not be found.",
        u"Print Preview", u"Close all windows", u"Do you want to save the changes to this document?",
        u"Undo",          u"Find and Replace",  u"Options",
        u"Exit"};
    return texts;
}

const std::vector<std::u16string>& KoreanTexts() {
    static const std::vector<std::u16string> texts = {
        u"열기",           u"다른 이름으로 저장...", u"파일을 찾을 수 없습니다.",
        u"인쇄 미리 보기", u"모든 창 닫기",          u"이 문서의 변경 내용을 저장하시겠습니까?",
        u"실행 취소",      u"찾기 및 바꾸기",        u"옵션",
        u"끝내기"};
    return texts;
}

// The thread runs under locale for the benchmark's length.
class ThreadLocale {
public:
    // newlocale returns null for a locale the system lacks. The thread's locale is then left
    // alone, and ok() tells the caller to stop.
    explicit ThreadLocale(const char* name) : m_locale(newlocale(LC_ALL_MASK, name, nullptr)) {
        if (m_locale != nullptr) m_previous = uselocale(m_locale);
    }
    ~ThreadLocale() {
        if (m_locale == nullptr) return;
        // The thread must go back to its previous locale before m_locale is freed, since a locale
        // still in use may not be freed.
        uselocale(m_previous);
        freelocale(m_locale);
    }
    bool ok() const { return m_locale != nullptr; }

private:
    locale_t m_locale;
    locale_t m_previous = nullptr;
};

// Converts under whatever locale the thread has at the time, so the caller's ThreadLocale must
// already be in place for the bytes to match the encoding being timed.
std::vector<std::string> Narrow(const std::vector<std::u16string>& texts) {
    std::vector<std::string> out;
    for (const std::u16string& text : texts) out.emplace_back(CQelMSGFunction::ConvertW2A(text.c_str()));
    return out;
}

void ConvertW2A(benchmark::State& state, const char* locale, const std::vector<std::u16string>& texts) {
    ThreadLocale scope(locale);
    if (!scope.ok()) return state.SkipWithError("locale missing: run scripts/install-deps");
    for (auto _ : state) {
        for (const std::u16string& text : texts) benchmark::DoNotOptimize(CQelMSGFunction::ConvertW2A(text.c_str()));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}

void ConvertA2W(benchmark::State& state, const char* locale, const std::vector<std::u16string>& texts) {
    ThreadLocale scope(locale);
    if (!scope.ok()) return state.SkipWithError("locale missing: run scripts/install-deps");
    std::vector<std::string> narrow = Narrow(texts);
    for (auto _ : state) {
        for (const std::string& text : narrow) benchmark::DoNotOptimize(CQelMSGFunction::ConvertA2W(text.c_str()));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * narrow.size()));
}

// The same texts through one iconv descriptor opened once.
void IconvKeptOpen(benchmark::State& state, const char* locale, const std::vector<std::u16string>& texts) {
    ThreadLocale scope(locale);
    if (!scope.ok()) return state.SkipWithError("locale missing: run scripts/install-deps");
    // nl_langinfo answers for the locale that scope has just set, so this line has to follow it.
    // Naming the byte order means that iconv expects no byte order mark in the input.
    iconv_t cd = iconv_open(nl_langinfo(CODESET), "UTF-16LE");
    char out[512];
    for (auto _ : state) {
        for (const std::u16string& text : texts) {
            // iconv moves the pointers and lowers the counts it is given, so all four are set
            // afresh for each text. Its parameter is a pointer to non-const char, hence the casts,
            // though the input is only read.
            char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.c_str()));
            // The + 1 includes the terminating zero, and a unit takes 2 bytes: the two units of
            // u"옵션" make (2 + 1) * 2 = 6 bytes.
            std::size_t inLeft = (text.size() + 1) * 2;
            char* to = out;
            std::size_t toLeft = sizeof out;
            iconv(cd, &in, &inLeft, &to, &toLeft);
            benchmark::DoNotOptimize(out);
        }
    }
    iconv_close(cd);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}

BENCHMARK_CAPTURE(ConvertW2A, english_utf8, "C.UTF-8", EnglishTexts());
BENCHMARK_CAPTURE(ConvertW2A, korean_utf8, "C.UTF-8", KoreanTexts());
BENCHMARK_CAPTURE(ConvertW2A, korean_euckr, "ko_KR.EUC-KR", KoreanTexts());
BENCHMARK_CAPTURE(ConvertA2W, english_utf8, "C.UTF-8", EnglishTexts());
BENCHMARK_CAPTURE(ConvertA2W, korean_utf8, "C.UTF-8", KoreanTexts());
BENCHMARK_CAPTURE(ConvertA2W, korean_euckr, "ko_KR.EUC-KR", KoreanTexts());
BENCHMARK_CAPTURE(IconvKeptOpen, korean_utf8, "C.UTF-8", KoreanTexts());
BENCHMARK_CAPTURE(IconvKeptOpen, korean_euckr, "ko_KR.EUC-KR", KoreanTexts());

}  // namespace

BENCHMARK_MAIN();
