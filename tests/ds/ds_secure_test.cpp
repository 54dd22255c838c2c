// tests/ds/ds_secure_test.cpp: maps to JSON and back, and the device-bound secure save to files
// and buffers.
#include "ds_fixture.h"

#include "ds/ds_json.h"
#include "ds/json_text.h"
#include "io/buffer.h"
#include "io/buffer_table.h"
#include "io/ds_secure.h"
#include "io/save_area.h"
#include "platform/device_id.h"
#include "platform/paths.h"
#include "support/temp_dir.h"

#include <json-c/json.h>

namespace {

using DsSecure = DsTest;

TEST_F(DsSecure, JsonTextForm)
{
    int m = static_cast<int>(Num("ds_map_create"));
    Call("ds_map_add", m, "a", 1);
    std::string json;
    ASSERT_TRUE(DsMapToJsonText(m, json));
    // Reals are written with six decimals, and the spaces inside the braces are part of the
    // expected form.
    EXPECT_EQ(json, "{ \"a\": 1.000000 }");

    int e = static_cast<int>(Num("ds_map_create"));
    // The same string is passed again. The result must replace the earlier text, not be appended
    // to it.
    ASSERT_TRUE(DsMapToJsonText(e, json));
    EXPECT_EQ(json, "{ }");

    int n = static_cast<int>(Num("ds_map_create"));
    int l = static_cast<int>(Num("ds_list_create"));
    Call("ds_list_add", l, 1, 2);
    // The list is written as an array because this call marks the entry; the handle alone would be
    // just a number.
    Call("ds_map_add_list", n, "l", l);
    // A number key is cut to its whole part for the name, so 3.7 becomes "3". The value holds a
    // quote, a slash and a control byte, each of which has to be escaped.
    Call("ds_map_add", n, 3.7, "q\"/\x01");
    ASSERT_TRUE(DsMapToJsonText(n, json));
    // Searching for each pair, not comparing the whole text, keeps the test independent of the
    // order in which the map lists its keys.
    EXPECT_NE(json.find("\"l\": [ 1.000000, 2.000000 ]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"3\": \"q\\\"\\/\\u0001\""), std::string::npos) << json;
    EXPECT_FALSE(DsMapToJsonText(99, json));

    // A map that holds itself ends in null instead of recursing.
    Call("ds_map_add_map", e, "self", e);
    ASSERT_TRUE(DsMapToJsonText(e, json));
    EXPECT_EQ(json, "{ \"self\": null }");
}

TEST_F(DsSecure, JsonToMapBuildsNestedContainers)
{
    // Five of the six names arrive in the map: "gone" is null and is left out. Inside the array a
    // null keeps its place as 0 instead, so that later positions do not shift.
    int m = JsonToDsMap("  {\"n\": 2, \"s\": \"x\", \"t\": true, \"gone\": null, \"o\": {\"k\": 1}, \"a\": [1, {\"z\": 0}, null]}", -1);
    ASSERT_GE(m, 0);
    EXPECT_EQ(Num("ds_map_size", m), 5);
    // A JSON true arrives as the number 1.
    EXPECT_EQ(Num("ds_map_find_value", m, "t"), 1);
    // Nested objects and arrays are stored as handles of new containers, which the outer map owns.
    // Destroying m below therefore removes both.
    int inner = static_cast<int>(Num("ds_map_find_value", m, "o"));
    EXPECT_EQ(Num("ds_map_find_value", inner, "k"), 1);
    int list = static_cast<int>(Num("ds_map_find_value", m, "a"));
    EXPECT_EQ(Num("ds_list_size", list), 3);
    EXPECT_EQ(Num("ds_list_find_value", list, 2), 0);  // null element: 0
    Call("ds_map_destroy", m);
    EXPECT_EQ(Num("ds_exists", inner, 1), 0);
    EXPECT_EQ(Num("ds_exists", list, 2), 0);
    // Only an object can become a map, so an array at the top level is refused with -1 just as
    // broken text is.
    EXPECT_EQ(JsonToDsMap("[1, 2]", -1), -1);
    EXPECT_EQ(JsonToDsMap("{ not json", -1), -1);
}

TEST_F(DsSecure, JsonIntegersPointersAndDepth)
{
    // int64 values are written in full; a pointer is never written as an address.
    int m = static_cast<int>(Num("ds_map_create"));
    Call("ds_map_add", m, "big", Val::I64(-5000000000123LL));
    std::string json;
    ASSERT_TRUE(DsMapToJsonText(m, json));
    EXPECT_EQ(json, "{ \"big\": -5000000000123 }");
    int p = static_cast<int>(Num("ds_map_create"));
    Val pointer = Val::Kind(VALUE_PTR);
    // Any address would serve; this one is just at hand. The output has to be null whatever the
    // pointer is.
    pointer.v.ptr = &json;
    Call("ds_map_add", p, "p", pointer);
    ASSERT_TRUE(DsMapToJsonText(p, json));
    EXPECT_EQ(json, "{ \"p\": null }");

    // Integers read as reals while a double holds them exactly (to 2^53), as int64 beyond;
    // one above the int64 range as the nearest real.
    int r = JsonToDsMap("{\"exact\": 9007199254740992, \"neg\": -9007199254740992, \"above\": 9007199254740993,"
                        " \"below\": -9007199254740993, \"huge\": 18446744073709551615, \"small\": 3}", -1);
    ASSERT_GE(r, 0);
    struct Case {
        const char* key;
        uint32_t kind;
        double real;
        int64_t int64;
    } cases[] = {
        {"exact", VALUE_NUMBER, 9007199254740992.0, 0},
        {"neg", VALUE_NUMBER, -9007199254740992.0, 0},
        {"above", VALUE_INT64, 0, 9007199254740993LL},
        {"below", VALUE_INT64, 0, -9007199254740993LL},
        {"huge", VALUE_NUMBER, 18446744073709551615.0, 0},
        {"small", VALUE_NUMBER, 3, 0},
    };
    for (const Case& c : cases) {
        Val v = Call("ds_map_find_value", r, c.key);
        // The kind is checked first and stops the test on a mismatch, because it decides which
        // member of the value, val or v64, may be read below.
        ASSERT_EQ(rvalue_kind(&v.v), c.kind) << c.key;
        if (c.kind == VALUE_NUMBER)
            EXPECT_EQ(v.v.val, c.real) << c.key;
        else
            EXPECT_EQ(v.v.v64, c.int64) << c.key;
    }
    // The int64 value comes back out as the same integer.
    int again = static_cast<int>(Num("ds_map_create"));
    // The copy must keep the int64 kind; a copy that went through double would lose the final 3 of
    // "above".
    Call("ds_map_copy", again, r);
    Call("ds_map_delete", again, "huge");
    ASSERT_TRUE(DsMapToJsonText(again, json));
    EXPECT_NE(json.find("\"above\": 9007199254740993"), std::string::npos) << json;
    EXPECT_NE(json.find("\"below\": -9007199254740993"), std::string::npos) << json;

    // Maps are read by the strict reader: nesting to JSON_MAX_DEPTH (far beyond json-c's
    // default of 32), nothing deeper, and nothing that is not JSON.
    auto nested = [](int depth) {
        return "{\"a\": " + std::string(size_t(depth - 1), '[') + std::string(size_t(depth - 1), ']') + "}";
    };
    int deep = JsonToDsMap(nested(JSON_MAX_DEPTH).c_str(), -1);
    EXPECT_GE(deep, 0);
    // One level more than the limit is refused as a whole with -1; no map cut off at the limit is
    // returned.
    EXPECT_EQ(JsonToDsMap(nested(JSON_MAX_DEPTH + 1).c_str(), -1), -1);
    // A trailing comma and, below, a number with a leading zero are not valid JSON, though lenient
    // readers take them.
    EXPECT_EQ(JsonToDsMap("{\"a\": 1,}", -1), -1);
    EXPECT_EQ(JsonToDsMap("{\"a\": 01}", -1), -1);
}

TEST_F(DsSecure, TagDependsOnlyOnTheDevice)
{
    std::string tag = BuildSecureSaveKey("machine-a");
    // The tag is 80 lowercase hex digits. Other checks in this file rely on that width, since the
    // tag stands at the front of the saved text.
    EXPECT_EQ(tag.size(), 80u);
    EXPECT_EQ(tag.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(BuildSecureSaveKey("machine-a"), tag);
    EXPECT_NE(BuildSecureSaveKey("machine-b"), tag);

    std::string text = DsSecure_Encode("{ }", "machine-a");
    std::string json;
    ASSERT_TRUE(DsSecure_Decode(text.data(), text.size(), "machine-a", &json));
    EXPECT_EQ(json, "{ }");
    // Decoding recomputes the tag from the given device name, so text made for another machine is
    // refused.
    EXPECT_FALSE(DsSecure_Decode(text.data(), text.size(), "machine-b", &json));
    std::string tampered = text;
    // Index 10 lies inside the tag. Choosing '1' when the digit is '0', and '0' otherwise, makes
    // sure that the text really changes.
    tampered[10] = tampered[10] == '0' ? '1' : '0';
    EXPECT_FALSE(DsSecure_Decode(tampered.data(), tampered.size(), "machine-a", &json));
    // 79 bytes cannot hold the whole tag, so the length has to be checked before the tag is
    // compared.
    EXPECT_FALSE(DsSecure_Decode(text.data(), 79, "machine-a", &json));

    // Characters outside the Base64 alphabet in the text (line breaks, padding, a zero byte)
    // are skipped.
    std::string body = DsSecure_Encode("{ \"k\": \"value\" }", "machine-a");
    // The extra characters go in at 84 and 92, both behind the 80 characters of the tag, which
    // must stay intact. The zero byte is built with std::string(1, '\0') because a literal would
    // end there, and decoding has to go by the size passed in, not by a terminator.
    std::string broken = body.substr(0, 84) + "\r\n=" + std::string(1, '\0') + body.substr(84, 8) + "\n" + body.substr(92);
    ASSERT_TRUE(DsSecure_Decode(broken.data(), broken.size(), "machine-a", &json));
    EXPECT_EQ(json, "{ \"k\": \"value\" }");
}

TEST_F(DsSecure, FileRoundTripAndABadHandleKeepsTheOldFile)
{
    // tmp is declared before xdg, so it is destroyed after it and the folder outlives the changed
    // environment variable.
    TempDir tmp;
    // XDG_DATA_HOME is the base folder for user data, so pointing it at the temporary folder keeps
    // the test's saves out of the real one.
    ScopedEnv xdg("XDG_DATA_HOME", tmp.path().c_str());
    // Names are mapped as the game's are: relative to its folder, into the save area.
    SaveArea_Reset();
    SaveArea_SetProgramDirectory(tmp.path().c_str());
    int m = static_cast<int>(Num("ds_map_create"));
    Call("ds_map_add", m, "name", "Spory");
    Call("ds_map_add", m, "score", 1234);
    // Saving answers 0 on success and -1 on failure, whereas loading answers the handle of a new
    // map or -1. That is why 0 is a good result in both cases.
    EXPECT_EQ(Num("ds_map_secure_save", m, "slot.dat"), 0);
    int back = static_cast<int>(Num("ds_map_secure_load", "slot.dat"));
    ASSERT_GE(back, 0);
    EXPECT_EQ(Str("ds_map_find_value", back, "name"), "Spory");
    EXPECT_EQ(Num("ds_map_find_value", back, "score"), 1234);

    std::string path = Platform_SaveAreaPath() + "slot.dat";
    // The file is read before the failing save so that the two contents can be compared. Opening
    // the file for writing before checking the handle would already have emptied it.
    std::string before = ReadFileText(path);
    // The first 80 characters are the tag of this device, in clear text ahead of the body.
    EXPECT_EQ(before.compare(0, 80, BuildSecureSaveKey(Platform_DeviceIdentifier())), 0);
    ErrorCapture errors;
    EXPECT_EQ(Num("ds_map_secure_save", 42, "slot.dat"), -1);
    EXPECT_TRUE(errors.Contains("Data structure with index does not exist."));
    EXPECT_EQ(ReadFileText(path), before);

    // Text that is not UTF-8 (Latin-1 "José", a lone continuation byte, a cut sequence) saves
    // and loads back, as the same characters in UTF-8.
    Call("ds_map_add", m, "latin", "Jos\xE9");
    // The literal is split after \x80 because the following b would otherwise be read as another
    // hex digit.
    Call("ds_map_add", m, "stray", "a\x80" "b\xE2\x82");
    Call("ds_map_add", m, "utf8", "Jos\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(Num("ds_map_secure_save", m, "latin.dat"), 0);
    const int latin = static_cast<int>(Num("ds_map_secure_load", "latin.dat"));
    ASSERT_GE(latin, 0);
    EXPECT_EQ(Str("ds_map_find_value", latin, "latin"), "Jos\xC3\xA9");
    // Each byte that is not part of a valid sequence is taken as one Latin-1 character: 80 becomes
    // C2 80, and the cut sequence E2 82 becomes C3 A2 C2 82. The valid text under "utf8" passes
    // through unchanged.
    EXPECT_EQ(Str("ds_map_find_value", latin, "stray"), "a\xC2\x80" "b\xC3\xA2\xC2\x82");
    EXPECT_EQ(Str("ds_map_find_value", latin, "utf8"), "Jos\xC3\xA9 \xE2\x82\xAC");

    // The text is well formed but carries the tag of another device name, so loading it gives -1
    // and no map.
    WriteFileText(path, DsSecure_Encode("{ \"a\": 1 }", "another machine"));
    EXPECT_EQ(Num("ds_map_secure_load", "slot.dat"), -1);
    EXPECT_EQ(Num("ds_map_secure_load", "missing.dat"), -1);
    EXPECT_EQ(Num("ds_map_secure_save", m, "../outside.dat"), -1);  // never outside the save area
    SaveArea_Reset();
}

TEST_F(DsSecure, BufferRoundTrip)
{
    // The buffer starts at one byte and is of the growing type, so the save has to enlarge it to
    // fit the text.
    int h = buffer_new(1, buffer_grow, 1);
    ASSERT_GE(h, 0);
    int missing = h + 1;
    // This proves that h + 1 names no buffer; otherwise the error checks below would be testing a
    // valid index.
    ASSERT_EQ(buffer_get(missing), nullptr);
    int m = static_cast<int>(Num("ds_map_create"));
    Call("ds_map_add", m, "k", "v");
    EXPECT_EQ(Num("ds_map_secure_save_buffer", m, h), 0);
    {
        ErrorCapture errors;
        EXPECT_EQ(Num("ds_map_secure_save_buffer", m, missing), -1);
        EXPECT_TRUE(errors.Contains("Illegal Buffer Index"));
    }
    // The save wrote from the start of the buffer, so the position goes back there for the load to
    // meet the tag first.
    buffer_get(h)->Seek(buffer_seek_start, 0);
    int back = static_cast<int>(Num("ds_map_secure_load_buffer", h));
    ASSERT_GE(back, 0);
    EXPECT_EQ(Str("ds_map_find_value", back, "k"), "v");
    EXPECT_EQ(Num("ds_map_secure_load_buffer", missing), -1);
    buffer_free(h);
}

} // namespace
