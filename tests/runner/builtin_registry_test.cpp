// tests/runner/builtin_registry_test.cpp: the builtin table as start-up leaves it: every area
// registered through the start-up order, each name once, each short enough to be kept whole;
// the external calls left out in Steam mode.
#include "loader_support.h"

#include "core/builtin_table.h"
#include "core/rvalue.h"
#include "runner/builtin_areas.h"
#include "runner/command_line.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using BuiltinRegistry = LoaderTest;

TEST_F(BuiltinRegistry, EveryAreaRegisteredOnceWithNamesKeptWhole)
{
    ASSERT_TRUE(Load(BasicGame()));  // the header pre-pass registers the areas in their order
    ASSERT_GT(builtin_count(), 0);
    std::map<std::string, int32_t> first;
    for (int32_t i = 0; i < builtin_count(); ++i) {
        const char* name = nullptr;
        ASSERT_TRUE(builtin_get_info(i, &name, nullptr, nullptr));
        // The table keeps 79 characters; a name that long may have been cut.
        EXPECT_LT(std::strlen(name), sizeof(BuiltinRecord::name) - 1) << name;
        EXPECT_GT(std::strlen(name), 0u) << "builtin " << i;
        auto [at, added] = first.emplace(name, i);
        EXPECT_TRUE(added) << name << " registered at " << at->second << " and again at " << i;
    }

    // A few names of each area that registers builtins, the areas in their start-up order:
    // every name of an area comes after every name of the areas before it.
    const std::vector<std::vector<const char*>> areas = {
        {"is_real", "sqrt", "random_range", "string_length", "string_replace_all", "array_length_1d"},  // Math..
        {"file_text_open_read", "file_bin_open", "file_exists", "filename_path", "parameter_count",      // File..
         "parameter_string", "environment_get_variable", "ini_open", "http_get", "http_request",
         "json_encode", "json_decode", "zip_unzip", "load_csv"},
        {"ds_exists", "ds_stack_create", "ds_list_add", "ds_map_find_value", "ds_map_secure_save",       // DS..
         "ds_priority_add", "ds_grid_get"},
        {"buffer_create", "buffer_base64_encode", "buffer_load_async", "vertex_create_buffer",           // Buffers..
         "vertex_submit"},
        {"vertex_format_begin", "vertex_format_end"},                                                    // Shaders..
        {"cll_release_mode", "win8_livetile_tile_clear"},                                                // Tavo..
    };
    int32_t previousLast = -1;
    for (const std::vector<const char*>& area : areas) {
        int32_t highest = -1;
        for (const char* name : area) {
            int32_t index = -1;
            EXPECT_TRUE(find_function(name, &index)) << name;
            if (index < 0)
                continue;
            EXPECT_GT(index, previousLast) << name << " comes before a builtin of an earlier area";
            highest = std::max(highest, index);
        }
        previousLast = std::max(previousLast, highest);
    }
}

// Every builtin of the font, legacy sound, script, timeline and asset-lookup tables is there in
// older and in version-2 data alike.
TEST_F(BuiltinRegistry, AssetTablesRegisteredInBothDataVersions)
{
    const char* const names[] = {
        "font_exists", "font_get_name", "font_name", "font_get_fontname", "font_get_size", "font_get_bold",
        "font_get_italic", "font_get_first", "font_get_last", "font_add_enable_aa", "font_add_get_enable_aa",
        "font_set_dynamic_texture_size", "font_get_dynamic_texture_size", "font_add", "font_add_sprite",
        "font_add_sprite_ext", "font_replace_sprite", "font_replace_sprite_ext", "font_delete", "font_set_cache_size",
        "sound_exists", "sound_get_name", "sound_name", "sound_get_kind", "sound_get_preload", "sound_discard",
        "sound_restore", "sound_add", "sound_replace", "sound_delete", "audio_delete",
        "script_exists", "script_get_name", "script_get_text", "script_execute", "asset_get_index", "asset_get_type",
        "timeline_exists", "timeline_get_name", "timeline_name", "timeline_add", "timeline_delete",
        "timeline_moment_clear", "timeline_clear", "timeline_moment_add", "timeline_moment_add_script",
        "timeline_size", "timeline_max_moment",
    };
    for (const uint32_t major : {1u, 2u}) {
        Restart();
        datafile::Writer w = BasicGame();
        w.header.major_version = major;
        ASSERT_TRUE(Load(w)) << major;
        for (const char* name : names) {
            int32_t index = -1;
            EXPECT_TRUE(find_function(name, &index)) << name << " in data of major version " << major;
        }
    }
}

// cll_release_mode swaps the unchecked grid and vertex forms in (0.5 or more) and out.
TEST_F(BuiltinRegistry, ReleaseModeSwapsTheFastForms)
{
    ASSERT_TRUE(Load(BasicGame()));
    auto functionOf = [](const char* name) {
        int32_t index = -1;
        TBuiltinFunction f = nullptr;
        EXPECT_TRUE(find_function(name, &index)) << name;
        builtin_get_info(index, nullptr, &f, nullptr);
        return f;
    };
    int32_t mode = -1;
    ASSERT_TRUE(find_function("cll_release_mode", &mode));
    const TBuiltinFunction checkedGrid = functionOf("ds_grid_set"), checkedVertex = functionOf("vertex_submit");
    for (const double flag : {1.0, 0.0}) {
        RValue arg{}, result{};
        rvalue_set_real(&arg, flag);
        rvalue_set_undefined(&result);
        RValue* args[] = {&arg};
        Call_BuiltinFunction(nullptr, nullptr, &result, 1, mode, args);
        EXPECT_EQ(functionOf("ds_grid_set") == checkedGrid, flag < 0.5) << flag;
        EXPECT_EQ(functionOf("vertex_submit") == checkedVertex, flag < 0.5) << flag;
    }
}

// Steam mode, switched on by the -steam option or by the header's Steam bit, leaves the
// external-call builtins out of the table; the rest of their area is there either way.
TEST_F(BuiltinRegistry, SteamModeLeavesTheExternalCallsOut)
{
    const RunnerSettings saved = g_RunnerSettings;
    struct Case {
        const char* how;
        std::vector<std::string> args;
        uint32_t infoFlags;
        bool steam;
    };
    const Case cases[] = {
        {"no option", {}, 0, false},
        {"-steam", {"-steam"}, 0, true},
        {"header bit 12", {}, 1u << 12, true},
    };
    for (const Case& c : cases) {
        Restart();
        g_RunnerSettings = RunnerSettings{};
        CommandLine_Parse(c.args);
        datafile::Writer w = BasicGame();
        w.header.info_flags = c.infoFlags;
        ASSERT_TRUE(Load(w)) << c.how;
        for (const char* name : {"external_define", "external_call", "external_free", "external_define0",
                                 "external_define8", "external_call0", "external_call8"}) {
            int32_t index = -1;
            EXPECT_EQ(find_function(name, &index), !c.steam) << name << " with " << c.how;
        }
        for (const char* name : {"event_perform_object", "window_handle", "show_debug_message"}) {
            int32_t index = -1;
            EXPECT_TRUE(find_function(name, &index)) << name << " with " << c.how;
        }
    }
    g_RunnerSettings = saved;
}

}  // namespace
