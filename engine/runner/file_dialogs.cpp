// runner/file_dialogs.cpp: filter parsing and the open and save dialogs over the platform's
// chooser.
#include "runner/file_dialogs.h"

#include "core/console.h"
#include "io/save_area.h"
#include "platform/application.h"
#include "platform/file_dialog.h"
#include "platform/window.h"

#include <cstring>

namespace {
bool s_unavailableSaid = false;

// While the chooser is open the game window keeps answering the desktop: its events are
// pumped, a close asked for is passed on (the game ends once the running event returned), the
// rest is dropped (the game is not running meanwhile).
void OnClose() { Platform_RequestClose(); }
const PlatformWindowHandlers kHandlers{OnClose, OnClose, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
void DefaultPump() { Platform_Window_PumpEvents(kHandlers); }
void (*s_pump)() = DefaultPump;

// Splits text at every separator.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return out;
        start = at + 1;
    }
}

// The extensions of one pattern field: "*." removed, then split at ';'.
void AddExtensions(std::string field, std::vector<std::string>& out)
{
    for (size_t at; (at = field.find("*.")) != std::string::npos;)
        field.erase(at, 2);
    for (const std::string& piece : Split(field, ';'))
        if (!piece.empty() && piece != "*")
            out.push_back(piece);
}

// One dialog.
std::string Run(bool save, const char* filter, const char* name, const char* directory, const char* title)
{
    FileDialogRequest request;
    request.save = save;
    request.extensions = FileFilter_Parse(filter);
    request.name = name ? name : "";
    request.directory = directory ? directory : "";
    request.title = title ? title : "";
    std::string path;
    const FileDialogAnswer answer = Platform_FileDialog(request, &path, s_pump);
    g_DebugConsole->Output(save ? "QXGetSaveFileName return = %s\n" : "QXGetOpenFileName return = %s\n",
                           answer == FileDialogAnswer::Chosen ? path.c_str() : "(null)");
    if (answer == FileDialogAnswer::Unavailable) {
        if (!s_unavailableSaid)
            g_OutputConsole->Output("File dialogs need zenity or kdialog, and neither is installed: every dialog "
                                    "answers cancel (an empty name)\n");
        s_unavailableSaid = true;
        return "";
    }
    if (answer != FileDialogAnswer::Chosen)
        return "";
    // The player chose it: the file layer may read it, and write it when it was a save.
    FileAccessList_Add(&g_FileReadList, path.c_str(), false);
    if (save)
        FileAccessList_Add(&g_FileWriteList, path.c_str(), false);
    return path;
}
}  // namespace

// What runs while a chooser is open (null: the window's pump).
void FileDialog_SetPump(void (*pump)()) { s_pump = pump ? pump : DefaultPump; }

// The filter's extensions.
std::vector<std::string> FileFilter_Parse(const char* filter)
{
    std::vector<std::string> out;
    if (!filter || !*filter) {
        g_DebugConsole->Output("WARNING: No file filters found '%s'\n", filter ? filter : "");
        return out;
    }
    const std::vector<std::string> fields = Split(filter, '|');
    if (fields.size() == 1) {
        const std::string& f = fields[0];
        if (f != "*" && f != "*." && f != "*.*" && f != ".*")
            AddExtensions(f, out);
        return out;
    }
    for (size_t i = 1; i < fields.size(); i += 2)
        AddExtensions(fields[i], out);
    return out;
}

std::string FileDialog_GetOpenFileName(const char* filter, const char* name, const char* directory, const char* title)
{
    return Run(false, filter, name, directory, title);
}

std::string FileDialog_GetSaveFileName(const char* filter, const char* name, const char* directory, const char* title)
{
    return Run(true, filter, name, directory, title);
}
