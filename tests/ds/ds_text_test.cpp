// tests/ds/ds_text_test.cpp: the hexadecimal text form of the containers: exact bytes, round
// trips, the older and legacy layouts, and refusal of damaged text.
#include "ds_fixture.h"

#include <chrono>

namespace {

using DsText = DsTest;

TEST_F(DsText, ListWritesTheDocumentedBytesAndReadsBack)
{
    int l = static_cast<int>(Num("ds_list_create"));
    Call("ds_list_add", l, 1, "a", Undefined());
    std::string text = Str("ds_list_write", l);
    EXPECT_EQ(text, std::string("2E010000") + "03000000" + "00000000" + "000000000000F03F" + "01000000" +
                        "01000000" + "61" + "05000000");

    int m = static_cast<int>(Num("ds_list_create"));
    Call("ds_list_read", m, text);
    ASSERT_EQ(Num("ds_list_size", m), 3);
    EXPECT_EQ(Num("ds_list_find_value", m, 0), 1);
    EXPECT_EQ(Str("ds_list_find_value", m, 1), "a");
    Val third = Call("ds_list_find_value", m, 2);
    EXPECT_EQ(third.v.kind, VALUE_UNDEFINED);
}

TEST_F(DsText, EmptyStackTextEmptiesAStack)
{
    int s = static_cast<int>(Num("ds_stack_create"));
    EXPECT_EQ(Str("ds_stack_write", s), "6600000000000000");
    int t = static_cast<int>(Num("ds_stack_create"));
    Call("ds_stack_push", t, 1, 2);
    Call("ds_stack_read", t, "6600000000000000");
    EXPECT_EQ(Num("ds_stack_size", t), 0);
}

TEST_F(DsText, EveryKindRoundTripsItsValues)
{
    Val arr = Call("array_create", 2, "x");
    // Stack and queue (with dequeued slots), map, priority queue and grid, each written, read into
    // a new container and written again: the two texts are equal.
    for (const char* kind : {"stack", "queue", "list", "map", "priority", "grid"}) {
        std::string k = kind;
        int a = k == "grid" ? static_cast<int>(Num("ds_grid_create", 2, 3)) : static_cast<int>(Num(("ds_" + k + "_create").c_str()));
        if (k == "stack") {
            Call("ds_stack_push", a, 1.5, "two", arr);
        } else if (k == "queue") {
            Call("ds_queue_enqueue", a, 1, 2, 3, "four");
            Call("ds_queue_dequeue", a);
        } else if (k == "list") {
            Call("ds_list_add", a, -0.25, "", arr);
        } else if (k == "map") {
            Call("ds_map_add", a, "k", arr);
            Call("ds_map_add", a, 7, "seven");
        } else if (k == "priority") {
            Call("ds_priority_add", a, "low", 1);
            Call("ds_priority_add", a, "high", 9);
        } else {
            Call("ds_grid_set", a, 1, 2, "cell");
        }
        std::string text = Str(("ds_" + k + "_write").c_str(), a);
        int b = k == "grid" ? static_cast<int>(Num("ds_grid_create", 1, 1)) : static_cast<int>(Num(("ds_" + k + "_create").c_str()));
        Call(("ds_" + k + "_read").c_str(), b, text);
        EXPECT_EQ(Str(("ds_" + k + "_write").c_str(), b), text) << kind;
    }
    int q = static_cast<int>(Num("ds_queue_create"));
    Call("ds_queue_read", q, Str("ds_queue_write", 0));
    EXPECT_EQ(Num("ds_queue_size", q), 3);
    EXPECT_EQ(Num("ds_queue_head", q), 2);
}

TEST_F(DsText, LowerCaseHexReadsLikeUpperCase)
{
    int l = static_cast<int>(Num("ds_list_create"));
    Call("ds_list_read", l, std::string("2e010000") + "01000000" + "00000000" + "000000000000f03f");
    EXPECT_EQ(Num("ds_list_find_value", l, 0), 1);
}

TEST_F(DsText, DamagedTextIsRefusedQuicklyAndChangesNothing)
{
    const std::string one = std::string("00000000") + "000000000000F03F";  // the number 1
    const std::string list3 = "2E010000" "03000000" + one;                   // states 3, holds 1
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not hex", "XYZ"},
        {"tag only", "2E010000"},
        {"other kind's tag", "66000000" "00000000"},
        {"huge count", "2E010000" "FFFFFF7F"},
        {"negative count", "2E010000" "FFFFFFFF"},
        {"short values", list3},
        {"string longer than the text", "2E010000" "01000000" "01000000" "FFFFFF7F" "61"},
        {"array with huge rows", "2E010000" "01000000" "02000000" "FFFFFF7F"},
        {"cut in the middle of a pair", ("2E010000" "01000000" + one).substr(0, 39)},
        {"a whole list, then a pair that is not hex", "2E010000" "01000000" + one + "G0"},
    };
    for (const Case& c : cases) {
        int l = static_cast<int>(Num("ds_list_create"));
        Call("ds_list_add", l, "keep");
        auto start = std::chrono::steady_clock::now();
        Call("ds_list_read", l, c.text);
        auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, std::chrono::seconds(1)) << c.name;
        EXPECT_EQ(Num("ds_list_size", l), 1) << c.name;
        EXPECT_EQ(Str("ds_list_find_value", l, 0), "keep") << c.name;
    }
    // The other kinds refuse stated sizes beyond their text the same way.
    int g = static_cast<int>(Num("ds_grid_create", 2, 2));
    // A side beyond the grid's cap is refused, and so is the long side of a grid without cells
    // past 2^20 (134217727 x 0 would make every walk over its columns take seconds).
    for (const char* text : {"5A020000" "FFFFFF7F" "FFFFFF7F", "5A020000" "FFFFFF7F" "00000000",
                             "5A020000" "00000000" "FFFFFF7F", "5A020000" "FFFFFF07" "00000000",
                             "5A020000" "00000000" "FFFFFF07", "5A020000" "01001000" "00000000"}) {
        Call("ds_grid_read", g, text);
        EXPECT_EQ(Num("ds_grid_width", g), 2) << text;
    }
    Call("ds_grid_read", g, "5A020000" "00001000" "00000000");
    EXPECT_EQ(Num("ds_grid_width", g), 1 << 20);
    EXPECT_EQ(Num("ds_grid_height", g), 0);
    int q = static_cast<int>(Num("ds_queue_create"));
    Call("ds_queue_enqueue", q, 5);
    Call("ds_queue_read", q, "CA000000" "05000000" "06000000" "10000000");  // head past tail
    EXPECT_EQ(Num("ds_queue_size", q), 1);
    int p = static_cast<int>(Num("ds_priority_create"));
    Call("ds_priority_add", p, "v", 1);
    Call("ds_priority_read", p, "F6010000" "FFFFFF7F");
    EXPECT_EQ(Num("ds_priority_size", p), 1);
}

