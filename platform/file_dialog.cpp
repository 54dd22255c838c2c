// platform/file_dialog.cpp: the file chooser through zenity or kdialog.
#include "platform/file_dialog.h"

#include "platform/os_services.h"

namespace {
// The starting path: the folder and the name joined; never taken for an option.
std::string StartPath(const FileDialogRequest& r)
{
    // With directory "/home/a" and name "b.txt" the path is "/home/a/b.txt". An empty directory
    // gets no '/', so a bare name stays relative instead of landing in the root.
    std::string p = r.directory;
    if (!p.empty() && p.back() != '/')
        p += '/';
    p += r.name;
    // A name such as "-x.txt" becomes "./-x.txt", the same file without the leading dash.
    if (!p.empty() && p[0] == '-')
        p = "./" + p;
    return p;
}

// The extensions as a pattern list ("*.txt *.doc").
std::string Patterns(const FileDialogRequest& r)
{
    // Stays empty without extensions, which the caller takes as no filter argument.
    std::string out;
    for (const std::string& e : r.extensions)
        out += (out.empty() ? "*." : " *.") + e;
    return out;
}
}  // namespace

// The arguments of each program.
std::vector<std::string> Platform_FileDialogArguments(const std::string& program, const std::string& kind,
                                                      const FileDialogRequest& r)
{
    std::vector<std::string> argv{program};
    const std::string start = StartPath(r), patterns = Patterns(r);
    if (kind == "zenity") {
        argv.push_back("--file-selection");
        if (r.save) {
            argv.push_back("--save");
            argv.push_back("--confirm-overwrite");
        }
        if (!start.empty())
            argv.push_back("--filename=" + start);
        if (!r.title.empty())
            argv.push_back("--title=" + r.title);
        if (!patterns.empty())
            argv.push_back("--file-filter=" + patterns);
    } else {
        argv.push_back(r.save ? "--getsavefilename" : "--getopenfilename");
        // The start is positional here and the patterns follow it, so "." holds its place when
        // there is none.
        argv.push_back(start.empty() ? "." : start);
        if (!patterns.empty())
            argv.push_back(patterns);
        if (!r.title.empty()) {
            std::string title = r.title;
            // The title is an argument of its own here, not joined with '=' as for zenity: "--x"
            // is cut to "x" so that it can't pass for an option.
            while (!title.empty() && title[0] == '-')
                title.erase(0, 1);
            argv.push_back("--title");
            argv.push_back(title);
        }
    }
    return argv;
}

// Runs the first chooser installed.
FileDialogAnswer Platform_FileDialog(const FileDialogRequest& request, std::string* path, void (*whileWaiting)())
{
    for (const char* kind : {"zenity", "kdialog"}) {
        const std::string program = Platform_FindProgram(kind);
        if (program.empty())
            continue;
        std::string out;
        const int status = Platform_RunCapture(Platform_FileDialogArguments(program, kind, request), &out, whileWaiting);
        // A negative status moves on to the next chooser; another nonzero status or empty output
        // ends the search as cancelled, so the player isn't asked twice.
        if (status < 0)
            continue;
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        if (status != 0 || out.empty())
            return FileDialogAnswer::Cancelled;
        *path = out;
        return FileDialogAnswer::Chosen;
    }
    return FileDialogAnswer::Unavailable;
}
