// CArray growth rule and element handling; CStringArray as a host uses it.
#include "TestSupport.h"

#include "CArray.h"

#include <vector>

// Checks how the array grows, releases its storage and answers bad indexes, with plain numbers,
// characters and strings as elements. Allocation is observed through GetAllocSize, so the growth
// rule itself is fixed here and not just the contents. The refusal cases also check the kind of
// exception.
TEST(CArrayTest, GrowthRuleWithStepZero) {
    CArray<int, int> array;
    std::vector<int> rooms;
    for (int i = 0; i < 70; ++i) {
        int before = array.GetAllocSize();
        array.Add(i);
        if (array.GetAllocSize() != before) rooms.push_back(array.GetAllocSize());
    }
    // From the second step on, the room grows by an eighth of the size, but by at least 4: 1 + 4 =
    // 5, 41 + 41 / 8 = 46, 64 + 8 = 72.
    EXPECT_EQ(rooms, (std::vector<int>{1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41, 46, 51, 57, 64, 72}));
    for (int i = 0; i < 70; ++i) EXPECT_EQ(array[i], i);
}

TEST(CArrayTest, StepIsCappedAt1024) {
    CArray<char, char> array;
    array.SetSize(20000);
    int before = array.GetAllocSize();
    array.Add('x');
    // An eighth of 20000 would be 2500, so the cap decides the step.
    EXPECT_EQ(array.GetAllocSize(), before + 1024);
}

TEST(CArrayTest, RemoveAllReleasesStorageAndRestartsAtOne) {
    CArray<CString, const CString&> array;
    for (int i = 0; i < 10; ++i) array.Add(CString(u"x"));
    array.RemoveAll();
    EXPECT_EQ(array.GetSize(), 0);
    EXPECT_EQ(array.GetAllocSize(), 0);
    array.Add(CString(u"y"));
    EXPECT_EQ(array.GetAllocSize(), 1);
}

TEST(CArrayTest, SetAtGrowFillsTheGapWithDefaults) {
    CStringArray names;
    names.SetAtGrow(0, CString(u"first"));
    names.SetAtGrow(3, CString(u"fourth"));
    ASSERT_EQ(names.GetSize(), 4);
    EXPECT_TRUE(names[1].IsEmpty());
    EXPECT_TRUE(names.GetAt(2).IsEmpty());
    names.SetAt(1, CString(u"second"));
    EXPECT_EQ(names[1], CString(u"second"));
    // An element of the array itself survives the reallocation it causes.
    names.Add(names[0]);
    EXPECT_EQ(names[4], CString(u"first"));
}

TEST(CArrayTest, InvalidIndexThrows) {
    CArray<int, int> array;
    EXPECT_THROW(array.GetAt(0), CInvalidArgException);
    array.Add(1);
    // Index 1 equals the size. SetAt does not grow the array, so this is already out of range.
    EXPECT_THROW(array.SetAt(1, 2), CInvalidArgException);
    EXPECT_THROW(array.SetAtGrow(-1, 2), CInvalidArgException);
}

TEST(CArrayTest, AnIndexWhoseCountOverflowsIsRefused) {
    CArray<char, char> array;
    array.Add('a');
    // Index INT_MAX would need INT_MAX + 1 elements, which an int cannot count. That is reported
    // as a memory failure, unlike the negative index below.
    EXPECT_THROW(array.SetAtGrow(INT_MAX, 'x'), CMemoryException);
    EXPECT_THROW(array.SetAtGrow(-1, 'x'), CInvalidArgException);
    EXPECT_EQ(array.GetSize(), 1) << "a refused index leaves the array as it was";
    EXPECT_EQ(array[0], 'a');
}
