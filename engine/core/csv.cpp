// core/csv.cpp: comma-separated text into rows of fields, and into a ds_grid.
#include "core/csv.h"

// Splits one line into its fields; the width counts them.
static std::vector<std::string> Csv_SplitLine(const char* s, size_t n)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    // True until a field's first character is seen; a quote opens a quoted field just there.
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
            // Tested before the closing quote, so "a""b",c gives the fields a"b and c.
            if (i + 1 < n && s[i + 1] == '"') {  // a doubled quote stands for one
                field += '"';
                ++i;
                continue;
            }
            // A quote closes the field only before a comma or the line's end; elsewhere it is kept
            // as text.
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
    // Runs one step past the text so that a last line without a line break is still stored.
    for (size_t i = 0; i <= length; ++i) {
        bool lineEnd = i < length && (text[i] == '\r' || (text[i] == '\n' && !(i > 0 && text[i - 1] == '\r')));
        bool lfOfCrLf = i < length && text[i] == '\n' && i > 0 && text[i - 1] == '\r';
        // The CR already stored the row, so its LF just moves start: "a,b\r\nc" gives two rows,
        // not three.
        if (lfOfCrLf) {
            start = i + 1;
            continue;
        }
        if (lineEnd || (i == length && start < length)) {
            out.rows.push_back(Csv_SplitLine(text + start, i - start));
            start = i + 1;
        }
    }
    // Taken from the first row; later rows may be shorter or longer.
    out.width = out.rows.empty() ? 0 : static_cast<int>(out.rows.front().size());
    return !out.rows.empty();
}
