// runner/extension.cpp: extension packages: the EXTN reader (every offset, count and function
// number checked against the file and the chunk before anything is kept), preparation into the
// tables by function number, the start and end functions, the lookups and the calls.
#include "runner/extension.h"

#include "core/builtin_table.h"
#include "core/constant_table.h"
#include "core/error.h"
#include "core/random.h"
#include "core/rvalue.h"
#include "object/instance.h"
#include "object/script.h"
#include "runner/external_functions.h"
#include "runner/game_data.h"
#include "runner/image_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

std::vector<std::optional<CExtensionPackage>> g_ExtensionPackages;

namespace {
// The tables by function number, built by Extension_Prepare.
std::vector<int32_t> s_externalIds;  // external function id, -1 when none
std::vector<int32_t> s_callKinds;    // kExtensionCall*

// A text of the image, empty for offset 0.
std::string TextAt(ImageReader& img, uint32_t offset)
{
    const char* t = img.Text(offset);
    return t ? t : "";
}

// The chunk's limits on what its records may add up to: each record takes at least a word of
// the chunk, so no honest chunk holds more of them than it has words.
struct Budget {
    uint64_t words;
    uint64_t files = 0, functions = 0;
};

// Reads a list {count, count offsets} at offset: false when it cannot be in the file or its
// count would pass the chunk's budget.
bool ReadList(ImageReader& img, uint64_t offset, uint64_t* used, uint64_t limit, std::vector<uint32_t>* out)
{
    const int64_t n = img.ListCount(offset, uint32_t(std::min<uint64_t>(limit, 0x7FFFFFFF)));
    if (n < 0 || *used + uint64_t(n) > limit)
        return false;
    *used += uint64_t(n);
    out->clear();
    for (int64_t k = 0; k < n; k++)
        out->push_back(img.U32(offset + 4 + uint64_t(k) * 4));
    return true;
}

// A function record: {name, id, kind, return type, external name, argument count, types}.
bool ReadFunction(ImageReader& img, uint32_t at, uint64_t words, CExtensionFunction* fn)
{
    if (!img.Has(at, 24))
        return img.Fail("a function record lies beyond the end of the file");
    fn->name = TextAt(img, img.U32(at));
    fn->id = img.I32(at + 4);
    fn->kind = img.I32(at + 8);
    fn->returnType = img.I32(at + 12);
    fn->externalName = TextAt(img, img.U32(at + 16));
    fn->argc = img.I32(at + 20);
    if (fn->id >= kExtensionMaxId)
        return img.Fail("a function number is not below 65536");
    if (fn->argc > 0) {
        if (uint64_t(fn->argc) > words || !img.Has(at + 24, uint64_t(fn->argc) * 4))
            return img.Fail("a function's argument types do not fit the chunk");
        for (int32_t k = 0; k < fn->argc && k < 16; k++)
            fn->argTypes[k] = img.I32(at + 24 + uint64_t(k) * 4);
    }
    return !img.failure;
}

// A file record: {file name, final name, init name, kind, function list}.
bool ReadFile(ImageReader& img, uint32_t at, Budget& budget, CExtensionFile* file)
{
    if (!img.Has(at, 20))
        return img.Fail("a file record lies beyond the end of the file");
    file->fileName = TextAt(img, img.U32(at));
    file->finalName = TextAt(img, img.U32(at + 4));
    file->initName = TextAt(img, img.U32(at + 8));
    file->kind = img.I32(at + 12);
    std::vector<uint32_t> functions;
    if (!ReadList(img, at + 16, &budget.functions, budget.words, &functions))
        return img.Fail("a file's functions do not fit the chunk");
    for (uint32_t offset : functions) {
        file->functions.emplace_back();
        if (offset != 0 && !ReadFunction(img, offset, budget.words, &file->functions.back()))
            return false;
    }
    return !img.failure;
}

// A package record: {name, second text, third text, file list}.
bool ReadPackage(ImageReader& img, uint32_t at, Budget& budget, CExtensionPackage* package)
{
    if (!img.Has(at, 16))
        return img.Fail("a package record lies beyond the end of the file");
    char temp[16];
    std::snprintf(temp, sizeof temp, "temp%d", Random_Int(999));
    package->name = temp;
    if (const char* name = img.Text(img.U32(at)))
        package->name = name;
    package->second = TextAt(img, img.U32(at + 4));
    package->third = TextAt(img, img.U32(at + 8));
    std::vector<uint32_t> files;
    if (!ReadList(img, at + 12, &budget.files, budget.words, &files))
        return img.Fail("a package's files do not fit the chunk");
    for (uint32_t offset : files) {
        package->files.emplace_back();
        if (offset != 0 && !ReadFile(img, offset, budget, &package->files.back()))
            return false;
    }
    return !img.failure;
}

// The builtin table's view of the packages.
void InstallLookups()
{
    g_FunctionLookupHooks.find_extension = Extension_FindFunction;
    g_FunctionLookupHooks.extension_argc = Extension_GetFunctionArgc;
    g_FunctionLookupHooks.call_extension = Extension_CallFunction;
}

// Runs the start or end function of every file: a game script of that name, else the
// package's own function of that name.
bool CallFileFunctions(bool init)
{
    for (size_t p = 0; p < g_ExtensionPackages.size(); p++) {
        if (!g_ExtensionPackages[p])
            continue;
        for (size_t f = 0; f < g_ExtensionPackages[p]->files.size(); f++) {
            const std::string name = init ? g_ExtensionPackages[p]->files[f].initName
                                          : g_ExtensionPackages[p]->files[f].finalName;
            if (name.empty())
                continue;
            CInstance* temp = CInstance::Create(0, -1, false, 0, 0);
            RValue result = {{0.0}, 0, VALUE_UNDEFINED};
            bool ok = true;
            const int32_t script = Script_FindByName(name.c_str());
            if (script >= 0) {
                ok = Script_Execute(script, temp, temp, 0, &result, nullptr);
                if (!ok)
                    Error_Show(Error_GetLastError(), true);
            } else {
                const CExtensionFunction* found = nullptr;
                for (const CExtensionFile& file : g_ExtensionPackages[p]->files)
                    for (const CExtensionFunction& fn : file.functions)
                        if (!found && fn.name == name)
                            found = &fn;
                if (!found) {
                    char text[600];
                    std::snprintf(text, sizeof text,
                                  init ? "Could not locate initialization function %s"
                                       : "Could not locate finalization function %s",
                                  name.c_str());
                    Error_Show(text, true);
                    ok = false;
                } else if (found->id >= 0 && found->id < Extension_TableSize() &&
                           s_callKinds[size_t(found->id)] == kExtensionCallLibrary) {
                    ExternalFunction_Call(s_externalIds[size_t(found->id)], 0, nullptr, &result);
                }
            }
            rvalue_set_undefined(&result);
            delete temp;
            if (!ok)
                return false;
        }
    }
    return true;
}
}  // namespace

