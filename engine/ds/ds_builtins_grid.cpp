// ds/ds_builtins_grid.cpp: the ds_grid builtins, and the switch between the checked and
// unchecked forms of ds_grid_set and ds_grid_get.
#include "core/builtin_table.h"
#include "core/console.h"
#include "ds/ds_builtins.h"
#include "ds/ds_grid.h"

namespace {

// The grid named by argument pos, or null with the handle error reported.
CDS_Grid* GridArg(const RValue* args, int pos = 0)
{
    return Ds_ArgContainer(g_DsGrids, args, pos);
}

// The cell (x, y) of the grid of argument 0 for a write, or null with the bounds line written.
RValue* CellForWrite(CDS_Grid* g, const RValue* args)
{
    int32_t x = arg_int32(args, 1), y = arg_int32(args, 2);
    // Cell answers null for a position outside the grid. Callers take that null as "write
    // nothing", so the bounds line below is the only trace of a missed write.
    RValue* c = g->Cell(x, y);
    if (!c)
        g_ErrorConsole->Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n",
                               arg_int32(args, 0), x, y, g->m_width, g->m_height);
    return c;
}

// The size comes from arguments 0 and 1. The number returned by CreateDsGrid becomes the result,
// and the other grid builtins take it back as argument 0.
void GridCreate(DS_BUILTIN_ARGS)
{
    rvalue_set_real(result, CreateDsGrid(arg_int32(args, 0), arg_int32(args, 1)));
}

// The destination is looked up first, and a bad one ends the work before the source is read, so
// one call reports at most one handle error. The shared DsBuiltin_Copy calls Assign, while a grid
// is copied through CopyFrom.
void GridCopy(DS_BUILTIN_ARGS)
{
    CDS_Grid* dst = GridArg(args);
    CDS_Grid* src = dst ? GridArg(args, 1) : nullptr;
    if (dst && src)
        dst->CopyFrom(src);
}

void GridResize(DS_BUILTIN_ARGS)
{
    if (CDS_Grid* g = GridArg(args))
        g->Resize(arg_int32(args, 1), arg_int32(args, 2));
}

// A bad handle still gives a number here: the error is reported and the result is 0. GridGetSum
// and the other region queries leave the result unwritten in that case.
void GridWidth(DS_BUILTIN_ARGS)
{
    CDS_Grid* g = GridArg(args);
    rvalue_set_real(result, g ? g->m_width : 0);
}

void GridHeight(DS_BUILTIN_ARGS)
{
    CDS_Grid* g = GridArg(args);
    rvalue_set_real(result, g ? g->m_height : 0);
}

// Clearing a grid takes a fill value, argument 1, which the shared DsBuiltin_Clear has no place
// for.
void GridClear(DS_BUILTIN_ARGS)
{
    if (CDS_Grid* g = GridArg(args))
        g->Clear(&args[1]);
}

// A bad handle is reported by GridArg and a bad position by CellForWrite; in both cases nothing is
// stored. GridSetFast can stand under the same builtin name, so the two must keep the same
// argument layout (id, x, y, value).
void GridSet(DS_BUILTIN_ARGS)
{
    if (CDS_Grid* g = GridArg(args))
        if (RValue* c = CellForWrite(g, args))
            rvalue_assign(c, &args[3]);
}

// The unchecked form: no messages, but never a cell outside the grid.
void GridSetFast(DS_BUILTIN_ARGS)
{
    // The handle goes straight to the table because GridArg would report a bad one. A null from
    // Get or from Cell simply ends the call.
    if (CDS_Grid* g = g_DsGrids.Get(arg_int32(args, 0)))
        if (RValue* c = g->Cell(arg_int32(args, 1), arg_int32(args, 2)))
            rvalue_assign(c, &args[3]);
}

