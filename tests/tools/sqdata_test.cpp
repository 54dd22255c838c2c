// tests/tools/sqdata_test.cpp: the JSON description front end: build then dump, defaults and
// names, messages naming the JSON path of a bad value, the sqdata command and the data file
// made by the CMake fixture helper.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "datafile/dump.h"
#include "expect.h"
#include "sqdata/description.h"
#include "support/temp_dir.h"

using namespace datafile;

namespace {

// Reads a description text into a fresh writer; returns the error (empty on success).
std::string Describe(const std::string& json, Writer& w) {
    // The parser's return value is dropped, so the error text is the only sign of failure. Callers
    // compare it with the empty string before they use the writer, which the call fills in place.
    std::string error;
    sqdata::Description_Parse(json, ".", w, error);
    return error;
}

// Takes one description through parse, build and dump and looks for substrings of the dump, so
// neither the order of its lines nor the text around a match is checked. Sprites, backgrounds and
// shaders have tests of their own below.
TEST(SqdataDescription, BuildThenDumpShowsEverySection) {
    Writer w;
    // Names are used before the things they name: room_order lists rooms defined near the end, and
    // obj_child has obj_base, the object after it, as parent. Resolving names must therefore not
    // depend on the order of the sections or of the entries in them.
    const std::string error = Describe(R"({
      "header": {"format_version": 15, "display_name": "Demo", "room_order": ["rm_b", "rm_a"]},
      "options": {"sleep_margin": 3, "draw_colour": "0xFF00FF", "spatial_collisions": true},
      "languages": {"keys": ["hi"], "languages": [{"name": "English", "region": "GB", "texts": ["Hello"]}]},
      "code": [{"name": "scr_a", "bytecode": ["0x11000000", 0], "locals": ["i"]}],
      "variables": [{"name": "hp", "kind": "global", "occurrences": [{"code": "scr_a", "offset": 0}]}],
      "scripts": [{"name": "scr_a"}, null],
      "global_init": ["scr_a"],
      "objects": [{"name": "obj_child", "parent": "obj_base",
                   "events": [{"type": "ev_step", "subtype": "ev_step_end", "code": "obj_child_Step_2"},
                              {"type": "collision", "subtype": "obj_base", "code": "obj_child_Collision"},
                              {"type": "other", "subtype": "user3", "code": "obj_child_Other_13"}]},
                  {"name": "obj_base", "solid": true}],
      "timelines": [{"name": "tl", "moments": [{"time": 4, "code": "tl_4"}]}],
      "rooms": [{"name": "rm_a", "views": [{"visible": true, "object": "obj_base"}],
                 "instances": [{"object": "obj_base", "x": 10, "y": 20, "layer": "Inst", "creation_code": "ic"}],
                 "layers": [{"name": "Inst", "depth": 5}, {"name": "Map", "type": "tilemap", "width": 2, "height": 1, "cells": [1, "0x10000002"]}]},
                {"name": "rm_b", "physics": {"gravity_y": 9.8}}],
      "texture_pages": [{"checker": {"width": 8, "height": 8, "cell": 4, "colours": ["0xFF0000FF", "0x0000FFFF"]}}],
      "texture_entries": [{"width": 8, "height": 8}],
      "raw_chunks": [{"tag": "SPRT", "data": [1, {"string": "spr_a"}, {"page_entry": 0}]}]
    })", w);
    // Stop here on a parse error: building from a half-filled writer would only bury the message
    // that explains the failure.
    ASSERT_EQ("", error);
    std::vector<uint8_t> bytes;
    std::string build_error;
    ASSERT_TRUE(w.Build(bytes, build_error)) << build_error;
    const std::string dump = DataFile_Dump(bytes);
    // The numbers follow from the description. Room order 1 0 is rm_b, rm_a by index. Code names
    // absent from the code list take the next indices after scr_a at 0: the three events get 1 to
    // 3, tl_4 gets 4 and the instance's ic gets 5. Event 4/1 is a collision with object 1,
    // obj_base; user3 is subtype 10 + 3 = 13. The cell 0x10000002 prints as 268435458, and two
    // bytecode words make 8 bytes.
    for (const char* line : {
             "room order (2): 1 0", "display name \"Demo\"", "\"@@DrawColour\" = \"0xFF00FF\"",
             "\"@@SleepMargin\" = \"3\"", "flags 0x4057E10", "language 0: \"English\" region \"GB\"",
             "[0] \"hp\" kind -5 id 0, 1 occurrences from", "\"scr_a\": \"i\"", "[0] \"scr_a\", code 0", "[1] empty",
             "global init code (1): 0", "[0] \"obj_child\" sprite -1 visible 1 solid 0 depth 0 persistent 0 parent 1",
             "event 3/2 -> code 1", "event 4/1 -> code 2", "event 7/13 -> code 3", "time 4 -> code 4",
             "view 0: visible 1 view 0,0 640x480 port 0,0 640x480 border 32,32 speed -1,-1 object 1",
             "instance 100001: object 1 at 10,20 code 5 pre -1", "layer 1 \"Inst\" type 2 depth 5",
             "instances (1): 100001", "1 268435458", "gravity 0,9.8", "PNG 8 x 8",
             "chunk SPRT", "[0] \"scr_a\", 8 bytes"})
        EXPECT_NE(std::string::npos, dump.find(line)) << line << "\n" << dump;
}

