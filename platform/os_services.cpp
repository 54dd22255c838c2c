// platform/os_services.cpp: the desktop opener, the locale, the network interfaces and helper
// programs over POSIX (posix_spawn, getifaddrs).
#include "platform/os_services.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

// Answers small desktop queries and runs helper programs, keeping no state but the list of opener
// children. Opening an address looks its helper up on PATH, spawns it and returns without waiting;
// each later call first collects the openers that have ended, so they do not pile up as zombies. A
// captured run instead blocks until its child closes the pipe and exits. Locale language and
// region are cut from a name such as the one the environment lookup returns.
extern char** environ;

namespace {
std::vector<pid_t> s_openers;  // opener processes not yet reaped

// Reaps the openers that have ended.
void ReapOpeners()
{
    for (size_t i = 0; i < s_openers.size();) {
        // With WNOHANG, 0 means still running. The child's pid (now reaped) and -1 (nothing left
        // to wait for) both drop the entry; the index then stays put because the next entry has
        // moved into it.
        if (waitpid(s_openers[i], nullptr, WNOHANG) != 0)
            s_openers.erase(s_openers.begin() + long(i));
        else
            ++i;
    }
}

// The argument vector as C texts (pointing into argv).
std::vector<char*> CArgs(const std::vector<std::string>& argv)
{
    std::vector<char*> out;
    for (const std::string& a : argv)
        out.push_back(const_cast<char*>(a.c_str()));
    // posix_spawn finds the end of the arguments by this null pointer.
    out.push_back(nullptr);
    return out;
}
}  // namespace

// Starts xdg-open on the address.
bool Platform_OpenURL(const char* url)
{
    ReapOpeners();
    const std::string opener = Platform_FindProgram("xdg-open");
    if (opener.empty() || !url)
        return false;
    std::vector<char*> args = CArgs({opener, url});
    pid_t pid = 0;
    if (posix_spawn(&pid, opener.c_str(), nullptr, nullptr, args.data(), environ) != 0)
        return false;
    s_openers.push_back(pid);
    return true;
}

// The first locale variable that is set.
std::string Platform_LocaleName()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        // A variable set to an empty text counts as unset, so the search goes on to the next one.
        if (v && *v)
            return v;
    }
    return "";
}

// The language part.
std::string Platform_LocaleLanguage(const std::string& locale)
{
    if (locale == "C" || locale == "POSIX")
        return "";
    // "de_AT.UTF-8" gives "de"; with no separator the whole name is returned.
    return locale.substr(0, locale.find_first_of("_.@"));
}

// The region part.
std::string Platform_LocaleRegion(const std::string& locale)
{
    const size_t under = locale.find('_');
    if (under == std::string::npos)
        return "";
    const size_t end = locale.find_first_of(".@", under + 1);
    // For "de_AT.UTF-8", under is 2 and end is 5, so two characters from index 3 give "AT".
    return locale.substr(under + 1, end == std::string::npos ? std::string::npos : end - under - 1);
}

// An interface up and running, not loopback, with an address.
bool Platform_NetworkConnected()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        // An entry may carry no address, so that is tested before the family is read below.
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING))
            continue;
        found = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
    }
    freeifaddrs(list);
    return found;
}

// Searches PATH for an executable file.
std::string Platform_FindProgram(const char* name)
{
    const char* path = std::getenv("PATH");
    const std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // The <= lets a trailing colon count: "/usr/bin:" has size 9, and the pass at start 9 yields
    // an empty entry, which means the current directory.
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        struct stat st;
        // Directories can pass the X_OK test too, hence the regular-file check.
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return "";
}

// Spawns the program with its standard output on a pipe and reads it to the end.
int Platform_RunCapture(const std::vector<std::string>& argv, std::string* output, void (*whileWaiting)())
{
    if (argv.empty())
        return -1;
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<char*> args = CArgs(argv);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or read would never report end of file after the child
    // exits.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return -1;
    }
    char chunk[4096];
    for (;;) {
        if (whileWaiting) {
            pollfd p{fds[0], POLLIN, 0};
            const int ready = poll(&p, 1, 50);
            // After 50 ms without output, or on a signal, the callback gets a turn; while output
            // keeps arriving it is not called.
            if (ready == 0 || (ready < 0 && errno == EINTR)) {
                whileWaiting();
                continue;
            }
        }
        const ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Output is appended to what the text already holds; without a target it is still drained,
        // so the child cannot block on a full pipe.
        if (output)
            output->append(chunk, size_t(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    // A child ended by a signal has no exit status and gives -1, like a failed start.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Sleeps.
void Platform_Sleep(double seconds)
{
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The pages wholly inside the range, advised away.
void Platform_ReleasePages(void* begin, size_t bytes)
{
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // Start rounds up and end rounds down, sparing neighbours on shared edge pages. With 4096-byte
    // pages, address 5000 and 10000 bytes give 8192 to 12288, one page; a range holding no whole
    // page releases nothing.
    const uintptr_t start = (uintptr_t(begin) + page - 1) / page * page, end = (uintptr_t(begin) + bytes) / page * page;
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}
