// runner/external_functions.cpp: native library functions for scripts and extension packages.
// Libraries load only from the library folder beside the executable, by file name, after the
// platform's checks (real path inside the folder, a regular file that neither group nor others
// may write): never from the save area, where any file dropped by the game or another program
// would then run, nor from the current folder or the game file's folder. Calls are made through
// a typed entry of the exact argument pattern (up to four arguments mixing numbers and texts,
// up to sixteen numbers).
#include "runner/external_functions.h"

#include "core/arg_readers.h"
#include "core/console.h"
#include "core/rvalue.h"
#include "ds/ds_map_native.h"
#include "io/async_request.h"
#include "platform/dynamic_library.h"
#include "platform/paths.h"
#include "runner/command_line.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <strings.h>
#include <utility>
#include <vector>

namespace {
struct ExternalFunction {
    std::string name;  // the library name as defined
    std::string path;  // the real path it was loaded from
    void* library = nullptr;
    std::string symbol;
    void* address = nullptr;
    int32_t callKind = 0;
    int32_t argc = 0;
    uint32_t textMask = 0;  // bit k: argument k is a text
    bool textResult = false;
};
std::vector<ExternalFunction> s_functions;
std::string s_folder;  // empty: beside the executable

// One argument as the call passes it.
struct Arg {
    double number = 0;
    const char* text = "";
};

template <bool Text>
auto Pick(const Arg& a)
{
    if constexpr (Text)
        return a.text;
    else
        return a.number;
}

// Calls fn as R(args...) where argument k is a text when bit k of Mask is set.
template <class R, uint32_t Mask, size_t... K>
R CallPattern(void* fn, const Arg* a, std::index_sequence<K...>)
{
    using F = R (*)(std::conditional_t<((Mask >> K) & 1u) != 0, const char*, double>...);
    return reinterpret_cast<F>(fn)(Pick<((Mask >> K) & 1u) != 0>(a[K])...);
}

template <class R>
using Caller = R (*)(void*, const Arg*);

template <class R, size_t N, uint32_t Mask>
R CallN(void* fn, const Arg* a)
{
    return CallPattern<R, Mask>(fn, a, std::make_index_sequence<N>{});
}

// Every pattern of n arguments: for n <= 4 each text mask, above that numbers only.
template <class R, size_t N, uint32_t... M>
constexpr std::array<Caller<R>, sizeof...(M)> MasksOf(std::integer_sequence<uint32_t, M...>)
{
    return {&CallN<R, N, M>...};
}
template <class R, size_t N>
constexpr auto kMasks = MasksOf<R, N>(std::make_integer_sequence<uint32_t, (N <= 4 ? (1u << N) : 1u)>{});
template <class R, size_t... N>
constexpr std::array<const Caller<R>*, sizeof...(N)> TablesOf(std::index_sequence<N...>)
{
    return {kMasks<R, N>.data()...};
}
template <class R>
constexpr auto kTables = TablesOf<R>(std::make_index_sequence<kExternalMaxArgs + 1>{});

// A file name of the library folder: no folder part and no "..".
bool PlainName(const char* name)
{
    return name && *name && !std::strchr(name, '/') && !std::strchr(name, '\\') && !std::strstr(name, "..") &&
           std::strcmp(name, ".") != 0;
}

// A library handle already held for a real path.
void* HeldLibrary(const std::string& path)
{
    for (auto f = s_functions.rbegin(); f != s_functions.rend(); ++f)
        if (f->library && f->path == path)
            return f->library;
    return nullptr;
}

// The file names tried for a library name.
std::vector<std::string> Candidates(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return {name};
    const std::string base = name.substr(0, dot);
    const char* extension = name.c_str() + dot + 1;
    const bool foreign = strcasecmp(extension, "dll") == 0 || strcasecmp(extension, "dylib") == 0;
    std::vector<std::string> tries;
    for (const std::string& c : {foreign ? base + ".so" : name, base + ".so", "lib" + base + ".so"})
        if (std::find(tries.begin(), tries.end(), c) == tries.end())
            tries.push_back(c);
    return tries;
}

// The engine entry points handed to a library's callback registration.
void QueueAsyncEvent(int map, int event) { PostAsyncEvent(map, event); }
bool AddNumber(int map, const char* key, double value) { return DsMapAddReal(map, key, value); }
bool AddText(int map, const char* key, const char* text) { return DsMapAddString(map, key, text); }
}  // namespace

// The folder beside the executable unless a test set one.
const std::string& ExternalLibrary_Folder()
{
    static std::string beside;
    if (!s_folder.empty())
        return s_folder;
    if (beside.empty())
        beside = Platform_ExecutableDirectory() + "lib/";
    return beside;
}

// Null or empty: beside the executable.
void ExternalLibrary_SetFolder(const char* folder)
{
    s_folder = folder ? folder : "";
    if (!s_folder.empty() && s_folder.back() != '/')
        s_folder += '/';
}

