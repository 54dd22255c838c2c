// datafile/extensions.cpp: the extension packages (EXTN).
#include "datafile/emit.h"

namespace datafile {

// Writes EXTN: the package list, then each package {name, second text, third text, file list},
// each file {file name, final function, init function, kind, function list} and each function
// {name, id, kind, return type, external name, argument count, argument types}.
bool Extensions_Emit(Plan& plan, Blob& blob) {
    const auto& packages = plan.w.extensions;
    std::vector<Blob::Label> labels = Emit_Slots(blob, packages);
    for (size_t i = 0; i < packages.size(); ++i) {
        if (!packages[i]) continue;
        const Extension& e = *packages[i];
        blob.Mark(labels[i]);
        blob.String(e.name);
        blob.String(e.second);
        blob.String(e.third);
        std::vector<Blob::Label> files = Emit_Slots(blob, e.files);
        for (size_t f = 0; f < e.files.size(); ++f) {
            if (!e.files[f]) continue;
            const ExtensionFile& file = *e.files[f];
            blob.Mark(files[f]);
            blob.String(file.file_name);
            blob.String(file.final_function);
            blob.String(file.init_function);
            blob.I32(file.kind);
            std::vector<Blob::Label> functions = Emit_Slots(blob, file.functions);
            for (size_t n = 0; n < file.functions.size(); ++n) {
                if (!file.functions[n]) continue;
                const ExtensionFunction& fn = *file.functions[n];
                blob.Mark(functions[n]);
                blob.String(fn.name);
                blob.I32(fn.id);
                blob.I32(fn.kind);
                blob.I32(fn.return_type);
                blob.String(fn.external_name);
                blob.I32(fn.argument_count.value_or(static_cast<int32_t>(fn.argument_types.size())));
                for (int32_t type : fn.argument_types) blob.I32(type);
            }
        }
    }
    return true;
}

}  // namespace datafile
