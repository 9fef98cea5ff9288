// CQelMSGInfo: which object is the registered one, through construction,
// copies, assignment and destruction.
#include "TestSupport.h"

#include "CQelMSGInfo.h"

#include <optional>
#include <vector>

namespace {

// A host's message-info class, with its texts and values in reach of the test.
class CTestInfo : public CQelMSGInfo {
public:
    // The defaulted constructors and assignment leave registration and the copying of texts and
    // values to the base class, so the tests exercise the base's own code.
    CTestInfo() = default;
    CTestInfo(const CTestInfo&) = default;
    CTestInfo& operator=(const CTestInfo&) = default;
    ~CTestInfo() override = default;

    bool Load() override { return true; }
    std::int32_t Invoke(std::int32_t nParam1, std::int32_t) override { return nParam1; }
    CString GetText(const CString& key) override { return key; }
    void Reset() override {}

    void Set(std::vector<CString> texts, std::int32_t value1, std::int32_t value2) {
        m_vecString = std::move(texts);
        m_nValue1 = value1;
        m_nValue2 = value2;
    }
    const std::vector<CString>& Texts() const { return m_vecString; }
    std::int32_t Value1() const { return m_nValue1; }
    std::int32_t Value2() const { return m_nValue2; }
};

// Stands in a suite of its own because googletest does not allow TEST and TEST_F to share a suite
// name.
TEST(CQelMSGInfoLoadTest, NothingIsRegisteredBeforeAnyObjectIsBuilt) { EXPECT_EQ(CQelMSGInfo::Instance(), nullptr); }

class CQelMSGInfoTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a leftover registration is
    // reported here and not as a confusing mismatch later. Objects local to a test are gone before
    // the next SetUp.
    void SetUp() override { ASSERT_EQ(CQelMSGInfo::Instance(), nullptr) << "a test left an object registered"; }
};

TEST_F(CQelMSGInfoTest, TheFirstObjectStaysRegisteredUntilItIsDestroyed) {
    std::optional<CTestInfo> a(std::in_place);
    EXPECT_EQ(CQelMSGInfo::Instance(), &*a);
    std::optional<CTestInfo> b(std::in_place);
    EXPECT_EQ(CQelMSGInfo::Instance(), &*a);
    // Destroying an object that is not the registered one must leave the registration alone.
    b.reset();
    EXPECT_EQ(CQelMSGInfo::Instance(), &*a);
    a.reset();
    EXPECT_EQ(CQelMSGInfo::Instance(), nullptr);
    CTestInfo c;
    EXPECT_EQ(CQelMSGInfo::Instance(), &c);
}

// An object gets its chance to register only while it is being constructed. B was built while A
// held the place, so it stays unregistered after A goes, and the next object built, C, takes the
// free place.
TEST_F(CQelMSGInfoTest, ALaterObjectDoesNotTakeThePlaceOfADestroyedOne) {
    std::optional<CTestInfo> a(std::in_place);
    CTestInfo b;
    a.reset();
    EXPECT_EQ(CQelMSGInfo::Instance(), nullptr) << "although B still lives";
    std::optional<CTestInfo> c(std::in_place);
    EXPECT_EQ(CQelMSGInfo::Instance(), &*c);
    c.reset();
}

TEST_F(CQelMSGInfoTest, ACopyOfTheRegisteredObjectIsNotRegistered) {
    std::optional<CTestInfo> a(std::in_place);
    std::optional<CTestInfo> d(*a);
    EXPECT_EQ(CQelMSGInfo::Instance(), &*a);
    d.reset();
    EXPECT_EQ(CQelMSGInfo::Instance(), &*a) << "destroying the copy unregistered A";
    a.reset();
}

TEST_F(CQelMSGInfoTest, ACopyMadeWhileNoneIsRegisteredStaysUnregistered) {
    std::optional<CTestInfo> a(std::in_place);
    CTestInfo b;  // not registered: A is
    a.reset();
    ASSERT_EQ(CQelMSGInfo::Instance(), nullptr);
    // The place is free here, and a default-constructed object would take it; copy construction
    // does not.
    CTestInfo copy(b);
    EXPECT_EQ(CQelMSGInfo::Instance(), nullptr);
}

TEST_F(CQelMSGInfoTest, CopiesTakeTheTextsInOrderAndBothValues) {
    CTestInfo a;
    // The empty last text and the two unlike values show a dropped entry or exchanged values.
    a.Set({CString(u"first"), CString(u"둘째"), CString(u"")}, -7, 2147483647);
    CTestInfo d(a);
    ASSERT_EQ(d.Texts().size(), 3u);
    EXPECT_TRUE(testsupport::SameText(u"first", d.Texts()[0]));
    EXPECT_TRUE(testsupport::SameText(u"둘째", d.Texts()[1]));
    EXPECT_TRUE(testsupport::SameText(u"", d.Texts()[2]));
    EXPECT_EQ(d.Value1(), -7);
    EXPECT_EQ(d.Value2(), 2147483647);
}

TEST_F(CQelMSGInfoTest, AssignmentCopiesWithoutChangingRegistration) {
    CTestInfo a;
    CTestInfo b;
    a.Set({CString(u"x"), CString(u"y")}, 1, 2);
    // B starts with more texts than A has, so a third one left behind would show in the size: 2 is
    // expected, not 3.
    b.Set({CString(u"old"), CString(u"old"), CString(u"old")}, 8, 9);
    CQelMSGInfo& result = (b = a);
    EXPECT_EQ(&result, &b);
    EXPECT_EQ(CQelMSGInfo::Instance(), &a);
    ASSERT_EQ(b.Texts().size(), 2u);
    EXPECT_TRUE(testsupport::SameText(u"x", b.Texts()[0]));
    EXPECT_TRUE(testsupport::SameText(u"y", b.Texts()[1]));
    EXPECT_EQ(b.Value1(), 1);
    EXPECT_EQ(b.Value2(), 2);
    // The other direction: assigning into the registered object must not unregister it either.
    a = b;
    EXPECT_EQ(CQelMSGInfo::Instance(), &a);
}

TEST_F(CQelMSGInfoTest, SelfAssignmentChangesNothing) {
    CTestInfo a;
    a.Set({CString(u"keep"), CString(u"these")}, 3, 4);
    // Through the base reference the assignment is the base class's own operator. One that emptied
    // its target before copying would lose both texts here, as source and target are the same
    // object.
    CQelMSGInfo& self = a;
    EXPECT_EQ(&(self = a), &a);
    ASSERT_EQ(a.Texts().size(), 2u);
    EXPECT_TRUE(testsupport::SameText(u"keep", a.Texts()[0]));
    EXPECT_TRUE(testsupport::SameText(u"these", a.Texts()[1]));
    EXPECT_EQ(a.Value1(), 3);
    EXPECT_EQ(a.Value2(), 4);
    EXPECT_EQ(CQelMSGInfo::Instance(), &a);
}

TEST_F(CQelMSGInfoTest, ANewObjectStartsWithNoTextsAndZeroValues) {
    CTestInfo a;
    EXPECT_TRUE(a.Texts().empty());
    EXPECT_EQ(a.Value1(), 0);
    EXPECT_EQ(a.Value2(), 0);
}

}  // namespace
