// runner/room_instances.cpp: live rooms: instantiating a room from its template (settings,
// layers, instances from the instance records, legacy tiles), adding instances, the active and
// deactivated lists, the sweep of destroyed instances and deleting instances.
#include "runner/room.h"

#include "core/console.h"
#include "core/event_state.h"
#include "core/mem.h"
#include "object/code.h"
#include "object/event.h"
#include "object/game_object.h"
#include "object/instance.h"
#include "runner/collision_pass.h"
#include "runner/room_instances.h"

#include "object/game_settings.h"
#include "runner/room_cameras.h"
#include "physics/physics_world.h"

#include <cstring>
#include <vector>

namespace {
int32_t s_awaitingRemoval = 0;

// An owned copy of a text (null stays null).
char* CopyText(const char* text)
{
    if (!text)
        return nullptr;
    const size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(MEM_ALLOC(n));
    std::memcpy(copy, text, n);
    return copy;
}

// The code object at a code-list position (none for a negative position).
CCode* CodeAt(int32_t position) { return position >= 0 ? Code_GetByIndex(position) : nullptr; }

// Makes the instances of the template's instance records, filling the created ids.
void CreateRecordInstances(CRoom* live, const CRoom* tmpl)
{
    const int32_t n = tmpl->instanceRecords.count;
    if (!tmpl->hasInstanceRecords || n <= 0)
        return;
    live->createdIds = static_cast<int32_t*>(MEM_ALLOC(sizeof(int32_t) * size_t(n)));
    live->createdCount = 0;
    for (int32_t k = 0; k < n; k++) {
        RoomInstanceRecord r;
        if (!Room_GetInstanceRecord(tmpl, k, &r) || r.objectIndex < 0)
            continue;
        CInstance* i = CInstance::Create(r.id, r.objectIndex, true, float(r.x), float(r.y));
        if (tmpl->instanceCode) {
            i->i_creationcode = CodeAt(tmpl->instanceCode[2 * k]);
            i->i_precreationcode = CodeAt(tmpl->instanceCode[2 * k + 1]);
        }
        CInstance::SetImageXScale(i, r.xscale);
        CInstance::SetImageYScale(i, r.yscale);
        i->i_imageblend = r.colour & 0xFFFFFF;
        i->i_imagealpha = float(r.colour >> 24) * 0.003921569f;
        CInstance::SetImageAngle(i, r.angle);
        g_CurrentEvent.objectIndex = i->i_objindex;
        CInstance::CreatePhysicsBody(i, live);
        const int32_t layerId = Layer_GetInstanceLayerId(&live->layers, r.id);
        if (CLayer* l = Layer_FindById(&live->layers, layerId))
            Layer_AddInstance(&live->layers, l, i);
        InstanceLists_Insert(&live->instances, i);
        InstanceIdMap_Insert(i->i_id, i);
        Spatial_InsertInstance(i);
        live->createdIds[live->createdCount++] = r.id;
    }
}

// Appends a legacy tile, growing the array to exactly the needed capacity.
void PutTile(CRoom* room, const CRoomTile& tile)
{
    if (room->tileCount >= room->tileCapacity) {
        room->tileCapacity = room->tileCount + 1;
        room->tiles = static_cast<CRoomTile*>(MEM_REALLOC(room->tiles, sizeof(CRoomTile) * size_t(room->tileCapacity)));
    }
    room->tiles[room->tileCount++] = tile;
}

// The run-time legacy tiles from the template's tile records.
void BuildTiles(CRoom* live, const CRoom* tmpl)
{
    for (int32_t k = 0; k < tmpl->tileRecords.count; k++) {
        RoomTileRecord r;
        if (!Room_GetTileRecord(tmpl, k, &r))
            continue;
        PutTile(live, CRoomTile{float(r.x), float(r.y), r.background, r.left, r.top, r.width, r.height,
                                float(r.depth), r.id, r.xscale, r.yscale, int32_t(r.colour & 0xFFFFFF),
                                float(r.colour >> 24) / 255.0f, true});
    }
}
}  // namespace

// Instances awaiting removal (kept by the destroy commands).
int32_t Room_AwaitingRemoval() { return s_awaitingRemoval; }
// One more instance marked destroyed.
void Room_NoteDestroyed() { s_awaitingRemoval++; }