// Each try checked by the platform, shared when already held.
void* ExternalLibrary_Open(const char* name, std::string* usedPath)
{
    const std::string& folder = ExternalLibrary_Folder();
    for (const std::string& c : Candidates(name)) {
        std::string real, why;
        if (!Platform_LibraryCheckInFolder(folder.c_str(), c.c_str(), &real, &why)) {
            g_OutputConsole->Output("error trying to load %s - %s\n", (folder + c).c_str(), why.c_str());
            continue;
        }
        if (void* held = HeldLibrary(real)) {
            *usedPath = real;
            return held;
        }
        if (void* h = Platform_LibraryOpen(real.c_str(), &why)) {
            *usedPath = real;
            return h;
        }
        g_OutputConsole->Output("error trying to load %s - %s\n", real.c_str(), why.c_str());
    }
    return nullptr;
}

// Defines a function.
int32_t ExternalFunction_Define(const char* library, const char* symbol, int32_t callKind, int32_t argc,
                                const bool* textArgs, bool textResult)
{
    if (argc < 0 || argc > kExternalMaxArgs || !symbol || !*symbol)
        return -1;
    uint32_t mask = 0;
    for (int32_t k = 0; k < argc; k++)
        mask |= textArgs && textArgs[k] ? 1u << k : 0u;
    if (argc > 4 && mask != 0)
        return -1;
    if (!PlainName(library)) {
        g_OutputConsole->Output("external library \"%s\" refused: a library is named by its file name in %s\n",
                                library ? library : "", ExternalLibrary_Folder().c_str());
        return -1;
    }
    if (g_RunnerSettings.externalCalls) {
        g_OutputConsole->Output("external function %s of %s not loaded: external calls are switched off (-ext)\n",
                                symbol, library);
        return -1;
    }
    std::string path;
    void* h = ExternalLibrary_Open(library, &path);
    if (!h)
        return -1;
    void* address = Platform_LibrarySymbol(h, symbol);
    if (!address) {
        if (!HeldLibrary(path))
            Platform_LibraryClose(h);
        return -1;
    }
    s_functions.push_back({library, path, h, symbol, address, callKind, argc, mask, textResult});
    if (std::strcmp(symbol, "RegisterCallbacks") == 0) {
        using Register = void (*)(void*, void*, void*, void*);
        reinterpret_cast<Register>(address)(reinterpret_cast<void*>(&QueueAsyncEvent),
                                            reinterpret_cast<void*>(&CreateDsMap), reinterpret_cast<void*>(&AddNumber),
                                            reinterpret_cast<void*>(&AddText));
    }
    return int32_t(s_functions.size()) - 1;
}

// Calls a function.
void ExternalFunction_Call(int32_t id, int32_t argc, const RValue* args, RValue* result)
{
    rvalue_set_real(result, 0);
    if (id < 0 || id >= int32_t(s_functions.size()) || g_RunnerSettings.externalCalls)
        return;
    const ExternalFunction& f = s_functions[size_t(id)];
    if (!f.library || !f.address || argc != f.argc)
        return;
    Arg a[kExternalMaxArgs];
    // A text argument passes a string's text or a pointer value's address (else an empty
    // text); a number argument passes numbers as they are and strings and objects converted.
    for (int32_t k = 0; k < argc; k++) {
        const RValue* v = &args[k];
        const uint32_t kind = rvalue_kind(v);
        if ((f.textMask >> k) & 1u) {
            if (kind == VALUE_STRING && v->pStr && v->pStr->m_text)
                a[k].text = v->pStr->m_text;
            else if (kind == VALUE_PTR && v->ptr)
                a[k].text = static_cast<const char*>(v->ptr);
            continue;
        }
        switch (kind) {
        case VALUE_NUMBER:
        case VALUE_BOOL: a[k].number = v->val; break;
        case VALUE_INT32: a[k].number = v->v32; break;
        case VALUE_INT64: a[k].number = double(v->v64); break;
        case VALUE_STRING:
        case VALUE_OBJECT: a[k].number = arg_real(args, k); break;
        default: break;
        }
    }
    if (f.textResult) {
        const char* text = kTables<const char*>[size_t(argc)][f.textMask](f.address, a);
        RValue_SetString(result, text ? text : "");
    } else {
        rvalue_set_real(result, kTables<double>[size_t(argc)][f.textMask](f.address, a));
    }
}

// Closes a library once; its functions keep their ids and answer 0.
void ExternalFunction_Free(const char* library)
{
    if (!library)
        return;
    void* closing = nullptr;
    for (ExternalFunction& f : s_functions)
        if (f.library && (f.path == library || f.name == library)) {
            closing = f.library;
            break;
        }
    if (!closing)
        return;
    for (ExternalFunction& f : s_functions)
        if (f.library == closing)
            f.library = nullptr;
    Platform_LibraryClose(closing);
}

// The table's length.
int32_t ExternalFunction_Count() { return int32_t(s_functions.size()); }

// Forgets everything.
void ExternalFunction_Reset()
{
    for (ExternalFunction& f : s_functions)
        if (f.library) {
            void* h = f.library;
            for (ExternalFunction& g : s_functions)
                if (g.library == h)
                    g.library = nullptr;
            Platform_LibraryClose(h);
        }
    s_functions.clear();
}