// The package list, each offset checked; nothing is kept from a refused chunk.
bool Extension_Load(ImageReader& img, const GameChunk& chunk)
{
    g_ExtensionPackages.clear();
    Budget budget{chunk.length / 4};
    uint64_t packagesUsed = 0;
    std::vector<uint32_t> packages;
    bool ok = chunk.length >= 4 && ReadList(img, chunk.offset, &packagesUsed, budget.words - 1, &packages);
    if (!ok)
        img.Fail("the package list does not fit the chunk");
    for (size_t k = 0; ok && k < packages.size(); k++) {
        g_ExtensionPackages.emplace_back();
        if (packages[k] == 0)
            continue;
        CExtensionPackage package;
        ok = ReadPackage(img, packages[k], budget, &package);
        g_ExtensionPackages.back() = std::move(package);
    }
    if (!ok || img.failure) {
        g_ExtensionPackages.clear();
        return GameData_Fail(chunk.tag, "%s", img.failure ? img.failure : "a record does not fit the chunk");
    }
    InstallLookups();
    return true;
}

// TavoGames dropped, constants added, tables built, functions defined.
bool Extension_Prepare()
{
    int32_t highest = 0;
    for (std::optional<CExtensionPackage>& package : g_ExtensionPackages) {
        if (!package)
            continue;
        if (package->name == "TavoGames") {
            package.reset();
            continue;
        }
        for (const CExtensionFile& file : package->files) {
            for (const CExtensionConstant& c : file.constants)
                add_user_constant(c.name.c_str());
            for (const CExtensionFunction& fn : file.functions)
                highest = std::max(highest, fn.id);
        }
    }
    s_externalIds.assign(size_t(highest) + 1, -1);
    s_callKinds.assign(size_t(highest) + 1, kExtensionCallNone);
    for (size_t p = 0; p < g_ExtensionPackages.size(); p++) {
        if (!g_ExtensionPackages[p])
            continue;
        std::vector<CExtensionFile>& files = g_ExtensionPackages[p]->files;
        for (size_t f = 0; f < files.size(); f++)
            for (size_t n = 0; n < files[f].functions.size(); n++) {
                CExtensionFunction& fn = files[f].functions[n];
                fn.package = int32_t(p);
                if (fn.id < 0)
                    continue;
                bool texts[kExternalMaxArgs] = {};
                for (int32_t k = 0; k < fn.argc && k < kExternalMaxArgs; k++)
                    texts[k] = fn.argTypes[k] == kExtensionText;
                s_externalIds[size_t(fn.id)] =
                    ExternalFunction_Define(files[f].fileName.c_str(), fn.externalName.c_str(),
                                            fn.kind == kExtensionCdecl ? 0 : 1, fn.argc, texts,
                                            fn.returnType == kExtensionText);
                s_callKinds[size_t(fn.id)] = kExtensionCallLibrary;
            }
    }
    InstallLookups();
    return true;
}