TEST_F(DsText, MarkedValuesAreWrittenAsTheirKindWordAndComeBackUndefined)
{
    int l = static_cast<int>(Num("ds_list_create"));
    int inner = static_cast<int>(Num("ds_map_create"));
    Call("ds_list_add", l, inner, 4);
    Call("ds_list_mark_as_map", l, 0);
    OutputCapture out;
    std::string text = Str("ds_list_write", l);
    EXPECT_EQ(text.substr(16, 8), "00000080");  // the bare kind word with the map mark
    int m = static_cast<int>(Num("ds_list_create"));
    Call("ds_list_read", m, text);
    Val first = Call("ds_list_find_value", m, 0);
    EXPECT_EQ(first.v.kind, VALUE_UNDEFINED);
    EXPECT_EQ(Num("ds_list_find_value", m, 1), 4);
    ASSERT_EQ(out.lines().size(), 2u);
    EXPECT_EQ(out.lines()[0], "Attempting to WriteValue for unsupported type -2147483648\n");
    EXPECT_EQ(out.lines()[1], "Attempting to ReadValue for unsupported type -2147483648\n");
}

TEST_F(DsText, OlderAndLegacyLayouts)
{
    // Tag 301 (older): a kind other than number, string or array keeps its kind with no payload.
    int l = static_cast<int>(Num("ds_list_create"));
    Call("ds_list_read", l, "2D010000" "02000000" "07000000" "00000000" "000000000000F03F");
    Val first = Call("ds_list_find_value", l, 0);
    EXPECT_EQ(first.v.kind, VALUE_INT32);
    EXPECT_EQ(Num("ds_list_find_value", l, 1), 1);
    // Legacy: kind word, double and text for every value; numbers come back as numbers.
    Call("ds_list_read", l, "2E010000" "02000000" "00000000" "0000000000000840" "00000000" "01000000" "0000000000000000"
                            "02000000" "6869", 1);
    EXPECT_EQ(Num("ds_list_find_value", l, 0), 3);
    EXPECT_EQ(Str("ds_list_find_value", l, 1), "hi");
}

TEST_F(DsText, MapTextAndTheColonForm)
{
    int m = static_cast<int>(Num("ds_map_create"));
    Call("ds_map_add", m, "a", 1);
    Call("ds_map_read", m, "XYZ");
    EXPECT_EQ(Num("ds_map_size", m), 0);
    // "3:" string key and value, "0:" number key and value (the double's bytes, most significant
    // first; missing digits are zero).
    Call("ds_map_read", m, "3:6B6579:76616C,0:4000:3FF0");
    EXPECT_EQ(Num("ds_map_size", m), 2);
    EXPECT_EQ(Str("ds_map_find_value", m, "key"), "val");
    EXPECT_EQ(Num("ds_map_find_value", m, 2), 1);
    // Fields without digits are the number 0.
    Call("ds_map_read", m, "*:");
    Call("ds_map_read", m, "0::");
    Call("ds_map_read", m, "0::,0:4000:");
}

} // namespace
