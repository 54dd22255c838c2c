// core/event_state.cpp: the current event record.
#include "core/event_state.h"

EventState g_CurrentEvent = {0, 0, -1, 0};
