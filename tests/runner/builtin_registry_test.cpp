// tests/runner/builtin_registry_test.cpp: the builtin table as start-up leaves it: every area
// registered through the start-up order, each name once, each short enough to be kept whole.
#include "loader_support.h"

#include "core/builtin_table.h"
#include "core/rvalue.h"
#include "runner/builtin_areas.h"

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

}  // namespace
