// platform/os_services.h: what the platform-service builtins ask of the machine: handing an
// address to the desktop's opener, the process locale's language and region, whether a network
// interface is up, running a helper program (a file chooser) with its output captured, and
// giving memory a block no longer needs back to the system. Programs are always started from an
// argument vector, never through a shell.
#pragma once
#include <string>
#include <vector>

// Hands an address to "xdg-open" (started without waiting, no shell); false when it could not
// be started.
bool Platform_OpenURL(const char* url);
// The process locale as the environment gives it: the first set of LC_ALL, LC_MESSAGES, LANG
// (a value such as "es_ES.UTF-8"); "" when none is set.
std::string Platform_LocaleName();
// The language (the letters before '_', '.' or '@') and the region (the letters after '_') of a
// locale name; "" for a part it has not got ("C" and "POSIX" have neither).
std::string Platform_LocaleLanguage(const std::string& locale);
std::string Platform_LocaleRegion(const std::string& locale);
// Whether an interface other than the loopback is up and running with an IPv4 or IPv6 address
// (no host is contacted).
bool Platform_NetworkConnected();
// The full path of a program found on PATH, "" when there is none.
std::string Platform_FindProgram(const char* name);
// Runs a program (argv[0] a path) with the arguments, standard output captured; its exit
// status, or -1 when it could not be run. Waits for it to end, calling whileWaiting (when
// given) about every 50 ms meanwhile (a window pumps its events there).
int Platform_RunCapture(const std::vector<std::string>& argv, std::string* output, void (*whileWaiting)() = nullptr);
// Sleeps for the given number of seconds.
void Platform_Sleep(double seconds);
// Gives the whole pages inside bytes of memory at begin back to the system; the memory stays the
// caller's, and reads as zeros when next touched. For the unused tail of a block that is still
// held (a buffer that shrank in place).
void Platform_ReleasePages(void* begin, size_t bytes);
