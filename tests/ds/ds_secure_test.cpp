// tests/ds/ds_secure_test.cpp: maps to JSON and back, and the device-bound secure save to files
// and buffers.
#include "ds_fixture.h"

#include "ds/ds_json.h"
#include "ds/ds_secure.h"
#include "io/buffer.h"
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
    EXPECT_EQ(json, "{ \"a\": 1.000000 }");

    int e = static_cast<int>(Num("ds_map_create"));
    ASSERT_TRUE(DsMapToJsonText(e, json));
    EXPECT_EQ(json, "{ }");

    int n = static_cast<int>(Num("ds_map_create"));
    int l = static_cast<int>(Num("ds_list_create"));
    Call("ds_list_add", l, 1, 2);
    Call("ds_map_add_list", n, "l", l);
    Call("ds_map_add", n, 3.7, "q\"/\x01");
    ASSERT_TRUE(DsMapToJsonText(n, json));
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
    int m = JsonToDsMap("  {\"n\": 2, \"s\": \"x\", \"t\": true, \"gone\": null, \"o\": {\"k\": 1}, \"a\": [1, {\"z\": 0}, null]}", -1);
    ASSERT_GE(m, 0);
    EXPECT_EQ(Num("ds_map_size", m), 5);
    EXPECT_EQ(Num("ds_map_find_value", m, "t"), 1);
    int inner = static_cast<int>(Num("ds_map_find_value", m, "o"));
    EXPECT_EQ(Num("ds_map_find_value", inner, "k"), 1);
    int list = static_cast<int>(Num("ds_map_find_value", m, "a"));
    EXPECT_EQ(Num("ds_list_size", list), 3);
    EXPECT_EQ(Num("ds_list_find_value", list, 2), 0);  // null element: 0
    Call("ds_map_destroy", m);
    EXPECT_EQ(Num("ds_exists", inner, 1), 0);
    EXPECT_EQ(Num("ds_exists", list, 2), 0);
    EXPECT_EQ(JsonToDsMap("[1, 2]", -1), -1);
    EXPECT_EQ(JsonToDsMap("{ not json", -1), -1);
}

TEST_F(DsSecure, TagDependsOnlyOnTheDevice)
{
    std::string tag = BuildSecureSaveKey("machine-a");
    EXPECT_EQ(tag.size(), 80u);
    EXPECT_EQ(tag.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(BuildSecureSaveKey("machine-a"), tag);
    EXPECT_NE(BuildSecureSaveKey("machine-b"), tag);

    std::string text = DsSecure_Encode("{ }", "machine-a");
    std::string json;
    ASSERT_TRUE(DsSecure_Decode(text.data(), text.size(), "machine-a", &json));
    EXPECT_EQ(json, "{ }");
    EXPECT_FALSE(DsSecure_Decode(text.data(), text.size(), "machine-b", &json));
    std::string tampered = text;
    tampered[10] = tampered[10] == '0' ? '1' : '0';
    EXPECT_FALSE(DsSecure_Decode(tampered.data(), tampered.size(), "machine-a", &json));
    EXPECT_FALSE(DsSecure_Decode(text.data(), 79, "machine-a", &json));
}

TEST_F(DsSecure, FileRoundTripAndABadHandleKeepsTheOldFile)
{
    TempDir tmp;
    ScopedEnv xdg("XDG_DATA_HOME", tmp.path().c_str());
    int m = static_cast<int>(Num("ds_map_create"));
    Call("ds_map_add", m, "name", "Spory");
    Call("ds_map_add", m, "score", 1234);
    EXPECT_EQ(Num("ds_map_secure_save", m, "slot.dat"), 0);
    int back = static_cast<int>(Num("ds_map_secure_load", "slot.dat"));
    ASSERT_GE(back, 0);
    EXPECT_EQ(Str("ds_map_find_value", back, "name"), "Spory");
    EXPECT_EQ(Num("ds_map_find_value", back, "score"), 1234);

    std::string path = Platform_SaveAreaPath() + "slot.dat";
    std::string before = ReadFileText(path);
    EXPECT_EQ(before.compare(0, 80, BuildSecureSaveKey(Platform_DeviceIdentifier())), 0);
    ErrorCapture errors;
    EXPECT_EQ(Num("ds_map_secure_save", 42, "slot.dat"), -1);
    EXPECT_TRUE(errors.Contains("Data structure with index does not exist."));
    EXPECT_EQ(ReadFileText(path), before);

    WriteFileText(path, DsSecure_Encode("{ \"a\": 1 }", "another machine"));
    EXPECT_EQ(Num("ds_map_secure_load", "slot.dat"), -1);
    EXPECT_EQ(Num("ds_map_secure_load", "missing.dat"), -1);
    EXPECT_EQ(Num("ds_map_secure_save", m, "../outside.dat"), -1);  // never outside the save area
}

TEST_F(DsSecure, BufferRoundTrip)
{
    static Buffer_Standard* buffer;
    Buffer_Standard b(1, buffer_grow, 1);
    buffer = &b;
    g_DsBufferLookup = [](int h) -> IBuffer* { return h == 3 ? buffer : nullptr; };
    int m = static_cast<int>(Num("ds_map_create"));
    Call("ds_map_add", m, "k", "v");
    EXPECT_EQ(Num("ds_map_secure_save_buffer", m, 3), 0);
    EXPECT_EQ(Num("ds_map_secure_save_buffer", m, 4), -1);
    b.Seek(buffer_seek_start, 0);
    int back = static_cast<int>(Num("ds_map_secure_load_buffer", 3));
    ASSERT_GE(back, 0);
    EXPECT_EQ(Str("ds_map_find_value", back, "k"), "v");
    EXPECT_EQ(Num("ds_map_secure_load_buffer", 4), -1);
    g_DsBufferLookup = nullptr;
}

} // namespace
