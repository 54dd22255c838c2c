// json_encode, json_decode (over the shared JSON suite too) and load_csv.
#include "builtin_fixture.h"
#include "ds/ds_handles.h"
#include "ds/ds_register.h"
#include "support/shared_testdata.h"

#include <filesystem>

class JsonCsvBuiltins : public BuiltinTest {
protected:
    JsonCsvBuiltins()
    {
        static bool registered = (RegisterDsBuiltins(), true);
        (void)registered;
    }
    ~JsonCsvBuiltins() override { DsFreeAll(); }

    // The text held under key in map m ("<kind n>" when it is no string).
    std::string Text(double m, const char* key)
    {
        Val r = Call("ds_map_find_value", m, key);
        if (rvalue_kind(&r.v) != VALUE_STRING)
            return "<kind " + std::to_string(rvalue_kind(&r.v)) + ">";
        return StringOf(&r.v);
    }
};

TEST_F(JsonCsvBuiltins, EncodeWritesTheExactForm)
{
    double m = Num("ds_map_create");
    Call("ds_map_add", m, "a", 1.0);
    EXPECT_EQ(Str("json_encode", m), "{ \"a\": 1.000000 }");

    double n = Num("ds_map_create");
    double l = Num("ds_list_create");
    Call("ds_list_add", l, 1.0, 2.0);
    Call("ds_map_add_list", n, "l", l);
    EXPECT_EQ(Str("json_encode", n), "{ \"l\": [ 1.000000, 2.000000 ] }");

    struct Case {
        BuiltinArg key, value;
        const char* text;
    } cases[] = {
        {3.7, "x", "{ \"3\": \"x\" }"},
        {"s", "a/b\"c", "{ \"s\": \"a\\/b\\\"c\" }"},
        {"p", 0.1234567, "{ \"p\": 0.1234567 }"},  // doubles keep their precision
        {"t", 1.0 / 3.0, "{ \"t\": 0.3333333333333333 }"},
        {"big", 123456789012.0, "{ \"big\": 123456789012.000000 }"},
    };
    for (const Case& c : cases) {
        double one = Num("ds_map_create");
        Call("ds_map_add", one, c.key, c.value);
        EXPECT_EQ(Str("json_encode", one), c.text);
    }

    // A map that holds itself ends in null instead of recursing.
    double self = Num("ds_map_create");
    Call("ds_map_add_map", self, "self", self);
    EXPECT_EQ(Str("json_encode", self), "{ \"self\": null }");

    for (double bad : {-1.0, 999.0})
        EXPECT_EQ(Str("json_encode", bad), "");
    Call("ds_map_destroy", m);
    EXPECT_EQ(Str("json_encode", m), "");
}

TEST_F(JsonCsvBuiltins, DecodeShapesAndWrapsText)
{
    double word = Num("json_decode", "hello");
    EXPECT_EQ(Text(word, "default"), "hello");
    // Text that is not JSON is kept whole, quotes and backslashes included.
    double tricky = Num("json_decode", "say \"hi\" \\ \", \"x\": \"y");
    ASSERT_GE(tricky, 0);
    EXPECT_EQ(Text(tricky, "default"), "say \"hi\" \\ \", \"x\": \"y");
    EXPECT_EQ(Num("ds_map_size", tricky), 1);

    double number = Num("json_decode", 5.0);
    EXPECT_EQ(Text(number, "default"), "5.00");

    double array = Num("json_decode", " [1, \"two\", {\"k\": null}] ");
    double list = Num("ds_map_find_value", array, "default");
    EXPECT_EQ(Num("ds_list_size", list), 3);

    double object = Num("json_decode", "   {\"a\": \"b\", \"gone\": null, \"n\": 2.5}");
    EXPECT_EQ(Text(object, "a"), "b");
    EXPECT_EQ(Num("ds_map_exists", object, "gone"), 0);
    EXPECT_EQ(Num("ds_map_find_value", object, "n"), 2.5);

    // Text shaped like JSON that is not JSON is refused, never re-read as a string.
    for (const char* bad : {"{\"a\": 1,}", "{not json}", "{'a': 1}", "[01]", "{\"a\": \"\x01\"}"})
        EXPECT_EQ(Num("json_decode", bad), -1) << bad;
}

