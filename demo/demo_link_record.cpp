// demo/demo_link_record.cpp: the link record of the demo data file (demo.json): a box that
// moves across the room in its step event and draws itself through the graphics device (a
// viewport-limited clear) in its draw event.
#include "graphics/graphics_device.h"
#include "graphics/window_state.h"
#include "object/code.h"
#include "object/instance.h"
#include "runner/link_record.h"

namespace {
constexpr int32_t kBoxSize = 96;

// Step: two pixels to the right a frame, back to the left edge past the right one.
void BoxStep(QXObjectBase* self, QXObjectBase*)
{
    CInstance* box = static_cast<CInstance*>(self);
    box->i_x += 2;
    if (box->i_x > 640)
        box->i_x = -kBoxSize;
}

// Draw: an orange square at the instance's position, then the whole window again.
void BoxDraw(QXObjectBase* self, QXObjectBase*)
{
    const CInstance* box = static_cast<const CInstance*>(self);
    GR_D3D_SetViewPort(int32_t(box->i_x), int32_t(box->i_y), kBoxSize, kBoxSize);
    GR_Clear(0xFF1E90FFu, 0, 1, 1.0f);
    int32_t w, h;
    GR_Window_GetDrawableSize(&w, &h);
    GR_D3D_SetViewPort(0, 0, w, h);
}

const CompiledCodeEntry kCodeTable[] = {
    {"gml_Object_obj_box_Step_0", BoxStep, nullptr},
    {"gml_Object_obj_box_Draw_0", BoxDraw, nullptr},
};
CompiledVariableRef* kVariables[] = {nullptr};
CompiledFunctionRef* kFunctions[] = {nullptr};
}  // namespace

// The demo's record.
void InitCompiledCodeLink(CompiledCodeLink* record)
{
    *record = CompiledCodeLink{};
    record->codeEntryCount = 2;
    record->codeTable = kCodeTable;
    record->variables = kVariables;
    record->functions = kFunctions;
}
