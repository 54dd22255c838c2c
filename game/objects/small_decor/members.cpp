// game/objects/small_decor/members.cpp: the events of the members made of the family's steps
// alone (small rock, mushroom, blue flower, tall grass), generated from their rows.
#include "objects/small_decor/small_decor.h"

#include "framework/game_code.h"

// The bends column is pasted onto this name, so a row must spell it as the literal word false or
// true. For false the macro expands to nothing and the member gets no Step event at all.
#define SMALL_DECOR_STEP_false(name, object)
// For a bending member only: the step reads flatten, which Create sets only when the row squashes.
// The same column fills squashes in kRows, so the event and the field cannot disagree.
// SmallDecor_Row finds the object because kRows is built from the same include as these events.
#define SMALL_DECOR_STEP_true(name, object)                                             \
    void cll_Object_##name##_Step_0(QXObjectBase* self, QXObjectBase* other)            \
    {                                                                                   \
        ScopedStackFrame frame("cll_Object_" #name "_Step_0", 0);                       \
        SmallDecor_Step(self, other, *SmallDecor_Row(object));                          \
    }
// A member marked OWN gets no events from here, yet its row still enters kRows, so its own events
// can fetch it with SmallDecor_Row and call the shared steps themselves.
#define SMALL_DECOR_EVENTS_OWN(name, object, bends)
// Create sets alarm 0, whose event settles the decor; Step_2 rides with the default hooks, so
// nothing extra runs on landing. Other_4 performs user event 0, which is Other_10 below, and that
// gives the matrix its first build, since Create makes none. Settling, riding and bending later
// reach Other_10 the same way.
#define SMALL_DECOR_EVENTS_FAMILY(name, object, bends)                                  \
    void cll_Object_##name##_Create_0(QXObjectBase* self, QXObjectBase* other)          \
    {                                                                                   \
        ScopedStackFrame frame("cll_Object_" #name "_Create_0", 0);                     \
        SmallDecor_Create(self, other, *SmallDecor_Row(object));                        \
    }                                                                                   \
    void cll_Object_##name##_Alarm_0(QXObjectBase* self, QXObjectBase* other)           \
    {                                                                                   \
        ScopedStackFrame frame("cll_Object_" #name "_Alarm_0", 0);                      \
        SmallDecor_Settle(self, other, *SmallDecor_Row(object));                        \
    }                                                                                   \
    void cll_Object_##name##_Step_2(QXObjectBase* self, QXObjectBase* other)            \
    {                                                                                   \
        ScopedStackFrame frame("cll_Object_" #name "_Step_2", 0);                       \
        SmallDecor_Ride(self, other);                                                   \
    }                                                                                   \
    SMALL_DECOR_STEP_##bends(name, object)                                              \
    void cll_Object_##name##_Other_4(QXObjectBase* self, QXObjectBase* other)           \
    {                                                                                   \
        ScopedStackFrame frame("cll_Object_" #name "_Other_4", 0);                      \
        SmallDecor_UserEvent(self, other);                                              \
    }                                                                                   \
    void cll_Object_##name##_Other_10(QXObjectBase* self, QXObjectBase* other)          \
    {                                                                                   \
        ScopedStackFrame frame("cll_Object_" #name "_Other_10", 0);                     \
        SmallDecor_Matrix(self, other, *SmallDecor_Row(object));                        \
    }                                                                                   \
    void cll_Object_##name##_Draw_0(QXObjectBase* self, QXObjectBase* other)            \
    {                                                                                   \
        ScopedStackFrame frame("cll_Object_" #name "_Draw_0", 0);                       \
        SmallDecor_Draw(self, other, *SmallDecor_Row(object));                          \
    }
// Only name, object, bends and events are used here; the other columns serve the table in
// small_decor.cpp. Both definitions take the columns by position, so a column added to the include
// must be added to both parameter lists in the same place.
#define SMALL_DECOR(name, object, base, range, bends, reach, floor, rate, trees, snow, model, snowModel, faces, events)\
    SMALL_DECOR_EVENTS_##events(name, object, bends)
#include "objects/small_decor/small_decor_rows.inc"
#undef SMALL_DECOR
#undef SMALL_DECOR_STEP_false
#undef SMALL_DECOR_STEP_true
#undef SMALL_DECOR_EVENTS_OWN
#undef SMALL_DECOR_EVENTS_FAMILY
