// Number-to-text conversion: shortest and fixed-digit forms, the plain and exponent layouts,
// special values and the buffer size rule.
#include "core/dtoa.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {
// The text of v with the given digits in a 256-byte buffer ("<null>" when refused).
std::string Text(double v, int digits = 0)
{
    char buffer[256];
    char* end = Dtoa_Format(buffer, &v, digits, sizeof buffer);
    if (!end)
        return "<null>";
    EXPECT_EQ(*end, 0);
    return std::string(buffer, end);
}
}  // namespace

TEST(Dtoa, LayoutsAndRounding)
{
    struct Case {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {123.45, 0, "123.45"},
        {500, 0, "500"},
        {0.5, 0, "0.5"},
        {0.1, 0, "0.1"},
        {0.000001, 0, "0.000001"},
        {0.0000001, 0, "1e-7"},
        {1e21, 0, "1e+21"},
        {1.5e300, 0, "1.5e+300"},
        {1.23e22, 0, "12300000000000000000000"},
        {1e22, 0, "1e+22"},
        {-2.5e-10, 0, "-2.5e-10"},
        {2.0 / 3.0, 3, "0.667"},
        {2.0 / 3.0, 0, "0.6666666666666666"},
        {1234.5, 2, "1200"},
        {0.125, 2, "0.12"},  // ties to even
        {5e-324, 0, "5e-324"},
        {std::numeric_limits<double>::max(), 0, "1.7976931348623157e+308"},
        {std::nan(""), 0, "NaN"},
        {-std::numeric_limits<double>::infinity(), 0, "-Infinity"},
        {std::numeric_limits<double>::infinity(), 0, "Infinity"},
        {0.0, 0, "0"},
        {-0.0, 0, "-0"},
        {1.0, 5000, "1"},
    };
    for (const Case& c : cases) {
        char buffer[6000];
        char* end = Dtoa_Format(buffer, &c.value, c.digits, sizeof buffer);
        ASSERT_NE(end, nullptr) << c.text;
        EXPECT_EQ(std::string(buffer, end), c.text);
    }
    // The shortest text reads back as the same double.
    for (double v : {0.1 + 0.2, 1.0 / 3.0, 123456789.123, 9007199254740993.0})
        EXPECT_EQ(std::stod(Text(v)), v);
}

TEST(Dtoa, BufferSizeRule)
{
    const double v = 1.5;
    char buffer[64];
    EXPECT_EQ(Dtoa_Format(buffer, &v, 0, 9), nullptr);
    EXPECT_NE(Dtoa_Format(buffer, &v, 0, 10), nullptr);
    EXPECT_EQ(Dtoa_Format(buffer, &v, 5, 14), nullptr);
    const double long_ = -1.2345678901234567e-300;
    EXPECT_EQ(Dtoa_Format(buffer, &long_, 0, 12), nullptr);  // the text does not fit
}
