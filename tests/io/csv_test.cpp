// Comma-separated text into rows of fields.
#include "io/csv.h"

#include <gtest/gtest.h>

// A doubled quote gives one quote, even inside an unquoted field, while a single one there stays
// as it is.
TEST(Csv, SplitsLinesAndQuotedFields)
{
    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        std::string text;
        // The field count of the first row. A longer row keeps its extra fields: a,b above 1,2,3,4
        // gives width 2.
        int width;
        Rows rows;
    } cases[] = {
        {"a,\"b,c\",d\r\n1,2,3\n", 3, {{"a", "b,c", "d"}, {"1", "2", "3"}}},
        {"\"say \"\"hi\"\"\",x\r", 2, {{"say \"hi\"", "x"}}},
        {"a\rb\nc\r\n\r\nd", 1, {{"a"}, {"b"}, {"c"}, {""}, {"d"}}},
        {"no line end", 1, {{"no line end"}}},
        {"\"\",\"\"\"\",5\"\"6,7\"8\n", 4, {{"", "\"", "5\"6", "7\"8"}}},
        {"\"open, never closed\n", 1, {{"open, never closed"}}},
        {"a,b\n1,2,3,4\n", 2, {{"a", "b"}, {"1", "2", "3", "4"}}},
    };
    for (const Case& c : cases) {
        CsvTable t;
        ASSERT_TRUE(Csv_Parse(c.text.data(), c.text.size(), t)) << c.text;
        EXPECT_EQ(t.width, c.width) << c.text;
        EXPECT_EQ(t.rows, c.rows) << c.text;
    }
    CsvTable t;
    // Empty input is a failure, not a table without rows.
    EXPECT_FALSE(Csv_Parse("", 0, t));
}
