// tests/runner/int32_ends_test.cpp: builtins given numbers at the ends of the int32 range (and
// just past them, where the argument reader wraps) in a running game: list positions whose count
// overflowed 32 bits (ds_list_set at 2^31 - 1 ended the game) or asked for gigabytes, background
// sides of no pixels or past the device, and date fields whose offset overflowed. The test
// build's sanitizers fail any overflow left.
#include "game_support.h"

#include "core/date_value.h"
#include "ds/ds_list.h"
#include "graphics/texture.h"
#include "support/builtin_calls.h"
#include "support/console_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
class Int32Ends : public GameTest, public BuiltinCaller {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        datafile::Room r;
        r.name = "rm";
        w.AddRoom(r);
        ASSERT_TRUE(StartGame());
    }
    // The error reports so far, one a line.
    std::string Reported() const
    {
        std::string all;
        for (const std::string& m : errors_.messages())
            all += m + "\n";
        return all;
    }
    ErrorCapture errors_;
    OutputCapture output_;
};

constexpr double kTop = 2147483647.0, kBottom = -2147483648.0;
}  // namespace

// A list position at the top of the range, or one whose list would pass the most values a list
// holds, changes nothing and says so; positions below 0 (and 2^31, which reads as -2^31) change
// nothing either. A position within the bound still extends the list.
TEST_F(Int32Ends, ListPositionsPastTheBoundChangeNothing)
{
    const double list = Num("ds_list_create");
    const struct {
        double position;
        bool said;  // the bound is named on the output console
    } kPositions[] = {{kTop, true}, {kTop - 1, true}, {1e8, true}, {kDsListMaxValues, true},
                      {kBottom, false}, {-1, false}, {2147483648.0, false}};
    for (const auto& c : kPositions)
        for (const char* name : {"ds_list_set", "ds_list_set_pre", "ds_list_set_post", "ds_list_insert"}) {
            output_.Clear();
            Call(name, list, c.position, 7);
            EXPECT_EQ(Num("ds_list_size", list), 0) << name << " " << c.position;
            const bool insert = std::string(name) == "ds_list_insert";  // only inserts at 0 to the size
            EXPECT_EQ(output_.Contains("more than the 16777216 a list may hold"), c.said && !insert)
                << name << " " << c.position << ": " << output_.Text();
            EXPECT_TRUE(std::isnan(Num("ds_list_find_value", list, c.position)));
        }
    Call("ds_list_set", list, 99, 7);
    EXPECT_EQ(Num("ds_list_size", list), 100);
    EXPECT_EQ(Num("ds_list_find_value", list, 99), 7);
    EXPECT_EQ(Num("ds_list_find_value", list, 98), 0);
    Call("ds_list_set", list, kTop, 8);  // a full list refuses the same way
    EXPECT_EQ(Num("ds_list_size", list), 100);
    // Grids at the same ends: made without cells, left as they were, read as nothing.
    const double grid = Num("ds_grid_create", kTop, kTop);
    EXPECT_EQ(Num("ds_grid_width", grid), 0);
    Call("ds_grid_resize", grid, 4, 4);
    Call("ds_grid_resize", grid, kTop, 2);
    EXPECT_EQ(Num("ds_grid_width", grid), 4);
    for (const double x : {kTop, kBottom, -1.0})
        EXPECT_TRUE(std::isnan(Num("ds_grid_get", grid, x, x))) << x;
    Call("ds_grid_set_region", grid, kBottom, kBottom, kTop, kTop, 3);
    EXPECT_EQ(Num("ds_grid_get_sum", grid, kBottom, kBottom, kTop, kTop), 48);
    Call("ds_grid_destroy", grid);
    Call("ds_list_destroy", list);
}

// Background sides of no pixels, at the bottom of the range or one past the device's largest are
// refused with a runtime error that says which (no background is made); the sides in range make
// one.
TEST_F(Int32Ends, BackgroundSidesOutOfRangeAreRefused)
{
    const double limit = Texture_LargestSide();
    for (const char* name : {"background_create_colour", "background_create_color", "background_create_gradient"}) {
        for (const double side : {0.0, -1.0, kBottom, limit + 1, kTop})
            for (const bool across : {false, true}) {
                errors_.Clear();
                const double w = across ? side : 4, h = across ? 2 : side;
                const double made = std::string(name) == "background_create_gradient" ? Num(name, w, h, 0xFF, 0xFF00, 3)
                                                                                      : Num(name, w, h, 0xFF);
                EXPECT_EQ(made, -1) << name << " " << w << " x " << h;
                const std::string reported = std::string(name) == "background_create_color" ? "background_create_colour" : name;
                EXPECT_TRUE(errors_.Contains(reported + "() - a background of ")) << Reported();
                EXPECT_TRUE(errors_.Contains(side >= 1 ? "is larger than the device allows" : "has a side of no pixels"))
                    << Reported();
            }
        const double made = Num(name, 4, 2, 0xFF, 0xFF00, 3);
        ASSERT_GE(made, 0) << name;
        EXPECT_EQ(Num("background_get_width", made), 4);
        EXPECT_EQ(Num("background_get_height", made), 2);
    }
}

// Each date field at either end of the range, and the shifts that carry a field there: a month
// (or year) whose offset passes the int range is refused as a conversion the platform can't make
// (the formatted error, the value of one second before 1970); the others are normalised.
TEST_F(Int32Ends, DateFieldsAtTheEndsAreCheckedBeforeTheirOffsets)
{
    const double base[6] = {2000, 1, 1, 0, 0, 0};
    const double failed = Date_FromSeconds(-1);
    for (int field = 0; field < 6; field++)
        for (const double v : {kTop, kBottom, 2147483648.0, -2147483649.0}) {
            double a[6];
            std::copy(base, base + 6, a);
            a[field] = v;
            errors_.Clear();
            const double made = Num("date_create_datetime", a[0], a[1], a[2], a[3], a[4], a[5]);
            const bool bottom = v == kBottom || v == 2147483648.0;  // 2^31 reads as -2^31
            const bool refused = bottom && field <= 1;
            EXPECT_EQ(errors_.Contains("invalid date conversion"), refused) << field << " " << v;
            if (refused) {
                EXPECT_EQ(made, failed);
            }
            EXPECT_TRUE(std::isfinite(made)) << field << " " << v;
        }
    const double start = Num("date_create_datetime", 2000, 6, 15, 12, 30, 30);
    for (const char* shift : {"date_inc_year", "date_inc_month", "date_inc_week", "date_inc_day", "date_inc_hour",
                              "date_inc_minute", "date_inc_second"})
        for (const double n : {kTop, kBottom})
            EXPECT_TRUE(std::isfinite(Num(shift, start, n))) << shift << " " << n;
    EXPECT_EQ(Num("date_get_month", Num("date_inc_month", start, 7)), 1);
}