// Checks the mask in the writer itself and the rest through the dump, then feeds a mask that does
// not fit its sprite.
TEST(SqdataDescription, SpritesAndBackgrounds) {
    Writer w;
    ASSERT_EQ("", Describe(R"({
      "texture_pages": [{"solid": {"width": 4, "height": 4}}],
      "texture_entries": [{"width": 4, "height": 2}],
      "sprites": [null, {"name": "spr_a", "width": 4, "height": 2, "bbox": [0, 0, 3, 1], "x_origin": 2,
                         "frames": [0, -1], "masks": [["1001", "0110"]], "form": "counted"}],
      "backgrounds": [{"name": "bg_a", "page_entry": 0, "tile_count": 1, "frames_per_tile": 1, "tile_ids": [3]}]
    })", w));
    // The null entry keeps its slot, so spr_a stays at index 1 and later references by index do
    // not shift.
    ASSERT_EQ(2u, w.sprites.size());
    // The mask's text rows become one byte per pixel, top row first: "1001" and "0110" of the 4x2
    // sprite give 1 0 0 1 0 1 1 0, not packed bits.
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 0, 1, 0, 1, 1, 0}), w.sprites[1]->masks[0]);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(w.Build(bytes, error)) << error;
    const std::string dump = DataFile_Dump(bytes);
    // Only x_origin was given, so the origin 2,0 also shows that the y origin defaults to 0. The
    // box's right and bottom edges, 3 and 1, are the last pixels inside the 4x2 sprite.
    for (const char* line : {"sprites (2)", "[1] \"spr_a\", 4x2 origin 2,0 box 0,0..3,1 mode 0 kind 1 frames 0",
                             "backgrounds (1)", "[0] \"bg_a\", entry @"})
        EXPECT_NE(std::string::npos, dump.find(line)) << line << "\n" << dump;
    // A fresh writer keeps the entries parsed above out of this case. The mask row "101" is three
    // pixels in a sprite two wide, and any error text will do.
    Writer bad;
    EXPECT_NE("", Describe(R"({"sprites": [{"width": 2, "height": 1, "masks": [["101"]]}]})", bad));
}

// Covers the two ways to write a shader: readable members, and a raw list of sources by position.
// Both end in the same sources array, where an absent source is a null pointer.
TEST(SqdataDescription, ShadersInReadableForm) {
    Writer w;
    ASSERT_EQ(Describe(R"({"shaders": [
      {"name": "sh_tint", "vertex": "void main(){}", "fragment": "void f(){}", "attributes": ["in_Position"]},
      null,
      {"name": "sh_raw", "kind": 2, "sources": [null, null, "v", "f", "x"]}]})", w), "");
    ASSERT_EQ(w.shaders.size(), 3u);
    EXPECT_EQ(*w.shaders[0]->name, "sh_tint");
    // The readable form puts the vertex text in source 2 and the fragment text in source 3, the
    // same places as "v" and "f" in the raw list of sh_raw.
    EXPECT_EQ(*w.shaders[0]->sources[2], "void main(){}");
    EXPECT_EQ(*w.shaders[0]->sources[3], "void f(){}");
    EXPECT_EQ(w.shaders[0]->attributes.size(), 1u);
    // As with sprites, a null entry stays as an empty slot, which is why sh_raw is found at index
    // 2.
    EXPECT_FALSE(w.shaders[1]);
    EXPECT_EQ(w.shaders[2]->kind, 2u);
    EXPECT_FALSE(w.shaders[2]->sources[0]);
    EXPECT_EQ(*w.shaders[2]->sources[4], "x");
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(w.Build(bytes, error)) << error;
    Writer bad;
    // A misspelt member must be refused by name. Were it ignored, the shader would silently lose
    // its vertex source.
    EXPECT_NE(Describe(R"({"shaders": [{"name": "s", "vertx": "v"}]})", bad).find("vertx"), std::string::npos);
}