// The result is the value after the write: a cell holding 5 and set to 6 gives 6, where
// GridSetPost gives 5. If the handle or the position is bad, the result is left as it came.
void GridSetPre(DS_BUILTIN_ARGS)
{
    CDS_Grid* g = GridArg(args);
    RValue* c = g ? CellForWrite(g, args) : nullptr;
    if (!c)
        return;
    rvalue_assign(c, &args[3]);
    rvalue_assign(result, &args[3]);
}

void GridSetPost(DS_BUILTIN_ARGS)
{
    CDS_Grid* g = GridArg(args);
    RValue* c = g ? CellForWrite(g, args) : nullptr;
    if (!c)
        return;
    // The old value has to be copied out before the cell is overwritten. With the two lines
    // swapped, a cell holding 5 and set to 6 would answer 6 instead of 5.
    rvalue_assign(result, c);
    rvalue_assign(c, &args[3]);
}

// ds_grid_add and ds_grid_multiply.
void CombineCell(RValue* args, int mode)
{
    // Same checks and messages as GridSet, but the cell is changed in place by DsGridCombine, with
    // args[3] as the other operand. The builtin's result is not written.
    CDS_Grid* g = GridArg(args);
    RValue* c = g ? CellForWrite(g, args) : nullptr;
    if (c)
        DsGridCombine(c, mode, &args[3]);
}

void GridAdd(DS_BUILTIN_ARGS)
{
    CombineCell(args, DsGrid_Add);
}

void GridMultiply(DS_BUILTIN_ARGS)
{
    CombineCell(args, DsGrid_Multiply);
}

// The rectangle forms: (id, x1, y1, x2, y2, value).
void CombineRegion(RValue* args, int mode)
{
    // The corners are passed on in the order given, neither sorted nor clipped here, so such rules
    // belong to the grid's own CombineRegion. Corners (1,1) and (3,2) arrive as arguments 1 to 4
    // and the value as argument 5.
    if (CDS_Grid* g = GridArg(args))
        g->CombineRegion(mode, arg_int32(args, 1), arg_int32(args, 2), arg_int32(args, 3), arg_int32(args, 4), &args[5]);
}

void GridSetRegion(DS_BUILTIN_ARGS) { CombineRegion(args, DsGrid_Set); }
void GridAddRegion(DS_BUILTIN_ARGS) { CombineRegion(args, DsGrid_Add); }
void GridMultiplyRegion(DS_BUILTIN_ARGS) { CombineRegion(args, DsGrid_Multiply); }

// The disk forms: (id, xm, ym, r, value).
void CombineDisk(RValue* args, int mode)
{
    // The value is the last script argument but goes before the geometry in this call. Centre and
    // radius are read as reals, so they may be fractions, unlike the integer corners of the
    // rectangle forms.
    if (CDS_Grid* g = GridArg(args))
        g->CombineDisk(mode, &args[4], arg_real(args, 1), arg_real(args, 2), arg_real(args, 3));
}

void GridSetDisk(DS_BUILTIN_ARGS) { CombineDisk(args, DsGrid_Set); }
void GridAddDisk(DS_BUILTIN_ARGS) { CombineDisk(args, DsGrid_Add); }
void GridMultiplyDisk(DS_BUILTIN_ARGS) { CombineDisk(args, DsGrid_Multiply); }

// The grid-region forms: (id, source, x1, y1, x2, y2, xpos, ypos).
void CombineGridRegion(RValue* args, int mode)
{
    // g is the grid that gets changed and src the one read from. The source is looked up only once
    // the destination is known to be good. The same handle may be given twice; g and src are then
    // one object.
    CDS_Grid* g = GridArg(args);
    CDS_Grid* src = g ? GridArg(args, 1) : nullptr;
    if (g && src)
        g->CombineGridRegion(mode, src, arg_int32(args, 2), arg_int32(args, 3), arg_int32(args, 4),
                             arg_int32(args, 5), arg_int32(args, 6), arg_int32(args, 7));
}

