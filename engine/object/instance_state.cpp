// object/instance_state.cpp: an instance's record in a game save, written and read in the
// same order.
#include "object/instance.h"

#include "core/console.h"
#include "io/rvalue_serial.h"
#include "object/game_settings.h"
#include "object/save_io.h"
#include "object/variable_names.h"

#include <initializer_list>

namespace {
// The number of variable slots a record holds: every slot of the game's instance variables,
// and any slot beyond them that the instance set (variables added at run time by name).
int32_t VariableCount(const CInstance* i)
{
    int32_t n = int32_t(i->slotCount);
    if (const PropertyMap* m = i->map)
        for (uint32_t k = 0; k < m->capacity; k++)
            if (m->buckets[k].hash != 0 && m->buckets[k].key >= n)
                n = m->buckets[k].key + 1;
    return n;
}
}  // namespace

// Writes the record.
void CInstance::SaveState(CInstance* i, IBuffer* b)
{
    if (i->i_bboxdirty)
        ComputeBoundingBox(i, true);
    SaveIO_WriteS32(b, i->i_id);
    SaveIO_WriteS32(b, i->i_deactivated ? 1 : 0);
    SaveIO_WriteS32(b, i->i_objindex);
    SaveIO_WriteS32(b, i->i_spriteindex);
    for (float f : {i->i_imageindex, i->i_imagespeed, i->i_imagescalex, i->i_imagescaley, i->i_imageangle,
                    i->i_imagealpha})
        SaveIO_WriteF32(b, f);
    SaveIO_WriteU32(b, i->i_imageblend);
    SaveIO_WriteS32(b, i->i_maskindex);
    SaveIO_WriteF32(b, i->i_depth);
    SaveIO_WriteS32(b, i->i_precise ? 1 : 0);
    for (float f : {i->i_x, i->i_y, i->i_xstart, i->i_ystart, i->i_xprevious, i->i_yprevious, i->i_direction,
                    i->i_speed, i->i_friction, i->i_gravitydir, i->i_gravity, i->i_hspeed, i->i_vspeed})
        SaveIO_WriteF32(b, f);
    for (int k : {0, 2, 1, 3})
        SaveIO_WriteS32(b, i->i_bbox[k]);
    for (uint8_t flag : {i->i_visible, i->i_solid, i->i_persistent})
        SaveIO_WriteS32(b, flag ? 1 : 0);
    for (int32_t t : i->i_timer)
        SaveIO_WriteS32(b, t);
    SaveIO_WriteS32(b, i->i_marked ? 1 : 0);
    SaveIO_WriteS32(b, i->i_pathindex);
    for (float f : {i->i_pathposition, i->i_pathpositionprevious, i->i_pathspeed, i->i_pathscale,
                    i->i_pathorientation})
        SaveIO_WriteF32(b, f);
    SaveIO_WriteS32(b, i->i_pathend);
    SaveIO_WriteF32(b, i->i_pathxstart);
    SaveIO_WriteF32(b, i->i_pathystart);
    SaveIO_WriteS32(b, i->i_timelineindex);
    for (float f : {i->i_timelineprevposition, i->i_timelineposition, i->i_timelinespeed})
        SaveIO_WriteF32(b, f);
    SaveIO_WriteS32(b, i->i_timelinerunning ? 1 : 0);
    SaveIO_WriteS32(b, i->i_timelineloop ? 1 : 0);
    SaveIO_WriteS32(b, i->i_outsideroom ? 1 : 0);
    SaveIO_WriteS32(b, i->i_layer);
    // The variables: slots 0 to n - 1 (an instance keeps them in its property map, where a
    // slot it never set reads as unset).
    const int32_t n = VariableCount(i);
    SaveIO_WriteS32(b, n);
    RValue unset{};
    unset.kind = VALUE_UNSET;
    for (int32_t s = 0; s < n; s++) {
        const RValue* cell = i->PeekSlot(s);
        rvalue_write_to_buffer(cell ? cell : &unset, b);
    }
}

