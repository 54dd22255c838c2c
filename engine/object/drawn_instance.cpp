// object/drawn_instance.cpp: the instance being drawn.
#include "object/drawn_instance.h"

CInstance* g_InstanceBeingDrawn = nullptr;