TEST_F(JsonCsvBuiltins, DecodeSharedParsingSuite)
{
    std::string missing;
    std::filesystem::path dir = SharedTestData_Path("json-test-suite/test_parsing", &missing);
    if (dir.empty())
        GTEST_SKIP() << missing;
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string file = entry.path().filename().string();
        std::string text = ReadFileText(entry.path().string()).c_str();  // a script string ends at its first NUL
        double m = Num("json_decode", text);  // never crashes or hangs
        size_t first = text.find_first_not_of(" \t\r\n\v\f");
        size_t last = text.find_last_not_of(" \t\r\n\v\f");
        bool shaped = first != std::string::npos &&
                      ((text[first] == '{' && text[last] == '}') || (text[first] == '[' && text[last] == ']'));
        if (file[0] == 'y') {
            EXPECT_GE(m, 0) << file;
        } else if (file[0] == 'n' && shaped) {
            EXPECT_EQ(m, -1) << file;
        } else if (file[0] == 'n') {
            // Not JSON-shaped: wrapped whole as the string "default", never parsed as JSON.
            ASSERT_GE(m, 0) << file;
            EXPECT_EQ(Text(m, "default"), text) << file;
        }
        if (m >= 0)
            Call("ds_map_destroy", m);
    }
}

TEST_F(JsonCsvBuiltins, LoadCsvIntoAGrid)
{
    Put(Save("data.csv"), "a,\"b,c\",d\r\n1,2,3\n\"say \"\"hi\"\"\",x");
    double g = Num("load_csv", "data.csv");
    ASSERT_GE(g, 0);
    EXPECT_EQ(Num("ds_grid_width", g), 3);
    EXPECT_EQ(Num("ds_grid_height", g), 3);
    const char* want[3][3] = {{"a", "b,c", "d"}, {"1", "2", "3"}, {"say \"hi\"", "x", nullptr}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            Val cell = Call("ds_grid_get", g, x, y);
            if (want[y][x])
                EXPECT_EQ(StringOf(&cell.v), want[y][x]) << x << "," << y;
            else
                EXPECT_EQ(Builtin_Number(cell), 0) << "a missing field leaves the cell as it was";
        }
    }
    Put(Program("packed.csv"), "p,q\n");
    double p = Num("load_csv", "packed.csv");
    EXPECT_EQ(Num("ds_grid_width", p), 2);
    EXPECT_EQ(Num("load_csv", "missing.csv"), -1);
    Put(Save("empty.csv"), "");
    EXPECT_EQ(Num("load_csv", "empty.csv"), -1);
    errors_.Clear();
    EXPECT_EQ(Num("load_csv", 3.0), -1);
    EXPECT_TRUE(errors_.Contains("load_csv - parameter should be a filename"));
}

// One wide row over many one-field lines: a small file that would make a huge, nearly empty
// grid is refused with a message; a dense one of the same size loads.
TEST_F(JsonCsvBuiltins, LoadCsvRefusesGridsFarLargerThanTheFile)
{
    std::string sparse(2000, ',');
    for (int k = 0; k < 2000; ++k)
        sparse += "\nx";
    Put(Save("sparse.csv"), sparse);
    EXPECT_EQ(Num("load_csv", "sparse.csv"), -1);
    EXPECT_TRUE(output_.Contains("load_csv: sparse.csv would make a 2001 x 2001 grid")) << output_.Text();
    std::string dense;
    for (int y = 0; y < 300; ++y)
        dense += std::string(299, ',') + "\n";
    Put(Save("dense.csv"), dense);
    const double g = Num("load_csv", "dense.csv");
    ASSERT_GE(g, 0);
    EXPECT_EQ(Num("ds_grid_width", g) * Num("ds_grid_height", g), 300 * 300);
}