// Pins the wording that leads an author to the bad value: the path comes first, then the
// complaint.
TEST(SqdataDescription, MessagesNameTheJsonPath) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Indices in a path count from 0. A bad value is named by its own member, as in
    // rooms[0].instances[0].object, while a missing or unknown member is reported at the object
    // that holds it. Text that is not valid JSON has no path, so it gives a line and column
    // instead.
    const Case cases[] = {
        {R"({"rooms": [{"name": "r", "widht": 3}]})", "rooms[0]: unknown member \"widht\""},
        {R"({"rooms": [{"instances": [{"object": "obj_none"}]}]})", "rooms[0].instances[0].object: no object named \"obj_none\""},
        {R"({"rooms": [{"instances": [{"x": 1}]}]})", "rooms[0].instances[0]: an instance needs an \"object\""},
        {R"({"objects": [{"events": [{"type": "stepp"}]}]})", "objects[0].events[0].type: unknown event type \"stepp\""},
        {R"({"objects": [{"events": [{"type": "step", "subtype": "middle"}]}]})",
         "objects[0].events[0].subtype: unknown subtype \"middle\" for event type 3"},
        {R"({"header": {"format_version": 300}})", "header.format_version: number 300 is outside 0 to 255"},
        {R"({"header": {"room_order": ["nowhere"]}})", "header.room_order[0]: no room named \"nowhere\""},
        {R"({"header": {"window_width": "wide"}})", "header.window_width: expected a number, got \"wide\""},
        {R"({"texture_pages": [{"flags": 1}]})", "texture_pages[0]: a texture page needs \"solid\", \"checker\", \"file\" or \"hex\""},
        {R"({"raw_chunks": [{"tag": "SPRT", "data": [{"ref": "nowhere"}]}]})",
         "raw_chunks[0].data: label \"nowhere\" is referred to but never placed"},
        {R"({"raw_chunks": [{"tag": "SPRT", "data": [{"u128": 1}]}]})", "raw_chunks[0].data[0]: unknown data item \"u128\""},
        {R"({"code": [{"name": "c", "bytecode": "0G"}]})", "code[0].bytecode: 'G' is not a hex digit"},
        {R"({"rooms": [{"layers": [{"type": "sky"}]}]})",
         "rooms[0].layers[0].type: expected \"background\", \"instances\", \"assets\", \"tilemap\" or a number"},
        {"{\"rooms\": [\n  {\"name\": }]}", "JSON syntax error at line 2, column"},
        {R"([1, 2])", "description: the description must be a JSON object"},
    };
    for (const Case& c : cases) {
        Writer w;
        const std::string error = Describe(c.json, w);
        // The message must open the error, but more may follow: the syntax error case stops at
        // "column" and leaves the number free. An empty error fails too, since find then returns
        // npos and not 0.
        EXPECT_EQ(0u, error.find(c.message)) << c.json << "\n -> " << error;
    }
}

// Runs the real program and pins its exit statuses: 0 for success, 1 for a description it refuses,
// 2 for a command it does not know.
TEST(SqdataCommand, BuildsDumpsAndReportsBadDescriptions) {
    TempDir dir;
    ASSERT_TRUE(WriteFileText(dir.file("good.json"), R"({"rooms": [{"name": "rm_only"}]})"));
    ASSERT_TRUE(WriteFileText(dir.file("bad.json"), R"({"rooms": [{"speed": "fast"}]})"));
    std::string out;
    EXPECT_EQ(0, RunCommand(std::string(SQ_SQDATA) + " build " + dir.file("good.json") + " " + dir.file("good.win"), out)) << out;
    // Dumps the file the build just before it wrote, so these two runs must stay in this order.
    EXPECT_EQ(0, RunCommand(std::string(SQ_SQDATA) + " dump " + dir.file("good.win"), out));
    EXPECT_NE(std::string::npos, out.find("[0] \"rm_only\"")) << out;
    EXPECT_EQ(1, RunCommand(std::string(SQ_SQDATA) + " build " + dir.file("bad.json") + " " + dir.file("bad.win"), out));
    // The whole output is compared, newline included, so the program may print nothing besides
    // this one message.
    EXPECT_EQ("sqdata: " + dir.file("bad.json") + ": rooms[0].speed: expected a number, got \"fast\"\n", out);
    EXPECT_EQ(2, RunCommand(std::string(SQ_SQDATA) + " frobnicate", out));
    EXPECT_NE(std::string::npos, out.find("usage: sqdata build")) << out;
}

