// runner/instance_queries.h: which instances are at a point, in a shape or in the way of an
// instance, how many and which is nearest, and the legacy moves that step an instance until it
// touches or leaves others. Targets: -3 every instance of the room, 0..99999 an object with its
// descendants, 100000 and up an instance id; marked and deactivated instances are skipped. A
// list, when given, receives every match (as pointer values) and the query answers none.
#pragma once
#include <cstdint>

class CDS_List;
struct CInstance;

CInstance* Command_CollisionPoint(CInstance* self, int32_t target, bool precise, bool notMe, CDS_List* list,
                                  float x, float y);
CInstance* Command_CollisionRectangle(CInstance* self, int32_t target, bool precise, bool notMe, CDS_List* list,
                                      float x1, float y1, float x2, float y2);
CInstance* Command_CollisionEllipse(CInstance* self, int32_t target, bool precise, bool notMe, CDS_List* list,
                                    float x1, float y1, float x2, float y2);
CInstance* Command_CollisionLine(CInstance* self, int32_t target, bool precise, bool notMe, CDS_List* list,
                                 float x1, float y1, float x2, float y2);
int32_t Command_InstanceNumber(int32_t target);
CInstance* Command_InstancePosition(int32_t target, CDS_List* list, float x, float y);
CInstance* Command_InstanceNearest(int32_t target, float x, float y);
CInstance* Command_InstanceFurthest(int32_t target, float x, float y);
CInstance* Command_InstancePlace(CInstance* self, int32_t target, CDS_List* list, float x, float y);
bool Command_PlaceMeeting(CInstance* self, int32_t target, float x, float y);
bool Command_PlaceEmpty(CInstance* self, float x, float y);
bool Command_PlaceFree(CInstance* self, float x, float y);
bool Command_PositionMeeting(int32_t target, float x, float y);
// How a point-meeting query searches: -1 no such object, 1 the index, 2 the lists.
int32_t Command_PositionMeetingFast(int32_t target, int32_t* objectIndex);
void Command_MoveSnap(CInstance* self, float hgrid, float vgrid);
void Command_MoveWrap(CInstance* self, bool horizontal, bool vertical);
void Command_MoveTowardsPoint(CInstance* self, float x, float y, float speed);
void Command_MoveContact(CInstance* self, bool all, float direction, float maxDistance);
void Command_MoveOutside(CInstance* self, bool all, float direction, float maxDistance);
void Command_MoveBounce(CInstance* self, bool advanced, bool all);
