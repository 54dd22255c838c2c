// builtins/motion_grid_builtins.cpp: the mp_grid builtins over the grid table. A bad grid index
// does nothing (queries give their default) without a message; only a missing path and a bad
// ds_grid are reported.
#include "builtins/motion_grid.h"

#include "core/arg_readers.h"
#include "core/builtin_table.h"
#include "core/error.h"
#include "core/rvalue.h"
#include "ds/ds_grid.h"
#include "ds/ds_handles.h"
#include "graphics/draw_2d.h"
#include "object/instance.h"
#include "object/path.h"

#define BUILTIN(name) \
    static void name([[maybe_unused]] RValue* result, [[maybe_unused]] QXObjectBase* self, \
                     [[maybe_unused]] QXObjectBase* other, int, [[maybe_unused]] RValue* args)

namespace {
// The grid of argument 0, or null.
CGrid* GridArg(RValue* args) { return MotionGrid_Get(arg_int32(args, 0)); }

// The instance behind an object base, or null.
CInstance* AsInstance(QXObjectBase* o)
{
    return o && o->kind == OBJKIND_INSTANCE ? static_cast<CInstance*>(o) : nullptr;
}
}  // namespace

// mp_grid_create (left, top, hcells, vcells, cellwidth, cellheight).
BUILTIN(F_GridCreate)
{
    rvalue_set_real(result, MotionGrid_Create(arg_int32(args, 0), arg_int32(args, 1), arg_int32(args, 2),
                                              arg_int32(args, 3), arg_int32(args, 4), arg_int32(args, 5)));
}
// mp_grid_destroy (id).
BUILTIN(F_GridDestroy)
{
    MotionGrid_Destroy(arg_int32(args, 0));
}
// mp_grid_clear_all (id).
BUILTIN(F_GridClearAll)
{
    if (CGrid* g = GridArg(args))
        g->Fill(0);
}
// mp_grid_clear_cell (id, h, v).
BUILTIN(F_GridClearCell)
{
    if (CGrid* g = GridArg(args))
        g->Set(arg_int32(args, 1), arg_int32(args, 2), 0);
}
// mp_grid_add_cell (id, h, v).
BUILTIN(F_GridAddCell)
{
    if (CGrid* g = GridArg(args))
        g->Set(arg_int32(args, 1), arg_int32(args, 2), -1);
}
// mp_grid_get_cell (id, h, v): -1 for a bad grid or a cell outside.
BUILTIN(F_GridGetCell)
{
    const CGrid* g = GridArg(args);
    rvalue_set_real(result, g ? g->Get(arg_int32(args, 1), arg_int32(args, 2)) : -1);
}
// mp_grid_clear_rectangle (id, x1, y1, x2, y2).
BUILTIN(F_GridClearRectangle)
{
    if (CGrid* g = GridArg(args))
        g->FillRectangle(arg_int32(args, 1), arg_int32(args, 2), arg_int32(args, 3), arg_int32(args, 4), 0);
}
// mp_grid_add_rectangle (id, x1, y1, x2, y2).
BUILTIN(F_GridAddRectangle)
{
    if (CGrid* g = GridArg(args))
        g->FillRectangle(arg_int32(args, 1), arg_int32(args, 2), arg_int32(args, 3), arg_int32(args, 4), -1);
}
// mp_grid_add_instances (id, obj, prec).
BUILTIN(F_GridAddInstances)
{
    if (CGrid* g = GridArg(args))
        g->AddInstances(arg_int32(args, 1), AsInstance(self), AsInstance(other), arg_bool(args, 2));
}
// mp_grid_path (id, path, xstart, ystart, xgoal, ygoal, allowdiag): 1 with the route in the
// path, 0 when there is none.
BUILTIN(F_GridPath)
{
    CGrid* g = GridArg(args);
    if (!g) {
        rvalue_set_real(result, 0);
        return;
    }
    CPath* p = Path_Get(arg_int32(args, 1));
    if (!p) {
        runtime_error("Trying to assign to a non-existing path.", false);
        return;
    }
    const bool found = g->FindPath(p, arg_int32(args, 2), arg_int32(args, 3), arg_int32(args, 4), arg_int32(args, 5),
                                   arg_bool(args, 6));
    rvalue_set_real(result, found ? 1 : 0);
}
// mp_grid_draw (id): blocked cells red, free ones green, in the draw alpha.
BUILTIN(F_GridDraw)
{
    const CGrid* g = GridArg(args);
    if (!g)
        return;
    for (int32_t h = 0; h < g->hcells; h++) {
        for (int32_t v = 0; v < g->vcells; v++) {
            const uint32_t c = g->cells[h * g->vcells + v] == -1 ? 0x0000FFu : 0x008000u;
            const float x = float(int64_t(g->left) + int64_t(h) * g->cellWidth);
            const float y = float(int64_t(g->top) + int64_t(v) * g->cellHeight);
            GR_Draw_RectangleColour(c, c, c, c, false, x, y, x + float(g->cellWidth), y + float(g->cellHeight));
        }
    }
}
// mp_grid_to_ds_grid (id, dsgrid): the cells into a ds_grid of the same size.
BUILTIN(F_GridToDsGrid)
{
    const int32_t source = arg_int32(args, 0), destination = arg_int32(args, 1);
    int32_t dsCount = 0;
    CDS_Grid** table = GetDsGridTable(&dsCount);
    const CGrid* g = MotionGrid_Get(source);
    CDS_Grid* d = destination >= 0 && destination < dsCount ? table[destination] : nullptr;
    if (!g || !d) {
        runtime_error("Invalid source or destination grid", false);
        return;
    }
    if (d->m_width != g->hcells || d->m_height != g->vcells) {
        runtime_error("Error, grid sizes do not match (mp_grid_to_ds_grid) ", false);
        return;
    }
    RValue cell{};
    for (int32_t v = 0; v < g->vcells; v++) {
        for (int32_t h = 0; h < g->hcells; h++) {
            rvalue_set_real(&cell, g->cells[h * g->vcells + v]);
            DSGrid_SetValue(d, h, v, &cell);
        }
    }
}

// Registers the builtins.
void RegisterMotionGridBuiltins()
{
    register_builtin("mp_grid_create", F_GridCreate, 6);
    register_builtin("mp_grid_destroy", F_GridDestroy, 1);
    register_builtin("mp_grid_clear_all", F_GridClearAll, 1);
    register_builtin("mp_grid_clear_cell", F_GridClearCell, 3);
    register_builtin("mp_grid_add_cell", F_GridAddCell, 3);
    register_builtin("mp_grid_get_cell", F_GridGetCell, 3);
    register_builtin("mp_grid_clear_rectangle", F_GridClearRectangle, 5);
    register_builtin("mp_grid_add_rectangle", F_GridAddRectangle, 5);
    register_builtin("mp_grid_add_instances", F_GridAddInstances, 3);
    register_builtin("mp_grid_path", F_GridPath, 7);
    register_builtin("mp_grid_draw", F_GridDraw, 1);
    register_builtin("mp_grid_to_ds_grid", F_GridToDsGrid, 2);
}
