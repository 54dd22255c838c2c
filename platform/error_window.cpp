// platform/error_window.cpp: the modal error window and message box through SDL's message box,
// which waits for the player in a helper process it forks (its own X11 box, or zenity). While a
// box is open the terminate and interrupt signals (SIGTERM, SIGINT) close it: the helper is
// killed, the box call returns, and the signal goes on to the handler it was meant for (SDL's
// quit request, or the default end). Every helper dies with the process that opened its box, so
// a game killed outright leaves no box behind either.
#include "platform/error_window.h"

#include <SDL.h>

#include <atomic>
#include <csignal>
#include <new>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// What a box's helpers and the process that opened the box share: a page mapped before any fork.
struct BoxShared {
    std::atomic<pid_t> helper;  // the newest process forked while the box is open (0: none yet)
    std::atomic<int> signal;    // the signal that closed the box (0: none)
};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

BoxShared* s_shared = nullptr;
volatile sig_atomic_t s_boxOpen = 0;  // forks made now are the box's helpers (read in the child)
sigset_t s_caught;                     // the signals that close the open box
pid_t s_opener = 0;
bool s_ending = false;  // a signal closed a box: the process is ending, and no box waits again

// In every process forked while a box is open: dies with the process that opened the box, takes
// the default action of the signals that close the box, and tells its process id (or ends at once
// when the box was closed before it began).
void BoxHelper_Forked()
{
    if (!s_boxOpen || !s_shared)
        return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (const int sig : {SIGTERM, SIGINT})
        if (sigismember(&s_caught, sig) == 1)
            std::signal(sig, SIG_DFL);
    s_shared->helper.store(getpid());
    if (s_shared->signal.load() != 0 || getppid() != s_opener)
        _exit(1);
}

// SIGTERM or SIGINT while a box is open: the helper showing it is killed.
void BoxSignal_Close(int sig)
{
    s_shared->signal.store(sig);
    const pid_t helper = s_shared->helper.load();
    if (helper > 0)
        kill(helper, SIGKILL);
}

// Whether the process has been asked to end (a box closed by a signal, or a quit request that
// waits in SDL's queue): no box is opened then.
bool QuitPending()
{
    if (s_ending)
        return true;
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return false;
    SDL_PumpEvents();
    return SDL_HasEvent(SDL_QUIT);
}

// A box open for the length of its scope: the signals close it, and when one did, it is raised
// again once the handlers it was meant for are back.
class OpenBox {
public:
    OpenBox()
    {
        static const bool ready = [] {
            void* page = mmap(nullptr, sizeof(BoxShared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
            if (page == MAP_FAILED || pthread_atfork(nullptr, nullptr, BoxHelper_Forked) != 0)
                return false;
            s_shared = new (page) BoxShared{};
            return true;
        }();
        if (!ready)
            return;  // the box as SDL shows it, without the signals' help
        s_shared->helper.store(0);
        s_shared->signal.store(0);
        s_opener = getpid();
        struct sigaction close {};
        close.sa_handler = BoxSignal_Close;
        sigemptyset(&close.sa_mask);
        sigemptyset(&s_caught);
        for (Caught& c : caught_) {
            sigaction(c.sig, nullptr, &c.old);
            if (c.old.sa_handler == SIG_IGN)  // a signal the process ignores stays ignored
                continue;
            sigaction(c.sig, &close, nullptr);
            sigaddset(&s_caught, c.sig);
        }
        s_boxOpen = 1;
        guarded_ = true;
    }
    ~OpenBox()
    {
        if (!guarded_)
            return;
        s_boxOpen = 0;
        for (const Caught& c : caught_)
            sigaction(c.sig, &c.old, nullptr);
        const int sig = s_shared->signal.load();
        if (sig == 0)
            return;
        const pid_t helper = s_shared->helper.load();
        if (helper > 0)
            waitpid(helper, nullptr, 0);  // killed: reaped here when SDL stopped waiting for it
        s_ending = true;
        raise(sig);
    }
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;

    // Whether a signal closed the box.
    bool Closed() const { return guarded_ && s_shared->signal.load() != 0; }

private:
    struct Caught {
        int sig;
        struct sigaction old;
    } caught_[2] = {{SIGTERM, {}}, {SIGINT, {}}};
    bool guarded_ = false;
};
}  // namespace

// Drops the carriage returns of "\r\n" line ends (the box breaks lines on '\n'), then shows it.
bool Platform_ShowErrorWindow(const char* title, const char* text)
{
    std::string body;
    for (const char* p = text ? text : ""; *p; ++p)
        if (*p != '\r' || (p[1] != '\n'))
            body += *p == '\r' ? '\n' : *p;
    OpenBox box;
    if (QuitPending())
        return false;
    const bool shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title && *title ? title : "Error", body.c_str(),
                                                nullptr) == 0;
    return shown && !box.Closed();
}

// A message box with buttons.
int Platform_MessageBox(const char* title, const char* text, const char* const* buttons, int count)
{
    if (count < 1 || count > 5)
        return -1;
    SDL_MessageBoxButtonData data[5];
    for (int i = 0; i < count; i++)
        data[i] = SDL_MessageBoxButtonData{0, i, buttons[i]};
    data[0].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    data[count - 1].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    const SDL_MessageBoxData message{SDL_MESSAGEBOX_INFORMATION, nullptr, title && *title ? title : "",
                                     text ? text : "", count, data, nullptr};
    int chosen = -1;
    OpenBox box;
    if (QuitPending())
        return -1;
    const bool shown = SDL_ShowMessageBox(&message, &chosen) == 0;
    return shown && !box.Closed() ? chosen : -1;
}
