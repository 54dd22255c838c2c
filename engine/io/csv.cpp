// io/csv.cpp: comma-separated text into rows of fields, and into a ds_grid.
#include "io/csv.h"

#include "core/console.h"
#include "core/mem.h"
#include "core/rvalue.h"
#include "ds/ds_grid.h"
#include "ds/ds_handles.h"
#include "io/whole_file.h"

// Grids up to this many cells load whatever fields the file holds; larger ones need a field
// for every 64 cells.
constexpr int64_t kCsvFreeCells = 1 << 20;
constexpr int64_t kCsvCellsPerField = 64;

// Splits one line into its fields; the width counts them.
static std::vector<std::string> Csv_SplitLine(const char* s, size_t n)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    bool fieldStart = true;
    for (size_t i = 0; i < n; ++i) {
        char c = s[i];
        std::string& field = fields.back();
        if (c == '"') {
            if (fieldStart) {
                quoted = true;
                fieldStart = false;
                continue;
            }
            if (i + 1 < n && s[i + 1] == '"') {  // a doubled quote stands for one
                field += '"';
                ++i;
                continue;
            }
            if (quoted && (i + 1 == n || s[i + 1] == ',')) {
                quoted = false;
                continue;
            }
            field += c;
            continue;
        }
        fieldStart = false;
        if (c == ',' && !quoted) {
            fields.emplace_back();
            fieldStart = true;
            continue;
        }
        field += c;
    }
    return fields;
}

bool Csv_Parse(const char* text, size_t length, CsvTable& out)
{
    out = CsvTable{};
    if (!text || length == 0)
        return false;
    size_t start = 0;
    for (size_t i = 0; i <= length; ++i) {
        bool lineEnd = i < length && (text[i] == '\r' || (text[i] == '\n' && !(i > 0 && text[i - 1] == '\r')));
        bool lfOfCrLf = i < length && text[i] == '\n' && i > 0 && text[i - 1] == '\r';
        if (lfOfCrLf) {
            start = i + 1;
            continue;
        }
        if (lineEnd || (i == length && start < length)) {
            out.rows.push_back(Csv_SplitLine(text + start, i - start));
            start = i + 1;
        }
    }
    out.width = out.rows.empty() ? 0 : static_cast<int>(out.rows.front().size());
    return !out.rows.empty();
}

int Csv_LoadToGrid(const char* name)
{
    int length = 0;
    void* text = ReadSaveOrBundleFile(name, &length);
    if (!text)
        return -1;
    CsvTable table;
    bool parsed = Csv_Parse(static_cast<const char*>(text), static_cast<size_t>(length), table);
    MemFree(text);
    if (!parsed)
        return -1;
    int32_t height = static_cast<int32_t>(table.rows.size());
    // The grid is sized by the widest row and the row count; a small file of one wide row and
    // many short ones must not cost gigabytes: beyond a million cells, at most 64 cells per
    // field the file holds.
    int64_t fields = 0;
    for (const std::vector<std::string>& row : table.rows)
        fields += static_cast<int64_t>(row.size());
    const int64_t cells = static_cast<int64_t>(table.width) * height;
    if (cells > kCsvFreeCells && cells > fields * kCsvCellsPerField) {
        g_OutputConsole->Output("load_csv: %s would make a %d x %d grid from %lld fields; not loaded\n", name,
                                table.width, height, static_cast<long long>(fields));
        return -1;
    }
    int32_t handle = CreateDsGrid(table.width, height);
    CDS_Grid* grid = g_DsGrids.Get(handle);
    if (!grid || grid->m_width != table.width || grid->m_height != height) {
        delete g_DsGrids.Take(handle);
        return -1;
    }
    RValue cell = {{0.0}, 0, VALUE_UNDEFINED};
    for (int32_t y = 0; y < height; ++y) {
        const std::vector<std::string>& fields = table.rows[static_cast<size_t>(y)];
        for (int32_t x = 0; x < table.width && x < static_cast<int32_t>(fields.size()); ++x) {
            RValue_SetString(&cell, fields[static_cast<size_t>(x)].c_str());
            DSGrid_SetValue(grid, x, y, &cell);
        }
    }
    rvalue_destroy(&cell);
    return handle;
}
