// object/collector.h: the object collectors. Objects of the object-base table (script objects,
// method references, locals, the global object, instances) are not reference counted; the
// mark-and-sweep collector marks what the roots reach, one bit per table slot, and disposes of
// every registered object whose bit stayed clear. The frame runs GC_Collect first, the end of
// the game once more after its rooms are gone; shut-down frees everything. Beside it, a
// generational collector (four generations, promotion and compaction, with a driver that picks
// the next generation to collect) that nothing runs yet.
//
// Everything obeys the collector switch (the data header's info flag bit 15,
// g_ObjectSettings.collectorSwitch): with it clear, every operation returns at once.
//
// Roots: the global object; the script runtime's roots; while a room is current, its active
// and deactivated instances; every other instance still registered (instances belong to their
// rooms, also to persistent rooms that are not current, and to the layer- and camera-script
// holders, so the collector never disposes of an instance); and the values of every data
// structure (under DsMutex), with or without a current room.
#pragma once
#include <cstdint>

struct QXObjectBase;

// The script object runtime's roots: the Object and Function prototypes, the static-variable
// root (null until the runtime makes them) and the cached slot of "length" (-1: not looked up).
struct ScriptRuntimeRoots {
    QXObjectBase* objectPrototype = nullptr;
    QXObjectBase* functionPrototype = nullptr;
    QXObjectBase* staticRoot = nullptr;
    int32_t lengthSlot = -1;
};
extern ScriptRuntimeRoots g_ScriptRuntimeRoots;

// One collection with null (result 0). With a registered object, a query: the roots are
// marked, nothing is swept, and the result is 1 when the object would be collected.
int32_t GC_Collect(QXObjectBase* object);
// At most eleven passes that mark only direct references and sweep what nothing refers to,
// the last pass ending with a full GC_Collect.
void GC_CollectRepeated();
// Disposes of every object without calling "dispose" methods, then forgets the global object
// and the runtime's roots (shut-down). It stops after a bound of passes, reporting what is left.
void GC_FreeAllObjects();
// Empties the four generation sets and resets the generational driver.
void GC_ResetGenerations();

// ---- Generations (object/collector_generations.cpp) ----

// Collects generation g (0..3) and everything younger, with frame as the frame number; with
// gather set and a room current the instances and the data structures are roots. Generation 2
// or 3 also promotes the survivors and compacts the table.
void GC_CollectGeneration(int32_t generation, int32_t frame, bool gather);
// The driver: collects the generation it chose last time, then chooses the next one.
void GC_GenerationStep();
// The generation the driver collects next, and its frame counter.
int32_t GC_DriverGeneration();
int32_t GC_DriverFrame();
// Removes the object from the remembered sets of generations 0 to its own.
void GC_ForgetObject(QXObjectBase* object);

// Two small integer lists and a comparison.
void GC_IntListAppend(int32_t value);
void GC_IntListClear();
void GC_IntListSelect(int32_t list);
// The first position below the smaller count where lists a and b differ; when none differs,
// -1 for equal counts, else the smaller count.
int32_t GC_IntListCompare(int32_t a, int32_t b);

// ---- Shared by the collectors ----

// Marks every root with GC_MarkObjectGraph (bits: ceil(count / 32) words).
void GC_MarkRoots(uint32_t* bits, int32_t count);
// Calls visit on every object value held by the data structures, under DsMutex.
void GC_VisitDataStructures(void (*visit)(QXObjectBase* object, void* user), void* user);
