// runner/external_functions.cpp: native library functions for scripts. Libraries are found only
// in the packaged folder (beside the game data file) by plain file name: never in the save
// area, where any file dropped by the game or another program would then run, and never
// through a path. Calls are made through a typed entry of the exact argument pattern (up to
// four arguments mixing numbers and texts, up to sixteen numbers).
#include "runner/external_functions.h"

#include "core/console.h"
#include "core/rvalue.h"
#include "core/value_getters.h"
#include "ds/ds_map_native.h"
#include "io/async_request.h"
#include "io/save_area.h"
#include "platform/dynamic_library.h"
#include "platform/files.h"
#include "runner/command_line.h"

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {
struct ExternalFunction {
    std::string name;  // the library name as defined
    std::string path;  // where it was loaded from
    void* library = nullptr;
    std::string symbol;
    void* address = nullptr;
    int32_t callKind = 0;
    int32_t argc = 0;
    uint32_t textMask = 0;  // bit k: argument k is a text
    bool textResult = false;
};
std::vector<ExternalFunction> s_functions;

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

// A plain file name: no folder part and not "." or "..".
bool PlainName(const char* name)
{
    return name && *name && !std::strchr(name, '/') && !std::strchr(name, '\\') && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

// A library handle already held for a path.
void* HeldLibrary(const std::string& path)
{
    for (const ExternalFunction& f : s_functions)
        if (f.library && f.path == path)
            return f.library;
    return nullptr;
}

// Opens a library from the packaged folder: the name, then without its extension as
// "<base>.so" and "lib<base>.so". The path used, or empty.
void* OpenLibrary(const char* name, std::string* usedPath)
{
    const std::string folder = SaveArea_ProgramDirectory();
    const std::string full = name;
    const size_t dot = full.rfind('.');
    const std::string base = dot == std::string::npos ? full : full.substr(0, dot);
    const std::string candidates[3] = {full, base + ".so", "lib" + base + ".so"};
    for (const std::string& c : candidates) {
        const std::string path = folder + c;
        if (void* held = HeldLibrary(path)) {
            *usedPath = path;
            return held;
        }
        if (!Platform_PathExists(path.c_str()))
            continue;
        std::string why;
        if (void* h = Platform_LibraryOpen(path.c_str(), &why)) {
            *usedPath = path;
            return h;
        }
        g_OutputConsole->Output("error trying to load %s - %s\n", path.c_str(), why.c_str());
    }
    return nullptr;
}

// The engine entry points handed to a library's callback registration.
void QueueAsyncEvent(int map, int event) { PostAsyncEvent(map, event); }
bool AddNumber(int map, const char* key, double value) { return DsMapAddReal(map, key, value); }
bool AddText(int map, const char* key, const char* text) { return DsMapAddString(map, key, text); }
}  // namespace

// Defines a function.
int32_t ExternalFunction_Define(const char* library, const char* symbol, int32_t callKind, int32_t argc,
                                const bool* textArgs, bool textResult)
{
    if (argc < 0 || argc > kExternalMaxArgs || !symbol)
        return -1;
    if (!PlainName(library)) {
        g_OutputConsole->Output("external library \"%s\" refused: only plain file names in the game's folder\n",
                                library ? library : "");
        return -1;
    }
    uint32_t mask = 0;
    for (int32_t k = 0; k < argc; k++)
        mask |= textArgs && textArgs[k] ? 1u << k : 0u;
    if (argc > 4 && mask != 0)
        return -1;
    std::string path;
    void* h = OpenLibrary(library, &path);
    if (!h)
        return -1;
    void* address = Platform_LibrarySymbol(h, symbol);
    if (!address) {
        if (!HeldLibrary(path))
            Platform_LibraryClose(h);
        return -1;
    }
    s_functions.push_back({library, path, h, symbol, address, callKind, argc, mask, textResult});
    if (std::strstr(symbol, "RegisterCallbacks")) {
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
    std::string texts[kExternalMaxArgs];
    for (int32_t k = 0; k < argc; k++) {
        const RValue* v = &args[k];
        const uint32_t kind = rvalue_kind(v);
        if (kind == VALUE_STRING) {
            a[k].text = v->pStr && v->pStr->m_text ? v->pStr->m_text : "";
        } else if (kind == VALUE_PTR) {
            a[k].number = double(reinterpret_cast<uintptr_t>(v->ptr));
            texts[k] = std::to_string(reinterpret_cast<uintptr_t>(v->ptr));
            a[k].text = texts[k].c_str();
        } else {
            a[k].number = rvalue_real(const_cast<RValue*>(v));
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
