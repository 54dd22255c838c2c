// tests/io/io_fixture.h: a save area and a program folder in a temporary folder, with the
// file-name mapping pointed at them for the length of a test.
#pragma once
#include "io/save_area.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

class IoTest : public ::testing::Test {
protected:
    IoTest()
        : xdg_("XDG_DATA_HOME", (tmp_.path() + "/xdg").c_str()),
          home_("HOME", (tmp_.path() + "/home").c_str())
    {
        SaveArea_Reset();
        program_ = tmp_.path() + "/game/";
        std::filesystem::create_directories(program_);
        SaveArea_SetProgramDirectory(program_.c_str());
        save_ = SaveArea_SaveDirectory();
    }
    ~IoTest() override { SaveArea_Reset(); }

    // Path of a file in the save area / program folder / temporary folder.
    std::string Save(const std::string& name) const { return save_ + name; }
    std::string Program(const std::string& name) const { return program_ + name; }
    std::string Tmp(const std::string& name) const { return tmp_.path() + "/" + name; }

    // Writes a file, creating its folders.
    static void Put(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(WriteFileText(path, text)) << path;
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

    TempDir tmp_;
    ScopedEnv xdg_, home_;
    std::string program_, save_;
};