void GridSetGridRegion(DS_BUILTIN_ARGS) { CombineGridRegion(args, DsGrid_Set); }
void GridAddGridRegion(DS_BUILTIN_ARGS) { CombineGridRegion(args, DsGrid_Add); }
void GridMultiplyGridRegion(DS_BUILTIN_ARGS) { CombineGridRegion(args, DsGrid_Multiply); }

void GridGet(DS_BUILTIN_ARGS)
{
    CDS_Grid* g = GridArg(args);
    if (!g)
        return;
    // The position is read into locals because the bounds line repeats it, so the message shows
    // exactly the numbers that were tested.
    int32_t x = arg_int32(args, 1), y = arg_int32(args, 2);
    // Outside the grid only the message is written and the result stays as the caller set it.
    if (RValue* c = g->Cell(x, y))
        rvalue_assign(result, c);
    else
        g_ErrorConsole->Output("Grid %d, index out of bounds reading [%d,%d] - size is [%d,%d]\n",
                               arg_int32(args, 0), x, y, g->m_width, g->m_height);
}

// The unchecked form: no messages; outside the grid the result stays undefined.
void GridGetFast(DS_BUILTIN_ARGS)
{
    // As in GridSetFast, the table is asked directly, so a bad handle passes without a message
    // too.
    if (CDS_Grid* g = g_DsGrids.Get(arg_int32(args, 0)))
        if (RValue* c = g->Cell(arg_int32(args, 1), arg_int32(args, 2)))
            rvalue_assign(result, c);
}

// The sum is returned as a number and stored here; with a bad handle nothing is stored after the
// error report.
void GridGetSum(DS_BUILTIN_ARGS)
{
    if (CDS_Grid* g = GridArg(args))
        rvalue_set_real(result, g->RegionSum(arg_int32(args, 1), arg_int32(args, 2), arg_int32(args, 3), arg_int32(args, 4)));
}

void GridGetMean(DS_BUILTIN_ARGS)
{
    if (CDS_Grid* g = GridArg(args))
        rvalue_set_real(result, g->RegionMean(arg_int32(args, 1), arg_int32(args, 2), arg_int32(args, 3), arg_int32(args, 4)));
}

// RegionMax fills the result itself, where RegionSum and RegionMean hand back a number to store.
// The text passed along is this builtin's registered name, so a copy of this function needs its
// own.
void GridGetMax(DS_BUILTIN_ARGS)
{
    if (CDS_Grid* g = GridArg(args))
        g->RegionMax(result, arg_int32(args, 1), arg_int32(args, 2), arg_int32(args, 3), arg_int32(args, 4), "ds_grid_get_max");
}

void GridGetMin(DS_BUILTIN_ARGS)
{
    if (CDS_Grid* g = GridArg(args))
        g->RegionMin(result, arg_int32(args, 1), arg_int32(args, 2), arg_int32(args, 3), arg_int32(args, 4), "ds_grid_get_min");
}

// The disk queries read arguments 1 to 3 as centre x, centre y and radius, all reals. They
// therefore take one argument fewer than the rectangle queries.
void GridGetDiskSum(DS_BUILTIN_ARGS)
{
    if (CDS_Grid* g = GridArg(args))
        rvalue_set_real(result, g->DiskSum(arg_real(args, 1), arg_real(args, 2), arg_real(args, 3)));
}

void GridGetDiskMean(DS_BUILTIN_ARGS)
{
    if (CDS_Grid* g = GridArg(args))
        rvalue_set_real(result, g->DiskMean(arg_real(args, 1), arg_real(args, 2), arg_real(args, 3)));
}

// Like GridGetMax, the result is filled by the grid and the registered name goes with the call.
void GridGetDiskMax(DS_BUILTIN_ARGS)
{
    if (CDS_Grid* g = GridArg(args))
        g->DiskMax(result, arg_real(args, 1), arg_real(args, 2), arg_real(args, 3), "ds_grid_get_disk_max");
}

