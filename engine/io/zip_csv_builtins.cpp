// io/zip_csv_builtins.cpp: zip_unzip (an archive into a folder of the save area) and
// load_csv (a comma-separated file into a new ds_grid).
#include "core/console.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "io/csv.h"
#include "io/file_builtins_internal.h"
#include "io/save_area.h"
#include "io/unzip.h"

// Script entry points that turn arguments into paths or names, hand them to the zip and CSV code
// and return its number to the script.
FILE_BUILTIN(F_ZipUnzip)
{
    const char* archive = FileArg_Name(args, 0);
    const char* folder = FileArg_Name(args, 1);
    char archivePath[SAVE_PATH_MAX], dest[SAVE_PATH_MAX];
    // An archive found nowhere still gets its save-area path, so Zip_Extract reports the failed
    // opening.
    if (!FileArg_Locate(archivePath, archive))
        MapSavePath(archivePath, archive);
    if (!SaveArea_MapForWrite(dest, folder)) {
        g_OutputConsole->Output("Unable to unzip %s into %s: not a folder of the save area\n", archive ? archive : "",
                                folder ? folder : "");
        rvalue_set_real(result, 0);
        return;
    }
    // No name slots are asked for; the script gets the entry count, folders and skipped entries
    // included, or 0.
    rvalue_set_real(result, Zip_Extract(archivePath, dest, 0, 0, nullptr));
}

FILE_BUILTIN(F_LoadCsv)
{
    const char* name = FileArg_TextOrNull(args, 0);
    if (!name) {
        runtime_error("load_csv - parameter should be a filename", false);
        // Set explicitly because a grid index can be 0.
        rvalue_set_real(result, -1);
        return;
    }
    rvalue_set_real(result, Csv_LoadToGrid(FileArg_Name(args, 0)));
}
