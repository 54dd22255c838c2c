// tests/ds/math_test.cpp: the math unit: seeded random draws, rounding, trigonometry snapping,
// the many-argument builtins, conversions, geometry, the epsilon and the win8 stubs.
#include "ds_fixture.h"

#include "core/random.h"

#include <cmath>

namespace {

using Math = DsTest;

// Both runs make the same five draws in the same order after the same seed, so the results must
// match exactly, with no tolerance.
TEST_F(Math, SameSeedSameSequence)
{
    std::vector<double> runs[2];
    for (auto& run : runs) {
        Call("random_set_seed", 1234);
        EXPECT_EQ(Num("random_get_seed"), 1234);
        run.push_back(Num("random", 10));
        run.push_back(Num("irandom", 100));
        run.push_back(Num("irandom_range", -5, 5));
        run.push_back(Num("choose", 1, 2, 3, 4));
        // The limits are given in reverse, and the draw must still fall from 1 up to but not
        // including 3, as checked on entry 4 below.
        run.push_back(Num("random_range", 3, 1));
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_GE(runs[0][4], 1);
    EXPECT_LT(runs[0][4], 3);
}

TEST_F(Math, DrawCounts)
{
    // irandom and irandom_range take two outputs, the others one; choose() takes none.
    struct Case {
        const char* name;
        int draws;
    } cases[] = {{"irandom", 2}, {"irandom_range", 2}, {"random", 1}, {"random_range", 1}, {"choose", 1}};
    // Each builtin runs from a fixed seed and the next raw output is kept. The generator is then
    // reseeded and stepped by the stated count. If irandom takes two outputs, the kept value is
    // the third of the sequence; one draw more or fewer would shift it.
    for (const Case& c : cases) {
        Random_SetSeed(77);
        std::string n = c.name;
        if (n == "irandom" || n == "random")
            Call(c.name, 10);
        else
            Call(c.name, 1, 10);
        uint32_t next = well512_next();
        Random_SetSeed(77);
        for (int i = 0; i < c.draws; ++i)
            well512_next();
        EXPECT_EQ(next, well512_next()) << c.name;
    }
    // Without arguments nothing may be drawn, so the next output is still the first one after
    // seeding.
    Random_SetSeed(77);
    Call("choose");
    uint32_t next = well512_next();
    Random_SetSeed(77);
    EXPECT_EQ(next, well512_next());
}

TEST_F(Math, IRandomRangesAndTheSeedOfRandomize)
{
    for (int i = 0; i < 200; ++i) {
        // Both ends are inclusive. A negative limit gives -3 to 0, and irandom_range accepts its
        // limits in either order.
        double a = Num("irandom", 3), b = Num("irandom", -3), c = Num("irandom_range", 5, 2);
        EXPECT_TRUE(a >= 0 && a <= 3 && a == std::floor(a));
        EXPECT_TRUE(b >= -3 && b <= 0);
        EXPECT_TRUE(c >= 2 && c <= 5);
    }
    EXPECT_EQ(Num("irandom", 0), 0);
    // A limit between -1 and 0 leaves no whole number but 0.
    EXPECT_EQ(Num("irandom", -0.7), 0);
    // randomize returns the seed it has set, so a run can be repeated from it.
    double seed = Num("randomize");
    EXPECT_EQ(Num("random_get_seed"), seed);
}

TEST_F(Math, Rounding)
{
    // Halves go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. NaN and values
    // beyond the 64-bit integer range give the lowest such integer, -2^63.
    struct Case {
        double x, want;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {1e300, -9223372036854775808.0},
                 {std::nan(""), -9223372036854775808.0}};
    for (const Case& c : cases)
        EXPECT_EQ(Num("round", c.x), c.want) << c.x;
    EXPECT_EQ(Num("frac", -1.25), -0.25);
    EXPECT_EQ(Num("sign", -3), -1);
    EXPECT_EQ(Num("sign", 0), 0);
    // With the limits crossed (lowest 10, highest 0) the upper limit wins, so 5 becomes 0.
    EXPECT_EQ(Num("clamp", 5, 10, 0), 0);
    // The amount is not held to 0..1: 0 + (10 - 0) * 1.5 is 15.
    EXPECT_EQ(Num("lerp", 0, 10, 1.5), 15);
    EXPECT_EQ(Num("logn", 2, 8), 3);
    EXPECT_EQ(Num("power", 2, 10), 1024);
}

TEST_F(Math, TrigonometrySnapsNearZero)
{
    // The C library's cosine of this double is about 6e-17, so an exact 0 needs the snap. The
    // check at 1e-4 from the right angle makes sure that small but real results survive.
    EXPECT_EQ(Num("cos", M_PI / 2), 0.0);
    EXPECT_EQ(Num("dcos", 90), 0.0);
    EXPECT_NEAR(Num("cos", M_PI / 2 - 1e-4), 1e-4, 1e-7);
    EXPECT_FLOAT_EQ(static_cast<float>(Num("darctan2", 1, 1)), 45.0f);
    EXPECT_EQ(cos_native(M_PI / 2), 0.0);
    ErrorCapture errors;
    // Arguments outside the domain report an error, and arccos then returns 0.
    EXPECT_EQ(Num("arccos", 2), 0);
    EXPECT_TRUE(errors.Contains("Error in function arccos()."));
    Call("arcsin", std::nan(""));
    EXPECT_TRUE(errors.Contains("Error in function arcsin()."));
    Call("sqrt", -1);
    EXPECT_TRUE(errors.Contains("Cannot apply sqrt to negative number."));
    // The failed calls must not leave error reports suppressed for later code.
    EXPECT_FALSE(Error_GetReportsSuppressed());
}

TEST_F(Math, ManyArguments)
{
    Val one = Val(1.0);
    Val r = Call("min", 3, one, 1);
    EXPECT_EQ(r.v.val, 1);
    EXPECT_EQ(Str("min", "1", 2), "1");  // the argument itself, a string
    EXPECT_EQ(Num("max", 7), 7);
    EXPECT_EQ(Num("max"), 0);
    // With an even count the median is the upper of the two middle values, not their average: 1,
    // 2, 3, 4 gives 3.
    EXPECT_EQ(Num("median", 1, 2, 3, 4), 3);
    EXPECT_EQ(Num("median"), 0);
    EXPECT_EQ(Num("mean"), 0);
    EXPECT_EQ(Num("mean", 1, 2, 6), 3);
    // The native forms take an array of pointers to values, and the result is read through the
    // pointer they return.
    RValue a = {{1.0}, 0, VALUE_NUMBER}, b = {{-2.0}, 0, VALUE_NUMBER};
    RValue* values[] = {&a, &b};
    Val out;
    EXPECT_EQ(min_native(&out.v, 2, values)->val, -2);
    EXPECT_EQ(max_native(&out.v, 2, values)->val, 1);
}

TEST_F(Math, Conversions)
{
    // Whole numbers are written without a point and others with two decimals, so -2.5 becomes
    // -2.50. A bool is written as a number.
    struct Case {
        const char* name;
        Val value;
        const char* want;
    } cases[] = {
        {"number", Val(3.0), "3"},
        {"two decimals", Val(3.14159), "3.14"},
        {"negative", Val(-2.5), "-2.50"},
        {"bool", Val::Bool(true), "1"},
        {"undefined", Val(), "undefined"},
        {"int32", Val::I32(-7), "-7"},
        {"string", Val("text"), "text"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str("string", c.value), c.want) << c.name;
    // The leading number is read and the text after it ignored.
    EXPECT_EQ(Num("real", "2.5xyz"), 2.5);
    Val b = Call("bool", "0.6");
    EXPECT_EQ(b.v.kind, VALUE_BOOL);
    // The stored value is exactly 1, not the 0.6 that was read.
    EXPECT_EQ(b.v.val, 1);
    Val i = Call("int64", 2.9);
    EXPECT_EQ(i.v.kind, VALUE_INT64);
    // The fraction is cut off, not rounded, and the result is in v64 rather than val.
    EXPECT_EQ(i.v.v64, 2);
    // The text is read as hexadecimal without a prefix: ff is 255.
    Val p = Call("ptr", "ff");
    EXPECT_EQ(p.v.kind, VALUE_PTR);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p.v.ptr), 255u);
    Val arr = Call("array_create", 1, 7);
    EXPECT_EQ(Num("real", arr), 7);
    EXPECT_EQ(arr.v.pArr->refcount, 1);  // reading through an array leaves it alone
}

TEST_F(Math, Geometry)
{
    // Angles run counter-clockwise on a screen whose y grows downwards, so (0, 1) is 270 and (0,
    // -1) is 90. Two equal points give 0.
    struct Case {
        double x2, y2, want;
    } directions[] = {{1, 0, 0}, {0, 1, 270}, {0, -1, 90}, {-1, 0, 180}, {1, 1, 315}, {0, 0, 0}};
    for (const Case& c : directions)
        EXPECT_FLOAT_EQ(static_cast<float>(Num("point_direction", 0, 0, c.x2, c.y2)), static_cast<float>(c.want)) << c.x2 << "," << c.y2;
    EXPECT_EQ(Num("point_distance", 0, 0, 3, 4), 5);
    EXPECT_EQ(Num("point_distance", 2, 2, 2, 2), 0);
    EXPECT_EQ(Num("lengthdir_x", 10, 90), 0);
    // Direction 90 points up the screen, which is negative y. The x part above is exactly 0 only
    // because the cosine is snapped.
    EXPECT_EQ(Num("lengthdir_y", 10, 90), -10);
    EXPECT_EQ(Num("lengthdir_x", 10, 0), 10);
    EXPECT_FLOAT_EQ(static_cast<float>(Num("lengthdir_x", 1, 60)), 0.5f);
    EXPECT_EQ(Num("dot_product_normalised", 1, 0, 0, 1), 0);
    EXPECT_FLOAT_EQ(static_cast<float>(Num("dot_product_normalized", 1, 0, 2, 0)), 1.0f);
    // The zero vector has length 0, so normalising it divides 0 by 0 and the result is NaN.
    EXPECT_TRUE(std::isnan(Num("dot_product_3d_normalised", 0, 0, 0, 1, 1, 1)));
    // The difference is wrapped into -180 up to but not including 180: 10 - 350 is -340, plus 360
    // is 20. Exactly 180 therefore comes back as -180.
    EXPECT_EQ(Num("angle_difference", 10, 350), 20);
    EXPECT_EQ(Num("angle_difference", 350, 10), -20);
    EXPECT_EQ(Num("angle_difference", 180, 0), -180);
    EXPECT_EQ(point_direction_native(0, 0, 0, 1), 270.0f);
}

TEST_F(Math, EpsilonRules)
{
    // Zero reads back as 1e-11, and after the out-of-range -1 and 2 the value is still the same.
    Call("math_set_epsilon", 0);
    EXPECT_EQ(Num("math_get_epsilon"), 1e-11);
    Call("math_set_epsilon", -1);
    Call("math_set_epsilon", 2);
    EXPECT_EQ(Num("math_get_epsilon"), 1e-11);
    Call("math_set_epsilon", 0.5);
    EXPECT_EQ(Num("math_get_epsilon"), 0.5);
}

TEST_F(Math, Win8NamesSayTheyAreUnsupported)
{
    // The capture has to exist before the calls. Each call writes one line and returns 0, whatever
    // its arguments.
    OutputCapture out;
    EXPECT_EQ(Num("win8_share_text", "a", "b", "c"), 0);
    EXPECT_EQ(Num("win8_search_disable"), 0);
    ASSERT_EQ(out.lines().size(), 2u);
    EXPECT_EQ(out.lines()[0], "Windows8 functionality not supported\n");
}

} // namespace