void GridGetDiskMin(DS_BUILTIN_ARGS)
{
    if (CDS_Grid* g = GridArg(args))
        g->DiskMin(result, arg_real(args, 1), arg_real(args, 2), arg_real(args, 3), "ds_grid_get_disk_min");
}

// What a search answers: exists (1 or 0), the column or the row (-1 when not found).
enum SearchAnswer { kExists, kColumn, kRow };

// Writes a search's answer into result.
void SearchResult(RValue* result, bool found, int32_t x, int32_t y, SearchAnswer answer)
{
    // For a match at column 4, row 7 the three answers are 1, 4 and 7. Without a match they are 0,
    // -1 and -1, and x and y are not looked at.
    if (answer == kExists)
        rvalue_set_real(result, found ? 1 : 0);
    else
        rvalue_set_real(result, !found ? -1 : (answer == kColumn ? x : y));
}

// The rectangle searches: (id, x1, y1, x2, y2, value).
void RegionSearch(RValue* result, RValue* args, SearchAnswer answer)
{
    // With a bad handle the result is not written at all, so it is neither the 0 nor the -1 of a
    // search that found nothing.
    CDS_Grid* g = GridArg(args);
    if (!g)
        return;
    int32_t x = -1, y = -1;
    // One search serves all three builtins, which differ only in the part of the answer they keep.
    // A script that asks for exists, x and y therefore runs the search three times, and the
    // answers belong together only if the grid has not changed in between.
    bool found = g->ValueFind(arg_int32(args, 1), arg_int32(args, 2), arg_int32(args, 3), arg_int32(args, 4), &args[5], &x, &y);
    SearchResult(result, found, x, y, answer);
}

void GridValueExists(DS_BUILTIN_ARGS) { RegionSearch(result, args, kExists); }
void GridValueX(DS_BUILTIN_ARGS) { RegionSearch(result, args, kColumn); }
void GridValueY(DS_BUILTIN_ARGS) { RegionSearch(result, args, kRow); }

// The disk searches: (id, xm, ym, r, value).
void DiskSearch(RValue* result, RValue* args, SearchAnswer answer)
{
    CDS_Grid* g = GridArg(args);
    if (!g)
        return;
    int32_t x = -1, y = -1;
    // The value is argument 4 here, not 5 as in the rectangle searches, because a disk takes three
    // numbers and a rectangle four.
    bool found = g->DiskValueFind(arg_real(args, 1), arg_real(args, 2), arg_real(args, 3), &args[4], &x, &y);
    SearchResult(result, found, x, y, answer);
}

void GridValueDiskExists(DS_BUILTIN_ARGS) { DiskSearch(result, args, kExists); }
void GridValueDiskX(DS_BUILTIN_ARGS) { DiskSearch(result, args, kColumn); }
void GridValueDiskY(DS_BUILTIN_ARGS) { DiskSearch(result, args, kRow); }

void GridShuffle(DS_BUILTIN_ARGS)
{
    if (CDS_Grid* g = GridArg(args))
        g->Shuffle();
}

void GridRead(DS_BUILTIN_ARGS)
{
    CDS_Grid* g = GridArg(args);
    // The text is fetched only for a good handle, and a null text leaves the grid as it was.
    const char* text = g ? arg_string(args, 1) : nullptr;
    // argc is tested before args[2] is read, since a call with two arguments has no third.
    if (text)
        g->ReadFromString(text, argc > 2 && arg_int32(args, 2) > 0);
}

void GridSort(DS_BUILTIN_ARGS)
{
    // The flag of argument 2 becomes a sign for Sort: true gives 1 and false gives -1.
    if (CDS_Grid* g = GridArg(args))
        g->Sort(arg_int32(args, 1), arg_bool(args, 2) ? 1 : -1);
}

} // namespace

