// tests/ds/registration_test.cpp: the registrars add every name with its argument count, and
// each name is callable through the builtin table with no window.
#include "ds_fixture.h"

#include <cstring>

namespace {

using Registration = DsTest;

// The number of registered names that start with prefix, and the argument count of name.
int CountPrefix(const char* prefix)
{
    int n = 0;
    const char* name;
    for (int32_t i = 0; builtin_get_info(i, &name, nullptr, nullptr); ++i)
        n += std::strncmp(name, prefix, std::strlen(prefix)) == 0;
    return n;
}

int ArgCount(const char* name)
{
    int32_t index = -1;
    if (!find_function(name, &index))
        return -100;
    return function_argc(index);
}

TEST_F(Registration, EveryNameWithItsArgumentCount)
{
    EXPECT_EQ(CountPrefix("ds_"), 130);
    EXPECT_EQ(CountPrefix("win8_"), 33);
    struct Case {
        const char* name;
        int argc;
    } cases[] = {
        {"ds_set_precision", 1}, {"ds_stack_push", -1}, {"ds_list_add", -1}, {"ds_map_create", 0},
        {"ds_map_secure_load", 1}, {"ds_grid_set_grid_region", 8}, {"ds_priority_change_priority", 3},
        {"random", 1}, {"randomize", 0}, {"randomise", 0}, {"min3", 3}, {"choose", -1},
        {"array_create", -1}, {"string_format", 3}, {"dot_product_normalised", 4},
        {"dot_product_normalized", 4}, {"dot_product_3d_normalized", 6}, {"angle_difference", 2},
        {"typeof", 1}, {"is_matrix", 1}, {"win8_secondarytile_pin", 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArgCount(c.name), c.argc) << c.name;

    // The math unit: kind tests first, angle_difference last, 117 names in all.
    int32_t first = -1, last = -1;
    ASSERT_TRUE(find_function("is_real", &first));
    ASSERT_TRUE(find_function("angle_difference", &last));
    EXPECT_EQ(last - first + 1, 117);
}

TEST_F(Registration, BothSpellingsShareOneFunction)
{
    for (auto pair : {std::pair{"randomize", "randomise"}, std::pair{"dot_product_normalised", "dot_product_normalized"},
                      std::pair{"dot_product_3d_normalised", "dot_product_3d_normalized"}}) {
        int32_t a, b;
        ASSERT_TRUE(find_function(pair.first, &a));
        ASSERT_TRUE(find_function(pair.second, &b));
        TBuiltinFunction fa, fb;
        builtin_get_info(a, nullptr, &fa, nullptr);
        builtin_get_info(b, nullptr, &fb, nullptr);
        EXPECT_EQ(fa, fb) << pair.first;
    }
}

} // namespace