// A room file's instance number n (below the first instance id) is instance id 100000 + n, in the
// instance list and in a layer's list alike; a full instance id stays as it is.
TEST(SqdataDescription, RoomInstanceNumbersBecomeInstanceIds) {
    // The cases sit on both sides of the limit: 99999 is the last number that is shifted, to
    // 199999, and 100000 is the first taken as a full id.
    const struct {
        int64_t given, id;
    } kIds[] = {{845, 100845}, {1, 100001}, {99999, 199999}, {100000, 100000}, {300001, 300001}};
    std::string instances, listed;
    for (const auto& k : kIds) {
        // The instances and the layer's list are written from the same table in the same order, so
        // index i means the same case in both. The comma goes before an entry, and the first one
        // has none.
        instances += std::string(instances.empty() ? "" : ", ") + R"({"object": "o", "layer": "Inst", "id": )" +
                     std::to_string(k.given) + "}";
        listed += std::string(listed.empty() ? "" : ", ") + std::to_string(k.given);
    }
    Writer w;
    ASSERT_EQ("", Describe(R"({"objects": [{"name": "o"}], "rooms": [{"name": "r", "instances": [)" + instances +
                               R"(], "layers": [{"name": "Inst"}, {"name": "Listed", "instances": [)" + listed + "]}]}]}",
                           w));
    // Rooms are held through pointers, so the slot is checked before the next line dereferences
    // it.
    ASSERT_TRUE(w.rooms.at(0));
    const Room& room = *w.rooms[0];
    ASSERT_EQ(room.instances.size(), std::size(kIds));
    for (size_t i = 0; i < std::size(kIds); ++i) {
        EXPECT_EQ(room.instances[i].id, kIds[i].id) << kIds[i].given;
        // Layer 1 is "Listed", the one with an explicit instance list; "Inst" at 0 is named by the
        // instances themselves.
        EXPECT_EQ(room.layers.at(1).instance_ids.at(i), kIds[i].id) << kIds[i].given;
    }
    // A room number and a full id naming one instance, in two rooms, are refused.
    Writer twice;
    // The clash shows only after conversion: 845 in room a becomes 100845, which room b gives in
    // full. Ids must therefore be unique across rooms, not just within one.
    const std::string error = Describe(R"({"objects": [{"name": "o"}], "rooms": [{"name": "a", "instances": [{"object": "o", "id": 845}]},)"
                                       R"( {"name": "b", "instances": [{"object": "o", "id": 100845}]}]})",
                                       twice);
    EXPECT_NE(error.find("instance id 100845 is placed twice (also in room 'a')"), std::string::npos) << error;
}

TEST(SqdataCommand, FixtureHelperBuiltTheDataFile) {
    std::ifstream in(SQ_TOOLS_FIXTURE, std::ios::binary);
    ASSERT_TRUE(in.good()) << SQ_TOOLS_FIXTURE;
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration. Binary mode above matters as well, because newline translation could alter the
    // bytes.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string dump = DataFile_Dump(bytes);
    EXPECT_NE(std::string::npos, dump.find("display name \"Fixture\"")) << dump;
    EXPECT_NE(std::string::npos, dump.find("instances (1): 100001")) << dump;
    // The search covers the whole dump, so this sign must not occur in the fixture's names or
    // texts either.
    EXPECT_EQ(std::string::npos, dump.find("<")) << dump;  // no damage notes
}

// Two kinds of damage: a file cut short, and a file of full length with overwritten bytes.
TEST(SqdataDump, SurvivesDamagedFiles) {
    Writer w;
    // The object is given by index here, not by name, which the parser accepts although the
    // objects section comes after the rooms.
    ASSERT_EQ("", Describe(R"({"rooms": [{"name": "r", "instances": [{"object": 0}]}], "objects": [{"name": "o"}]})", w));
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(w.Build(bytes, error)) << error;
    // Starts at 0, so an empty file must also give some text. Steps of 7 keep the run short while
    // the cuts fall at varying places within 4-byte words.
    for (size_t cut = 0; cut <= bytes.size(); cut += 7) {  // every truncation lists without crashing
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + cut);
        EXPECT_FALSE(DataFile_Dump(part).empty());
    }
    std::vector<uint8_t> garbage = bytes;
    // The first 16 bytes stay as built. From there a step of 5 hits a different byte of successive
    // 4-byte words (16, 21, 26, 31), so offsets, counts and texts alike can be spoilt, and the
    // dump must note damage.
    for (size_t i = 16; i < garbage.size(); i += 5) garbage[i] = 0xFF;
    EXPECT_NE(std::string::npos, DataFile_Dump(garbage).find("<"));
}

}  // namespace
