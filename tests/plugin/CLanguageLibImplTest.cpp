// The language library object as the framework reaches it: every Invoke goes
// to the registered message-info object, arguments and result unchanged.
#include "TestSupport.h"

#include "CQelMSGInfo.h"
#include "ILanguageLib.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Records every call and answers with the result it was given.
class CRecordingInfo : public CQelMSGInfo {
public:
    ~CRecordingInfo() override = default;

    bool Load() override { return true; }
    std::int32_t Invoke(std::int32_t nParam1, std::int32_t nParam2) override {
        calls.emplace_back(nParam1, nParam2);
        return result;
    }
    CString GetText(const CString& key) override { return key; }
    void Reset() override {}

    std::vector<std::pair<std::int32_t, std::int32_t>> calls;
    std::int32_t result = 0;
};

// Throws instead of returning null, so a missing object ends the calling test with a message
// rather than with a call through a null pointer.
qel::link::ILanguageLib& LanguageLib() {
    qel::link::ILanguageLib* lib = qel::link::GetLanguageLib();
    if (lib == nullptr) throw std::runtime_error("the framework knows no language library object");
    return *lib;
}

TEST(CLanguageLibImplTest, TheFrameworkKnowsTheObjectFromLoad) { EXPECT_NE(qel::link::GetLanguageLib(), nullptr); }

struct ForwardCase {
    std::int32_t param1;
    std::int32_t param2;
    std::int32_t result;
};

// The two values differ in most rows, so swapped arguments show: for {7, 3} the first recorded
// value would be 3. The extremes of the 32-bit range reveal a narrowing or a sign change on the
// way in or back.
TEST(CLanguageLibImplTest, InvokeForwardsBothValuesAndTheResultBitForBit) {
    const ForwardCase cases[] = {
        {INT32_MIN, INT32_MAX, -1},
        {INT32_MAX, INT32_MIN, 0},
        {-1, 0, INT32_MIN},
        {0, -1, INT32_MAX},
        {-1, -1, -1},
        {0, 0, 0},
        {INT32_MIN, INT32_MIN, 1},
        {7, 3, INT32_MIN + 1},
    };
    CRecordingInfo info;
    // Construction alone registers info, provided no earlier object still holds the place;
    // otherwise the calls below would go elsewhere.
    ASSERT_EQ(CQelMSGInfo::Instance(), &info);
    for (const ForwardCase& c : cases) {
        // Emptied for each case, so that the count of one below covers this call alone.
        info.calls.clear();
        info.result = c.result;
        std::int32_t got = LanguageLib().Invoke(c.param1, c.param2);
        EXPECT_EQ(got, c.result) << c.param1 << ", " << c.param2;
        // Fatal on purpose: calls[0] must not be read when nothing was recorded.
        ASSERT_EQ(info.calls.size(), 1u) << c.param1 << ", " << c.param2;
        EXPECT_EQ(info.calls[0].first, c.param1) << "first value";
        EXPECT_EQ(info.calls[0].second, c.param2) << "second value";
    }
}

TEST(CLanguageLibImplTest, InvokeReachesTheRegisteredObjectOnly) {
    // Held in an optional so that the registered object can be destroyed in mid-test while the
    // second one lives on.
    std::optional<CRecordingInfo> first(std::in_place);
    CRecordingInfo second;
    first->result = 11;
    second.result = 22;
    EXPECT_EQ(LanguageLib().Invoke(1, 2), 11);
    EXPECT_TRUE(second.calls.empty());
    first.reset();
    // Nothing is registered now, although an object lives: 0, and nobody is called.
    EXPECT_EQ(LanguageLib().Invoke(1, 2), 0);
    EXPECT_TRUE(second.calls.empty());
}

// The arguments are nonzero, so the 0 cannot be one of them handed back.
TEST(CLanguageLibImplTest, WithNothingRegisteredInvokeGivesZero) {
    ASSERT_EQ(CQelMSGInfo::Instance(), nullptr);
    EXPECT_EQ(LanguageLib().Invoke(INT32_MIN, INT32_MAX), 0);
    EXPECT_EQ(LanguageLib().Invoke(-1, -1), 0);
}

}  // namespace
