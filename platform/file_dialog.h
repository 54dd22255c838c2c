// platform/file_dialog.h: the desktop's file chooser for the open and save dialogs. SDL has
// none, so a helper program is run when one is installed (zenity, else kdialog), always from an
// argument vector, never through a shell.
#pragma once
#include <string>
#include <vector>

enum class FileDialogAnswer { Chosen, Cancelled, Unavailable };

struct FileDialogRequest {
    bool save = false;
    std::vector<std::string> extensions;  // without "*." (empty: every file)
    std::string name, directory, title;   // any may be empty
};

// Runs the chooser and waits, calling whileWaiting (when given) about every 50 ms meanwhile;
// the chosen path in *path.
FileDialogAnswer Platform_FileDialog(const FileDialogRequest& request, std::string* path,
                                     void (*whileWaiting)() = nullptr);
// The argument vector for a chooser program ("zenity" or "kdialog") at a path.
std::vector<std::string> Platform_FileDialogArguments(const std::string& program, const std::string& kind,
                                                      const FileDialogRequest& request);