// Copies a template into this live room and, when asked, makes its instances.
void CRoom::Instantiate(CRoom* tmpl, bool clearFirst, bool createInstances)
{
    if (clearFirst)
        Clear();
    if (!tmpl)
        return;
    MemFree(caption);
    caption = CopyText(tmpl->caption);
    width = tmpl->width;
    height = tmpl->height;
    speed = tmpl->speed;
    persistent = tmpl->persistent;
    colour = tmpl->colour;
    showColour = tmpl->showColour;
    MemFree(creationCodeText);
    creationCodeText = CopyText(tmpl->creationCodeText);
    creationCodeId = tmpl->creationCodeId;
    if (!sharesCreationCode)
        delete creationCode;
    creationCode = tmpl->creationCode;
    sharesCreationCode = true;
    physicsWorld = tmpl->physicsWorld;
    gravityX = tmpl->gravityX;
    gravityY = tmpl->gravityY;
    pixelsToMetres = tmpl->pixelsToMetres;
    PhysicsWorld_Destroy(physics);
    physics = nullptr;
    if (physicsWorld) {
        physics = PhysicsWorld_Create(int32_t(PhysicsWorld_FrameRate()), pixelsToMetres);
        PhysicsWorld_SetGravity(physics, float(gravityX), float(gravityY));
    }
    for (int k = 0; k < kRoomBackgrounds; k++)
        backgrounds[k] = tmpl->backgrounds[k];
    viewsEnabled = tmpl->viewsEnabled;
    clearBeforeViews = tmpl->clearBeforeViews;
    clearDisplay = tmpl->clearDisplay;
    for (int k = 0; k < kRoomViews; k++) {
        const int32_t surface = views[k].surfaceId;
        views[k] = tmpl->views[k];
        views[k].surfaceId = surface;
        views[k].cameraId = -1;
    }
    if (g_ObjectSettings.usesLayers)
        Room_CloneViewCameras(this, tmpl);
    Layer_CopyRoomLayers(&layers, &tmpl->layers);
    if (!ownsData)
        dataEntry = tmpl->dataEntry;
    if (createInstances && tmpl->dataEntry) {
        CreateRecordInstances(this, tmpl);
        if (tmpl->tileRecords.count > 0)
            BuildTiles(this, tmpl);
    } else if (!ownsData) {
        for (int32_t k = 0; k < tmpl->tileCount; k++)
            PutTile(this, tmpl->tiles[k]);
    }
    for (CInstance* s = tmpl->instances.activeFirst; s; s = s->i_next) {
        CInstance* i = CInstance::Create(s->i_id, s->i_objindex, false, s->i_x, s->i_y);
        CInstance::Copy(i, s, true);
        InstanceLists_Insert(&instances, i);
        InstanceIdMap_Insert(i->i_id, i);
    }
    for (CInstance* s = tmpl->instances.deactivatedFirst; s; s = s->i_next) {
        CInstance* i = CInstance::Create(s->i_id, s->i_objindex, false, s->i_x, s->i_y);
        CInstance::Copy(i, s, false);
        InstanceLists_AppendDeactivated(&instances, i);
        InstanceIdMap_Insert(i->i_id, i);
    }
}

namespace {
// A new instance with the next id (at depth, unless depth is null: the object's own).
CInstance* NewInstance(CRoom* room, int32_t objectIndex, float x, float y, const float* depth)
{
    const int32_t id = Instance_LastId() + 1;
    Instance_SetLastId(id);
    CInstance* i = CInstance::Create(id, objectIndex, true, x, y);
    if (depth)
        i->i_depth = *depth;
    CInstance::CreatePhysicsBody(i, room);
    InstanceLists_Insert(&room->instances, i);
    InstanceIdMap_Insert(i->i_id, i);
    return i;
}
}  // namespace

// A new instance at the object's depth, filed and placed by its depth.
CInstance* CRoom::AddInstance(int32_t objectIndex, float x, float y)
{
    CInstance* i = NewInstance(this, objectIndex, x, y, nullptr);
    Layer_InstanceEnteredRoom(&layers, i);
    Spatial_InsertInstance(i);
    return i;
}

