// io/csv.h: the comma-separated reader behind load_csv.
//
// CR, LF and CR LF each end a line; text after the last line end is the last line. The
// width is 1 + the commas outside quotes in the first line. A quote at the start of a field
// opens a quoted field, which a quote followed by a comma or the line end closes; commas in
// it are kept. Of a doubled quote (inside or outside a quoted field) one quote is kept.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct CsvTable {
    int width = 0;
    std::vector<std::vector<std::string>> rows;  // every row's fields, as many as it has
};

// Splits the text into rows of fields; false for an empty text.
bool Csv_Parse(const char* text, size_t length, CsvTable& out);
// Reads the file (save area first, then the packaged files) into a new ds_grid of width x
// rows string cells (fields beyond the width are dropped); -1 when the file is in neither
// place or is empty.
int Csv_LoadToGrid(const char* name);