// Reads the record written by SaveState.
void CInstance::LoadState(CInstance* i, IBuffer* b, bool addToLists)
{
    i->i_id = SaveIO_ReadS32(b);
    i->i_deactivated = SaveIO_ReadBool(b);
    const int32_t objectIndex = SaveIO_ReadS32(b);
    i->SetObject(objectIndex, addToLists && !i->i_deactivated);
    i->i_spriteindex = SaveIO_ReadS32(b);
    g_InstanceSpritePending = g_InstanceSpritePending || i->i_spriteindex >= 0;
    for (float* f : {&i->i_imageindex, &i->i_imagespeed, &i->i_imagescalex, &i->i_imagescaley, &i->i_imageangle,
                     &i->i_imagealpha})
        *f = SaveIO_ReadF32(b);
    i->i_imageblend = SaveIO_ReadU32(b);
    i->i_maskindex = SaveIO_ReadS32(b);
    i->i_depth = SaveIO_ReadF32(b);
    i->i_precise = SaveIO_ReadBool(b);
    for (float* f : {&i->i_x, &i->i_y, &i->i_xstart, &i->i_ystart, &i->i_xprevious, &i->i_yprevious,
                     &i->i_direction, &i->i_speed, &i->i_friction, &i->i_gravitydir, &i->i_gravity, &i->i_hspeed,
                     &i->i_vspeed})
        *f = SaveIO_ReadF32(b);
    for (int k : {0, 2, 1, 3})
        i->i_bbox[k] = SaveIO_ReadS32(b);
    for (uint8_t* flag : {&i->i_visible, &i->i_solid, &i->i_persistent})
        *flag = SaveIO_ReadBool(b);
    for (int32_t& t : i->i_timer)
        t = SaveIO_ReadS32(b);
    i->i_marked = SaveIO_ReadBool(b);
    i->i_pathindex = SaveIO_ReadS32(b);
    g_InstanceMotionPending = true;  // speeds, forces and the path all come from the record
    for (float* f : {&i->i_pathposition, &i->i_pathpositionprevious, &i->i_pathspeed, &i->i_pathscale,
                     &i->i_pathorientation})
        *f = SaveIO_ReadF32(b);
    i->i_pathend = SaveIO_ReadS32(b);
    i->i_pathxstart = SaveIO_ReadF32(b);
    i->i_pathystart = SaveIO_ReadF32(b);
    i->i_timelineindex = SaveIO_ReadS32(b);
    for (float* f : {&i->i_timelineprevposition, &i->i_timelineposition, &i->i_timelinespeed})
        *f = SaveIO_ReadF32(b);
    i->i_timelinerunning = SaveIO_ReadBool(b);
    i->i_timelineloop = SaveIO_ReadBool(b);
    i->i_outsideroom = SaveIO_ReadBool(b);
    i->i_layer = SaveIO_ReadS32(b);
    // The stored count matches when it is the game's, or larger only by slots that variables
    // added by name in this run hold (no name of this run reaches any other slot).
    const int32_t stored = SaveIO_ReadS32(b);
    const int32_t count = g_ObjectSettings.instanceVarCount;
    bool mismatch = stored < count;
    for (int32_t s = count; s < stored && !mismatch; s++)
        mismatch = !Variable_InstanceSlotHasName(s);
    if (mismatch)
        g_OutputConsole->Output("WARNING! game_load variable mismatch - unpredictable results!\n");
    for (int32_t s = 0; s < stored; s++) {
        RValue value{};
        value.kind = VALUE_UNDEFINED;
        if (!rvalue_read_from_buffer(&value, b)) {
            SaveIO_MarkOverrun();  // a truncated record: stop rather than fill slots with garbage
            break;
        }
        if ((value.kind & 0xFFFFFF) == VALUE_UNSET && !i->slots)
            continue;  // a slot the instance never set stays absent
        RValue* cell = i->SlotCell(s);
        rvalue_destroy(cell);
        rvalue_adopt(cell, &value);  // an array read into value is the cell's from now on
    }
}
