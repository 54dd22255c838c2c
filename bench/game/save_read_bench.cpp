// bench/game/save_read_bench.cpp: reading a save of 1,000,000 lines (a real first line, then
// short lines) with open_savefile, and the same file read line by line through the text-file
// builtins with each line appended to a text (the loop every script's `+=` pays for), against
// reading the file's bytes; and 10,000 appends to a text value against appending the same bytes
// to a std::string. Same run, same files.
#include "bench_game_data.h"
#include "core/value_ops.h"
#include "framework/game_code.h"
#include "io/base64.h"
#include "io/save_area.h"
#include "io/whole_file.h"
#include "core/mem.h"
#include "object/globals.h"
#include "runner/code_chunks.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
constexpr int kLines = 1000000;
const char* const kSave = "Spory_Quon_Save_1";

// The compiled game loaded, a save area of its own holding the 1,000,000-line save.
QXObjectBase* Game()
{
    static int generation = -1;
    if (generation == BenchGame_Generation())
        return Variable_GlobalObject();
    [] {
        static const std::string dir = SQ_BENCH_SAVE_AREA "/save_read";
        BenchGame_StartHeadless();
        std::filesystem::remove_all(dir);
        setenv("XDG_DATA_HOME", dir.c_str(), 1);
        Code_SetLinkInit(InitCompiledCodeLink);
        datafile::Writer w = BenchGame_Writer();
        BenchGame_BuildAndLoad(w);
        SaveArea_Reset();
        SaveArea_SetProgramDirectory(dir.c_str());
        const std::string ini = "[Settings]\r\nName=\"Bench\"\r\nMusic=\"50\"\r\n[Main]\r\nRecentLevel=\"30\"\r\n";
        std::string line(Base64_EncodedSize(ini.size()), '\0');
        Base64Encode(ini.data(), ini.size(), line.data());
        std::ofstream out(SaveArea_SaveDirectory() + kSave, std::ios::binary);
        out << line.c_str() << "\n";
        for (int i = 1; i < kLines; ++i)
            out << "ab\n";
        setenv("XDG_DATA_HOME", SQ_BENCH_SAVE_AREA, 1);  // the next game loaded saves in the common area
    }();
    generation = BenchGame_Generation();
    return Variable_GlobalObject();
}

// The baseline: the file's bytes read whole.
void BM_ReadTheBytes(benchmark::State& state)
{
    Game();
    for (auto _ : state) {
        int length = 0;
        void* bytes = ReadSaveFile(kSave, &length);
        benchmark::DoNotOptimize(length);
        MemFree(bytes);
    }
}
BENCHMARK(BM_ReadTheBytes)->Unit(benchmark::kMillisecond);

// open_savefile and close_savefile(0): the game reading the save.
void BM_OpenSavefile(benchmark::State& state)
{
    QXObjectBase* self = Game();
    for (auto _ : state) {
        GameValue name(kSave), keep(0.0);
        Game_Script(cll_Script_open_savefile, self, self, {name.p()});
        Game_Script(cll_Script_close_savefile, self, self, {keep.p()});
    }
}
BENCHMARK(BM_OpenSavefile)->Unit(benchmark::kMillisecond);

// Every line through file_text_readln, appended with "#" to a text: the reading loop a script
// writes.
void BM_ReadEveryLineIntoAText(benchmark::State& state)
{
    QXObjectBase* self = Game();
    for (auto _ : state) {
        GameValue name(kSave), handle, text(""), line, hash("#");
        Game_Call(bf::file_text_open_read, self, self, handle.p(), {name.p()});
        while (Game_CallReal(bf::file_text_eof, self, self, {handle.p()}) <= 0.5) {
            Game_Call(bf::file_text_readln, self, self, line.p(), {handle.p()});
            rvalue_add_assign(text.p(), line.p());
            rvalue_add_assign(text.p(), hash.p());
        }
        Game_CallDiscard(bf::file_text_close, self, self, {handle.p()});
        benchmark::DoNotOptimize(text.v.pStr->m_length);
    }
}
BENCHMARK(BM_ReadEveryLineIntoAText)->Unit(benchmark::kMillisecond);

// 10,000 appends of a short text to a text value.
void BM_TextAppends(benchmark::State& state)
{
    GameValue piece("a line#");
    for (auto _ : state) {
        GameValue text("");
        for (int i = 0; i < 10000; ++i)
            rvalue_add_assign(text.p(), piece.p());
        benchmark::DoNotOptimize(text.v.pStr->m_length);
    }
}
BENCHMARK(BM_TextAppends)->Unit(benchmark::kMicrosecond);

// The baseline: the same bytes appended to a std::string.
void BM_StringAppends(benchmark::State& state)
{
    const std::string piece = "a line#";
    for (auto _ : state) {
        std::string text;
        for (int i = 0; i < 10000; ++i)
            text += piece;
        benchmark::DoNotOptimize(text.size());
    }
}
BENCHMARK(BM_StringAppends)->Unit(benchmark::kMicrosecond);
}  // namespace
