// object/async_events.h: the dispatch of asynchronous events to instances, which the objects
// area installs as the asynchronous phase's default performer when it starts.
#pragma once

// Performs asynchronous other event subtype (60 to 75, but not 65, 66 or 68) on every active
// instance whose object has it, with the unfiltered dispatch.
void Async_PerformOnInstances(int subtype);
// Performs the networking event (other 68) on every active instance whose object has it, in
// the order of the event's object list (its length read again after each object): with the
// room-change filter, or without it (data events).
void Async_PerformNetworkEvent(bool roomFiltered);