// Start functions, in package and file order.
bool Extension_CallInitFunctions() { return CallFileFunctions(true); }

// End functions, in package and file order.
bool Extension_CallFinalFunctions() { return CallFileFunctions(false); }

// A library function by number.
bool Extension_CallFunction(int32_t id, int32_t argc, RValue* args, RValue* result)
{
    if (id < 0 || id >= Extension_TableSize() || s_callKinds[size_t(id)] != kExtensionCallLibrary)
        return false;
    ExternalFunction_Call(s_externalIds[size_t(id)], argc, args, result);
    return true;
}

// By function index.
bool Extension_CallByFunctionIndex(int32_t index, int32_t argc, RValue* args, RValue* result)
{
    return Extension_CallFunction(index - FUNCTION_EXTENSION_BASE, argc, args, result);
}

// First match in package, file and function order.
int32_t Extension_FindFunction(const char* name)
{
    if (!name)
        return -1;
    for (const std::optional<CExtensionPackage>& package : g_ExtensionPackages) {
        if (!package)
            continue;
        for (const CExtensionFile& file : package->files)
            for (const CExtensionFunction& fn : file.functions)
                if (fn.id >= 0 && fn.name == name)
                    return fn.id;
    }
    return -1;
}

// First known count of the number.
int32_t Extension_GetFunctionArgc(int32_t id)
{
    bool seen = false;
    for (const std::optional<CExtensionPackage>& package : g_ExtensionPackages) {
        if (!package)
            continue;
        for (const CExtensionFile& file : package->files)
            for (const CExtensionFunction& fn : file.functions)
                if (fn.id == id) {
                    if (fn.argc >= 0)
                        return fn.argc;
                    seen = true;
                }
    }
    return seen ? -1 : FUNCTION_ARGC_NONE;
}

// Highest number + 1.
int32_t Extension_TableSize() { return int32_t(s_callKinds.size()); }

// Only inside the table.
void Extension_SetCallKind(int32_t id, int32_t kind)
{
    if (id >= 0 && id < Extension_TableSize())
        s_callKinds[size_t(id)] = kind;
}

// Copies in, the call by kind, copies freed.
RValue* Call_ExtensionFunction(QXObjectBase*, QXObjectBase*, RValue* result, int argc, int32_t index, RValue** args)
{
    const int64_t n = int64_t(index) - FUNCTION_EXTENSION_BASE;
    if (n < 0 || n >= Extension_TableSize()) {
        char text[160];
        std::snprintf(text, sizeof text, "Function index %d names no extension function (there are %d)", index,
                      Extension_TableSize());
        runtime_error(text, false);
        return result;
    }
    std::vector<RValue> copies(size_t(argc > 0 ? argc : 0), RValue{{0.0}, 0, VALUE_UNDEFINED});
    for (size_t k = 0; k < copies.size(); k++)
        rvalue_init_copy(&copies[k], args[k]);
    // Only library functions exist here: any other kind calls nothing and leaves the result.
    if (s_callKinds[size_t(n)] == kExtensionCallLibrary)
        ExternalFunction_Call(s_externalIds[size_t(n)], argc, copies.data(), result);
    for (RValue& v : copies)
        rvalue_set_undefined(&v);
    return result;
}

// Everything back to the start.
void Extension_Free()
{
    g_ExtensionPackages.clear();
    s_externalIds.clear();
    s_callKinds.clear();
    g_FunctionLookupHooks.find_extension = nullptr;
    g_FunctionLookupHooks.extension_argc = nullptr;
    g_FunctionLookupHooks.call_extension = nullptr;
}