// A new instance at a given depth.
CInstance* CRoom::AddInstanceDepth(float depth, int32_t objectIndex, float x, float y)
{
    CInstance* i = NewInstance(this, objectIndex, x, y, &depth);
    Layer_InstanceEnteredRoom(&layers, i);
    Spatial_InsertInstance(i);
    return i;
}

// A new instance on a layer (none without a layer).
CInstance* CRoom::AddInstanceLayer(CLayer* layer, int32_t objectIndex, float x, float y)
{
    if (!layer)
        return nullptr;
    const float depth = float(layer->depth);
    CInstance* i = NewInstance(this, objectIndex, x, y, &depth);
    Layer_AddInstance(&layers, layer, i);
    Spatial_InsertInstance(i);
    return i;
}

// Files an existing instance: active list, id map, layer, spatial index.
void CRoom::InsertInstanceByDepth(CInstance* i)
{
    InstanceLists_Insert(&instances, i);
    InstanceIdMap_Insert(i->i_id, i);
    Layer_InstanceEnteredRoom(&layers, i);
    Spatial_InsertInstance(i);
}

// Moves instances between the lists after their deactivated flag changed.
void CRoom::ReactivateInstances() { InstanceLists_Reactivate(&instances); }

// Takes an instance off its layer, out of the id map and its list, and deletes it.
void CRoom::DeleteInstance(CInstance* i)
{
    Layer_RemoveInstance(&layers, i);
    InstanceIdMap_Remove(i->i_id, i);
    InstanceLists_Unlink(&instances, i);
    delete i;
}

// Takes an instance out of both lists.
void CRoom::UnlinkInstance(CInstance* i) { InstanceLists_Unlink(&instances, i); }

// Clean-up events of the persistent instances (game end).
void CRoom::CleanUpPersistent()
{
    for (CInstance* i = instances.activeFirst; i;) {
        CInstance* next = i->i_next;
        if (i->i_persistent)
            PerformEventOnInstance(i, i, EV_CLEANUP, 0);
        i = next;
    }
}

// Debug listing of the active list.
void CRoom::DumpActiveList()
{
    g_OutputConsole->Output("Dump active list\n");
    int32_t lines = 0;
    for (CInstance* i = instances.activeFirst; i && lines < 1000; i = i->i_next, lines++)
        g_OutputConsole->Output("0x%p\t%f\t%s\n", static_cast<void*>(i), double(i->i_depth),
                                Object_GetName(i->i_objindex));
}

namespace {
// Deletes every instance of a room list in list order; they leave their objects' lists together
// first (one pass over each list rather than a search and a shift of the rest for each).
void DeleteAll(CRoom* room, CInstance* first)
{
    std::vector<CInstance*> all;
    for (CInstance* i = first; i; i = i->i_next)
        all.push_back(i);
    Object_RemoveInstances(all.data(), int32_t(all.size()));
    for (CInstance* i : all)
        room->DeleteInstance(i);
}
}  // namespace

// Deletes every active instance.
void CRoom::FreeInstances() { DeleteAll(this, instances.activeFirst); }

// Deletes every deactivated instance.
void CRoom::FreeInactive() { DeleteAll(this, instances.deactivatedFirst); }

// Deletes the instances marked destroyed (dropping and rebuilding the spatial index for many).
void Room_SweepDestroyed(CRoom* room)
{
    const int32_t awaiting = s_awaitingRemoval;
    if (awaiting == 0)
        return;  // nothing was marked since the last sweep: no walk
    const bool bulk = awaiting >= 251 && Spatial_IsOn();
    if (room) {
        if (bulk)
            Spatial_DeleteIndex();
        std::vector<CInstance*> marked;
        for (CInstance* i = room->instances.activeFirst; i; i = i->i_next)
            if (i->i_marked)
                marked.push_back(i);
        Object_RemoveInstances(marked.data(), int32_t(marked.size()));
        for (CInstance* i : marked) {
            InstanceQueue_Remove(Frame_DepthChangeQueue(), i);
            room->DeleteInstance(i);
        }
        if (bulk)
            Spatial_RebuildIndex();
    }
    s_awaitingRemoval = 0;
}