// The number on each line is the argument count. Apart from GridRead, the functions index args
// without looking at argc, so the count has to cover the highest index used:
// ds_grid_set_grid_region reads up to args[7] and is registered with 8.
void DsBuiltins_RegisterGrid()
{
    register_builtin("ds_grid_create", GridCreate, 2);
    register_builtin("ds_grid_destroy", DsBuiltin_Destroy<CDS_Grid, g_DsGrids>, 1);
    register_builtin("ds_grid_copy", GridCopy, 2);
    register_builtin("ds_grid_resize", GridResize, 3);
    register_builtin("ds_grid_width", GridWidth, 1);
    register_builtin("ds_grid_height", GridHeight, 1);
    register_builtin("ds_grid_clear", GridClear, 2);
    // ds_grid_set and ds_grid_get start out as the checked forms. RegisterDsGridFastPaths replaces
    // them by name, so the names there must match the ones here.
    register_builtin("ds_grid_set", GridSet, 4);
    register_builtin("ds_grid_set_pre", GridSetPre, 4);
    register_builtin("ds_grid_set_post", GridSetPost, 4);
    register_builtin("ds_grid_add", GridAdd, 4);
    register_builtin("ds_grid_multiply", GridMultiply, 4);
    register_builtin("ds_grid_set_region", GridSetRegion, 6);
    register_builtin("ds_grid_add_region", GridAddRegion, 6);
    register_builtin("ds_grid_multiply_region", GridMultiplyRegion, 6);
    register_builtin("ds_grid_set_disk", GridSetDisk, 5);
    register_builtin("ds_grid_add_disk", GridAddDisk, 5);
    register_builtin("ds_grid_multiply_disk", GridMultiplyDisk, 5);
    register_builtin("ds_grid_set_grid_region", GridSetGridRegion, 8);
    register_builtin("ds_grid_add_grid_region", GridAddGridRegion, 8);
    register_builtin("ds_grid_multiply_grid_region", GridMultiplyGridRegion, 8);
    register_builtin("ds_grid_get", GridGet, 3);
    register_builtin("ds_grid_get_sum", GridGetSum, 5);
    register_builtin("ds_grid_get_max", GridGetMax, 5);
    register_builtin("ds_grid_get_min", GridGetMin, 5);
    register_builtin("ds_grid_get_mean", GridGetMean, 5);
    register_builtin("ds_grid_get_disk_sum", GridGetDiskSum, 4);
    register_builtin("ds_grid_get_disk_max", GridGetDiskMax, 4);
    register_builtin("ds_grid_get_disk_min", GridGetDiskMin, 4);
    register_builtin("ds_grid_get_disk_mean", GridGetDiskMean, 4);
    register_builtin("ds_grid_value_exists", GridValueExists, 6);
    register_builtin("ds_grid_value_x", GridValueX, 6);
    register_builtin("ds_grid_value_y", GridValueY, 6);
    register_builtin("ds_grid_value_disk_exists", GridValueDiskExists, 5);
    register_builtin("ds_grid_value_disk_x", GridValueDiskX, 5);
    register_builtin("ds_grid_value_disk_y", GridValueDiskY, 5);
    register_builtin("ds_grid_shuffle", GridShuffle, 1);
    register_builtin("ds_grid_write", DsBuiltin_Write<CDS_Grid, g_DsGrids>, 1);
    register_builtin("ds_grid_read", GridRead, 2);
    register_builtin("ds_grid_sort", GridSort, 3);
}

// Only plain set and get are switched; the pre and post forms, add and multiply keep their
// messages in both modes. Both branches name a function, so a later call with the other value
// switches back.
void RegisterDsGridFastPaths(bool checked)
{
    // The flag and the two replaced entries are set from the same argument, which keeps them in
    // step.
    g_DsGridChecked = checked;
    replace_builtin("ds_grid_set", checked ? GridSet : GridSetFast);
    replace_builtin("ds_grid_get", checked ? GridGet : GridGetFast);
}
