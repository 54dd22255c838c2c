// sqgen: writes the game's generated content into a folder: the pictures (PNG), the sound
// effects (WAV), the music loops (Ogg Vorbis) and the code list that binds the data file's code
// entries to the compiled game's code table; the level pictures are maps of the content folder's
// rooms. Same inputs, same bytes.
//   sqgen <out folder> <code_table.inc> <font folder> <content folder>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "sqgen/pictures.h"
#include "sqgen/sounds.h"

namespace {

// Writes bytes to a file; false when it cannot be written.
bool Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// {"code": [every CODE_SCRIPT and CODE_EVENT name of the table, in order]}.
bool CodeList(const std::string& table, std::vector<uint8_t>& out)
{
    std::ifstream in(table);
    if (!in)
        return false;
    std::string line, json = "{\"code\": [\n";
    bool first = true;
    while (std::getline(in, line)) {
        const bool entry = line.rfind("CODE_SCRIPT(", 0) == 0 || line.rfind("CODE_EVENT(", 0) == 0;
        const size_t open = line.find('('), close = line.find(')');
        if (!entry || close == std::string::npos)
            continue;
        json += (first ? "  \"" : ",\n  \"") + line.substr(open + 1, close - open - 1) + "\"";
        first = false;
    }
    json += "\n]}\n";
    out.assign(json.begin(), json.end());
    return true;
}

}  // namespace

// Generates every file; exit status 1 on the first failure, 2 on bad usage.
int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fputs("usage: sqgen <out folder> <code_table.inc> <font folder> <content folder>\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    std::string error;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    std::vector<uint8_t> code;
    if (!CodeList(argv[2], code))
        error = std::string("cannot read ") + argv[2];
    files.emplace_back("code.json", code);
    std::map<std::string, sqgen::LevelLayout> rooms;
    if (error.empty())
        sqgen::LevelLayout_LoadAll(argv[4], rooms, error);
    for (auto& p : sqgen::Pictures_Make(argv[3], error))
        files.emplace_back(p.file, std::move(p.png));
    for (auto& p : sqgen::MenuPictures_Make(argv[3], error))
        files.emplace_back(p.file, std::move(p.png));
    for (auto& p : sqgen::ControlPictures_Make(argv[3], error))
        files.emplace_back(p.file, std::move(p.png));
    for (auto& p : sqgen::MenuIcons_Make(argv[3], rooms, error))
        files.emplace_back(p.file, std::move(p.png));
    for (auto& p : sqgen::SettingsPictures_Make())
        files.emplace_back(p.file, std::move(p.png));
    for (auto& p : sqgen::ModelPictures_Make())
        files.emplace_back(p.file, std::move(p.png));
    for (auto& p : sqgen::HudPictures_Make(argv[3], error))
        files.emplace_back(p.file, std::move(p.png));
    for (auto& s : sqgen::Sounds_MakeEffects())
        files.emplace_back(s.file, std::move(s.data));
    for (auto& s : sqgen::Sounds_MakeMusic(error))
        files.emplace_back(s.file, std::move(s.data));
    for (const auto& [name, bytes] : files)
        if (error.empty() && !Write(dir + "/" + name, bytes))
            error = "cannot write " + dir + "/" + name;
    if (!error.empty()) {
        std::fprintf(stderr, "sqgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
