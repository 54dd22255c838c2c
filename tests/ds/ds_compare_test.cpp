// tests/ds/ds_compare_test.cpp: the three-way value comparison by pairs of kinds, and the ds
// precision that the containers compare with.
#include "ds_fixture.h"

#include <climits>

namespace {

using DsCompare = DsTest;

// A ptr value.
Val Ptr(uintptr_t p)
{
    // The addresses are only compared as values; nothing is stored at them.
    Val v;
    rvalue_set_ptr(&v.v, reinterpret_cast<void*>(p), false);
    return v;
}

TEST_F(DsCompare, PairsOfKinds)
{
    Val arr = Call("array_create", 1);
    Val arr2 = Call("array_create", 1);
    Val noText("");
    // The reference to the "" string is given up before the pointer is overwritten, or that string
    // would leak.
    RefString::Release(noText.v.pStr);
    noText.v.pStr = RefString::Create(nullptr);  // a string value without text
    // want is -1, 0 or 1 for a before, equal to or after b. Against an int32 the comparison is in
    // single precision, where 3.0000001 rounds to 3; against an int64 the double is truncated, so
    // 2.9 becomes 2. INT32_MIN - 1 would wrap to a positive int32, which the extremes case guards
    // against. 0.1 + 0.2 exceeds 0.3 by about 5.5e-17, enough to differ only when eps is 0.
    struct Case {
        const char* name;
        Val a, b;
        double eps;
        int want;
    } cases[] = {
        {"within precision", Val(0.1 + 0.2), Val(0.3), 1e-8, 0},
        {"outside precision", Val(0.1 + 0.2), Val(0.3), 0, 1},
        {"number before greater number", Val(1.0), Val(2.0), 1e-10, -1},
        {"number before string", Val(1.0), Val("1"), 1e-10, -1},
        {"string after number", Val("1"), Val(1.0), 1e-10, 1},
        {"number before undefined", Val(1.0), Val(), 1e-10, -1},
        {"undefined after number", Val(), Val(1.0), 1e-10, 1},
        {"undefined equals undefined", Val(), Val(), 1e-10, 0},
        {"int32 3 against 3.0000001 in single precision", Val::I32(3), Val(3.0000001), 1e-10, 0},
        {"2.9 equals int64 2 (truncation)", Val(2.9), Val::I64(2), 1e-10, 0},
        {"2.9 against int32 2", Val(2.9), Val::I32(2), 1e-10, 1},
        {"int32 extremes order without wrapping", Val::I32(INT32_MIN), Val::I32(1), 0, -1},
        {"int64 extremes", Val::I64(INT64_MAX), Val::I64(-1), 0, 1},
        {"bool against int32", Val::Bool(true), Val::I32(1), 0, 0},
        {"bool against string", Val::Bool(true), Val("x"), 0, 1},
        {"string against bool", Val("x"), Val::Bool(true), 0, 1},
        {"strings by bytes", Val("abc"), Val("abd"), 0, -1},
        {"missing text equals empty", Val(""), Val(""), 0, 0},
        {"same array", Val(), Val(), 0, 0},
        {"distinct arrays", Val(), Val(), 0, 1},
        {"lower address orders after", Ptr(0x10), Ptr(0x20), 0, 1},
        {"NaN difference counts as equal", Val(std::nan("")), Val(5.0), 1e-8, 0},
    };
    // Fills in the operands that the table leaves as placeholders. The numbers 17 to 19 are
    // positions in the table, for the missing text and the two array cases, so a row inserted
    // before them means adjusting these lines.
    rvalue_assign(&cases[17].b.v, &noText.v);
    rvalue_assign(&cases[18].a.v, &arr.v);
    rvalue_assign(&cases[18].b.v, &arr.v);
    // arr and arr2 have the same contents, so the nonzero result shows that arrays are not
    // compared cell by cell.
    rvalue_assign(&cases[19].a.v, &arr.v);
    rvalue_assign(&cases[19].b.v, &arr2.v);
    for (const Case& c : cases)
        EXPECT_EQ(RValue_Compare(&c.a.v, &c.b.v, c.eps), c.want) << c.name;
}

TEST_F(DsCompare, ContainersUseTheDsPrecision)
{
    int l = static_cast<int>(Num("ds_list_create"));
    // The stored sum is slightly above 0.3. The fixture's precision of 1e-8 covers that and also
    // the 1e-11 offset of the second search.
    Call("ds_list_add", l, 0.1 + 0.2);
    EXPECT_EQ(Num("ds_list_find_index", l, 0.3), 0);
    EXPECT_EQ(Num("ds_list_find_index", l, 0.30000000001), 0);
    // With no tolerance left, even the rounding error of the sum makes the search fail.
    Call("ds_set_precision", 0);
    EXPECT_EQ(Num("ds_list_find_index", l, 0.3), -1);
    // The sign is dropped: a negative precision is stored as its magnitude.
    Call("ds_set_precision", -0.5);
    EXPECT_EQ(g_DsPrecision, 0.5);
}

} // namespace
