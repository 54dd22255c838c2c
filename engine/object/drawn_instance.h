// object/drawn_instance.h: the instance being drawn: set while room drawing runs an instance's
// draw event or draws its sprite, null otherwise (the drawing builtins read it).
#pragma once

struct CInstance;

extern CInstance* g_InstanceBeingDrawn;
