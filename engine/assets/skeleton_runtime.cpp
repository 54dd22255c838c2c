// assets/skeleton_runtime.cpp: the skeleton-animation runtime: atlas and skeleton readers,
// posing, the animation state with mixes and events, and the bounds.
#include "assets/skeleton_runtime.h"

#include "ds/json_text.h"

#include <json-c/json.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

// Shared by every skeleton and read whenever world transforms are computed. It reverses the root
// bones' vertical axis, so together with a skeleton's own flipY it cancels out.
bool g_SkelYDown = false;

namespace {
constexpr float kDeg = 0.017453292f;

// ---- atlas text

std::string Trim(const std::string& s)
{
    // The carriage return is among the stripped characters because lines are split at the newline
    // only, which leaves one on text with CRLF line ends.
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return "";
    // The last kept character certainly exists here, since the search above found a first one.
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}
// "key: a, b" into key and its values.
bool KeyValues(const std::string& line, std::string* key, std::vector<std::string>* values)
{
    // The first colon divides the line. A line without one is no key at all, which SkelAtlas_Read
    // takes as the name of a region.
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
        return false;
    *key = Trim(line.substr(0, colon));
    // The caller reuses one vector for all its lines, so the values of the previous line must go.
    values->clear();
    std::stringstream in(line.substr(colon + 1));
    // For example, "xy: 2, 130" gives the key xy with the values 2 and 130; with nothing after the
    // colon the list stays empty.
    for (std::string v; std::getline(in, v, ',');)
        values->push_back(Trim(v));
    return true;
}
// A value missing from a short list reads as 0 instead of reaching past its end.
int32_t Int(const std::vector<std::string>& v, size_t i) { return i < v.size() ? std::atoi(v[i].c_str()) : 0; }

// ---- JSON values

float Num(json_object* o, const char* key, float fallback)
{
    json_object* v = nullptr;
    // A missing member and a JSON null are treated alike, since json-c represents null as a null
    // pointer.
    if (!o || !json_object_object_get_ex(o, key, &v) || !v)
        return fallback;
    return float(json_object_get_double(v));
}
std::string Str(json_object* o, const char* key, const char* fallback = "")
{
    json_object* v = nullptr;
    if (!o || !json_object_object_get_ex(o, key, &v) || !v || !json_object_is_type(v, json_type_string))
        return fallback;
    // The text is copied into the returned string, so it stays usable after the JSON tree is
    // released.
    return json_object_get_string(v);
}
// The pointer is borrowed from the tree: it must not be released by itself and dies with the root.
json_object* Member(json_object* o, const char* key)
{
    json_object* v = nullptr;
    return o && json_object_object_get_ex(o, key, &v) ? v : nullptr;
}
// "RRGGBBAA" into four floats.
void Colour(const std::string& hex, float out[4])
{
    // Too short a text leaves out untouched, so callers put their default colour there beforehand.
    if (hex.size() < 8)
        return;
    // Two hex digits a channel: "FF8000FF" gives about 1, 0.5, 0 and 1.
    for (int k = 0; k < 4; ++k)
        out[k] = float(std::strtoul(hex.substr(size_t(k) * 2, 2).c_str(), nullptr, 16)) / 255.0f;
}
// The length of an array (0 for anything else) and its items.
size_t Length(json_object* array)
{
    return array && json_object_is_type(array, json_type_array) ? json_object_array_length(array) : 0;
}
json_object* Item(json_object* array, size_t i) { return json_object_array_get_idx(array, i); }
// The member of an object when it is an object itself.
json_object* ObjectMember(json_object* o, const char* key)
{
    json_object* v = Member(o, key);
    return v && json_object_is_type(v, json_type_object) ? v : nullptr;
}
void Floats(json_object* array, std::vector<float>& out)
{
    out.clear();
    for (size_t i = 0, n = Length(array); i < n; ++i)
        out.push_back(float(json_object_get_double(Item(array, i))));
}

// Calls read(index, value) for each member of an object named after a bone or slot of data
// (find gives the index; names of neither are passed over).
template <class Read>
void EachNamed(json_object* o, const SkelData& data, int32_t (SkelData::*find)(const std::string&) const, Read read)
{
    if (!o || !json_object_is_type(o, json_type_object))
        return;
    json_object_object_foreach(o, name, value)
    {
        if (const int32_t index = (data.*find)(name); index >= 0)
            read(index, value);
    }
}

// The index of the first item named name, or -1.
template <class List, class Name>
int32_t IndexOf(const List& list, const std::string& name, Name nameOf)
{
    // With duplicate names the first item wins. The scan is linear, so an index is worth keeping
    // when the lookup is repeated.
    for (size_t i = 0; i < list.size(); ++i)
        if (nameOf(list[i]) == name)
            return int32_t(i);
    return -1;
}

// Points bound to several bones: for each point its bone count, then bone index, x, y and
// weight for each bone. False when the list does not hold exactly that or names a missing bone.
bool ReadWeighted(const std::vector<float>& raw, size_t boneCount, SkelAttachment* a)
{
    a->vertices.clear(), a->weights.clear(), a->vertexCount = 0;
    // vertexCount grows once for each point, while i moves by one count and then four numbers a
    // bone.
    for (size_t i = 0; i < raw.size(); ++a->vertexCount) {
        const float n = raw[i++];
        // The range is tested before the conversion to an integer, and the remaining length before
        // the bones are read, so a bad count cannot lead past the end of raw.
        if (!(n >= 0 && n <= float(boneCount)) || size_t(n) * 4 > raw.size() - i)
            return false;
        // Counts and bone indexes go to weights, the numbers to vertices. The list 2, 0, 5, 6,
        // 0.5, 1, 7, 8, 0.5 is one point: weights gets 2, 0, 1 and vertices gets 5, 6, 0.5, 7, 8,
        // 0.5. SkelAttachment_WorldVertices walks both in this same order.
        a->weights.push_back(int32_t(n));
        for (size_t k = 0; k < size_t(n); ++k, i += 4) {
            const float bone = raw[i];
            if (!(bone >= 0 && bone < float(boneCount)))
                return false;
            a->weights.push_back(int32_t(bone));
            a->vertices.insert(a->vertices.end(), {raw[i + 1], raw[i + 2], raw[i + 3]});
        }
    }
    return true;
}

// A mesh's or bounding box's points, plain or weighted (more numbers than two a point).
bool ReadVertices(json_object* o, size_t points, size_t boneCount, SkelAttachment* a)
{
    std::vector<float> raw;
    Floats(Member(o, "vertices"), raw);
    // The amount of numbers alone decides the form: 4 points with 8 numbers are plain x, y pairs,
    // and any other length is read as weighted.
    if (raw.size() == points * 2) {
        a->vertices = std::move(raw);
        a->vertexCount = int32_t(points);
        return true;
    }
    // A weighted list must also yield as many points as the caller expects, or mesh coordinates
    // and points would not pair up.
    return ReadWeighted(raw, boneCount, a) && size_t(a->vertexCount) == points;
}

// An attachment of a skin from its JSON record; null for a kind not drawn here or malformed
// points.
std::shared_ptr<SkelAttachment> ReadAttachment(json_object* o, const std::string& name, const SkelAtlas* atlas,
                                               size_t boneCount)
{
    auto a = std::make_shared<SkelAttachment>();
    // The record may give a name of its own, but the skin files the attachment under its key. The
    // path, by default the name, is what the atlas is searched for.
    a->name = Str(o, "name", name.c_str());
    a->path = Str(o, "path", a->name.c_str());
    const std::string type = Str(o, "type", "region");
    a->kind = type == "boundingbox" ? SKEL_BOUNDING_BOX : type == "mesh" ? SKEL_MESH : SKEL_REGION;
    // Returning null keeps the attachment out of the skin, so a later lookup by its name finds
    // nothing there.
    if (type != "region" && type != "boundingbox" && type != "mesh")
        return nullptr;
    a->x = Num(o, "x", 0), a->y = Num(o, "y", 0), a->rotation = Num(o, "rotation", 0);
    a->scaleX = Num(o, "scaleX", 1), a->scaleY = Num(o, "scaleY", 1);
    a->width = Num(o, "width", 32), a->height = Num(o, "height", 32);
    // A record without a colour leaves the one the attachment was created with.
    Colour(Str(o, "color"), a->colour);
    if (a->kind == SKEL_MESH) {
        std::vector<float> tris;
        Floats(Member(o, "uvs"), a->meshUVs);
        // The indexes pass through the float reader, which loses nothing: a float holds every
        // 16-bit integer exactly.
        Floats(Member(o, "triangles"), tris);
        for (float t : tris)
            a->triangles.push_back(uint16_t(t));
        // The texture coordinates fix the number of points, two for each, so they must be read
        // before the vertices.
        if (!ReadVertices(o, a->meshUVs.size() / 2, boneCount, a.get()))
            return nullptr;
    } else if (a->kind == SKEL_BOUNDING_BOX) {
        const size_t length = Length(Member(o, "vertices"));
        // Without a vertexCount the list is taken as plain pairs, hence half its length.
        if (!ReadVertices(o, Member(o, "vertexCount") ? size_t(Num(o, "vertexCount", 0)) : length / 2, boneCount,
                          a.get()))
            return nullptr;
    }
    // Bounding boxes are only used for bounds and need no texture. A path that the atlas does not
    // know leaves the attachment in place without a region.
    if (a->kind != SKEL_BOUNDING_BOX && atlas) {
        if (const SkelAtlasRegion* r = atlas->Find(a->path)) {
            a->SetRegion(*r, atlas->pages[size_t(r->page)]);
            if (a->kind == SKEL_MESH)
                for (size_t i = 0; i + 1 < a->meshUVs.size(); i += 2) {
                    // Moves the coordinates from the region's own 0..1 to its part of the page:
                    // with u = 0.25 and u2 = 0.5, the value 0.5 becomes 0.375. It overwrites its
                    // input, so it may run only once for a mesh.
                    a->meshUVs[i] = r->u + a->meshUVs[i] * (r->u2 - r->u);
                    a->meshUVs[i + 1] = r->v + a->meshUVs[i + 1] * (r->v2 - r->v);
                }
        }
    }
    // The corners depend on the size, scale, rotation and place read above, so they are computed
    // last.
    if (a->kind == SKEL_REGION)
        a->UpdateOffset();
    return a;
}

// One skin's attachments: {slot: {name: record}}.
void ReadSkinAttachments(SkelData& data, SkelSkin& skin, json_object* slots, const SkelAtlas* atlas)
{
    // Slot names are turned into indexes here and weighted points are checked against the bone
    // count, so the bones and slots must have been read already.
    EachNamed(slots, data, &SkelData::FindSlot, [&](int32_t slot, json_object* atts) {
        if (!json_object_is_type(atts, json_type_object))
            return;
        json_object_object_foreach(atts, attName, record)
        {
            if (auto a = ReadAttachment(record, attName, atlas, data.bones.size()))
                skin.attachments[{slot, attName}] = std::move(a);
        }
    });
}

// A key's curve: "stepped", a Bezier as [cx1, cy1, cx2, cy2] or as cx1 with "c2" to "c4", else
// linear.
SkelCurve ReadCurve(json_object* key)
{
    SkelCurve c;
    json_object* v = Member(key, "curve");
    float p[4] = {0, 0, 1, 1};
    if (!v)
        return c;
    if (json_object_is_type(v, json_type_string)) {
        // Other words are not an error; the key keeps the default curve.
        if (std::strcmp(json_object_get_string(v), "stepped") == 0)
            c.kind = SkelCurve::STEPPED;
        return c;
    }
    if (Length(v) >= 4) {
        for (size_t k = 0; k < 4; ++k)
            p[k] = float(json_object_get_double(Item(v, k)));
    } else if (json_object_is_type(v, json_type_double) || json_object_is_type(v, json_type_int)) {
        // In this form the missing parts default to 0, 1 and 1 for c2, c3 and c4.
        p[0] = float(json_object_get_double(v));
        p[1] = Num(key, "c2", 0), p[2] = Num(key, "c3", 1), p[3] = Num(key, "c4", 1);
    } else {
        return c;
    }
    // x stays in 0..1 so that time maps to one point of the curve.
    auto unit = [](float x) { return x >= 0 ? std::min(x, 1.0f) : 0.0f; };
    c.kind = SkelCurve::BEZIER;
    // Only the x controls are limited. The y controls may lie outside 0..1, which lets an eased
    // value overshoot its keys.
    c.cx1 = unit(p[0]), c.cy1 = p[1], c.cx2 = unit(p[2]), c.cy2 = p[3];
    return c;
}

// Keys of one timeline: times, curves and the values that read gives each key.
template <class Read>
void ReadKeys(json_object* keys, SkelTimeline& t, Read read)
{
    // Each key adds one entry to times and one to curves, and read must add the same number of
    // values every time, because Sample finds a key's values by multiplying its index.
    for (size_t i = 0, n = Length(keys); i < n; ++i) {
        json_object* k = Item(keys, i);
        t.times.push_back(Num(k, "time", 0));
        t.curves.push_back(ReadCurve(k));
        read(k);
    }
}

// An empty timeline of a kind for a bone or slot.
SkelTimeline Timeline(int32_t kind, int32_t index)
{
    SkelTimeline t;
    t.kind = kind, t.index = index;
    return t;
}

// Keeps a timeline that has keys; the animation lasts at least until its last key.
void AddTimeline(SkelAnimation& anim, SkelTimeline&& t)
{
    // Dropping empty timelines lets the posing code look at the first key without further care.
    if (t.times.empty())
        return;
    // The last time is read before the timeline is moved away on the next line. It is the largest
    // only if the keys are in ascending order.
    anim.duration = std::max(anim.duration, t.times.back());
    anim.timelines.push_back(std::move(t));
}

// A draw-order key: the slots in drawing order after the offsets; empty for the setup order
// (no offsets, or offsets that name a missing slot or collide).
std::vector<int32_t> ReadDrawOrder(const SkelData& data, json_object* offsets)
{
    // The moved slots are placed first and the others fill the gaps. With 4 slots and slot 1
    // offset by 2, place 3 gets slot 1, the unchanged slots are 0, 2, 3, and the order becomes 0,
    // 2, 3, 1.
    const int32_t count = int32_t(data.slots.size());
    std::vector<int32_t> order(size_t(count), -1), unchanged;
    int32_t original = 0;
    for (size_t i = 0, n = Length(offsets); i < n; ++i) {
        json_object* o = Item(offsets, i);
        const int32_t slot = data.FindSlot(Str(o, "slot"));
        const float offset = Num(o, "offset", 0);
        if (slot < original)  // missing, or not in ascending slot order
            return {};
        // Slots passed over on the way to the next moved one keep their relative order.
        while (original != slot)
            unchanged.push_back(original++);
        const float to = float(original) + offset;
        // The range is checked on the float, before it is used as an index; a place already taken
        // also rejects the whole key.
        if (!(to >= 0 && to < float(count)) || order[size_t(to)] != -1)
            return {};
        order[size_t(to)] = original++;
    }
    if (original == 0)
        return {};
    while (original < count)
        unchanged.push_back(original++);
    // Filling from the back takes the unchanged slots from the end of their list. There are
    // exactly as many of them as gaps, so back() never meets an empty list.
    for (int32_t i = count - 1; i >= 0; --i)
        if (order[size_t(i)] == -1) {
            order[size_t(i)] = unchanged.back();
            unchanged.pop_back();
        }
    return order;
}

// The bone timelines: JSON key, kind, value members and the value a missing member stands for.
struct BoneKeys {
    const char* key;
    int32_t kind;
    // A null b marks a timeline with one value a key instead of two; ApplyAnimation samples
    // rotation with 1 and the others with 2 to match.
    const char *a, *b;
    // Scale falls back to 1 because its values multiply the setup pose, while rotation and
    // translation are added to it and fall back to 0.
    float fallback;
};
constexpr BoneKeys kBoneKeys[] = {{"rotate", SKEL_ROTATE, "angle", nullptr, 0},
                                  {"translate", SKEL_TRANSLATE, "x", "y", 0},
                                  {"scale", SKEL_SCALE, "x", "y", 1}};

// Fills one animation from its JSON. Bone, slot and event names are resolved against data, so
// those lists must be complete; tracks for unknown names are passed over.
void ReadAnimation(SkelData& data, SkelAnimation& anim, json_object* o)
{
    EachNamed(Member(o, "bones"), data, &SkelData::FindBone, [&](int32_t bone, json_object* kinds) {
        for (const BoneKeys& e : kBoneKeys) {
            SkelTimeline t = Timeline(e.kind, bone);
            ReadKeys(Member(kinds, e.key), t, [&](json_object* k) {
                t.values.push_back(Num(k, e.a, e.fallback));
                if (e.b)
                    t.values.push_back(Num(k, e.b, e.fallback));
            });
            AddTimeline(anim, std::move(t));
        }
    });
    EachNamed(Member(o, "slots"), data, &SkelData::FindSlot, [&](int32_t slot, json_object* kinds) {
        SkelTimeline names = Timeline(SKEL_ATTACHMENT, slot), colours = Timeline(SKEL_COLOUR, slot);
        // A key without a name stores an empty one, which ApplyAnimation takes as clearing the
        // slot.
        ReadKeys(Member(kinds, "attachment"), names, [&](json_object* k) { names.names.push_back(Str(k, "name")); });
        ReadKeys(Member(kinds, "color"), colours, [&](json_object* k) {
            // White and opaque stands in when the text is too short for Colour to read.
            float c[4] = {1, 1, 1, 1};
            Colour(Str(k, "color", "FFFFFFFF"), c);
            colours.values.insert(colours.values.end(), c, c + 4);
        });
        AddTimeline(anim, std::move(names));
        AddTimeline(anim, std::move(colours));
    });
    SkelTimeline order = Timeline(SKEL_DRAW_ORDER, 0);
    // Both spellings of the member are accepted, the one with the capital letter first.
    json_object* orderKeys = Member(o, "drawOrder") ? Member(o, "drawOrder") : Member(o, "draworder");
    ReadKeys(orderKeys, order, [&](json_object* k) { order.orders.push_back(ReadDrawOrder(data, Member(k, "offsets"))); });
    AddTimeline(anim, std::move(order));
    if (json_object* events = Member(o, "events")) {
        for (size_t i = 0, n = Length(events); i < n; ++i) {
            json_object* k = Item(events, i);
            const std::string name = Str(k, "name");
            const SkelEventData* ed = nullptr;
            for (const auto& e : data.events)
                if (e->name == name)
                    ed = e.get();
            // A key for an event the skeleton does not define is dropped.
            if (!ed)
                continue;
            SkelEvent ev;
            // The pointer refers to an object held by data, so the animation is usable only as
            // long as data lives.
            ev.data = ed;
            ev.time = Num(k, "time", 0);
            // The key's own values take precedence, and the event's definition fills in what the
            // key leaves out.
            ev.intValue = int32_t(Num(k, "int", float(ed->intValue)));
            ev.floatValue = Num(k, "float", ed->floatValue);
            ev.hasString = Member(k, "string") != nullptr;
            ev.stringValue = Str(k, "string", ed->stringValue.c_str());
            // An event after the last timeline key lengthens the animation, so it can still be
            // reached before a loop wraps.
            anim.duration = std::max(anim.duration, ev.time);
            anim.events.push_back(std::move(ev));
        }
        // Apply reports events in list order. The sort is stable so that events at the same time
        // keep their order from the JSON.
        std::stable_sort(anim.events.begin(), anim.events.end(),
                         [](const SkelEvent& a, const SkelEvent& b) { return a.time < b.time; });
    }
}

// The value of a timeline at a time (values per key), eased between keys by the key's curve.
void Sample(const SkelTimeline& t, float time, int per, float out[4])
{
    // The caller must make sure the first key has been reached; before it, the first two keys
    // would be extrapolated.
    const size_t k = t.KeyAt(time);
    for (int j = 0; j < per; ++j)
        out[j] = t.values[k * size_t(per) + size_t(j)];
    // After the last key, or on a stepped one, the key's own values hold unchanged.
    if (k + 1 >= t.times.size() || t.curves[k].kind == SkelCurve::STEPPED)
        return;
    const float span = t.times[k + 1] - t.times[k];
    // Two keys at the same time have a span of 0, and the test avoids dividing by it.
    const float f = t.curves[k].Ease(span > 0 ? (time - t.times[k]) / span : 0);
    for (int j = 0; j < per; ++j) {
        float next = t.values[(k + 1) * size_t(per) + size_t(j)];
        float diff = next - out[j];
        // Rotation goes the short way round: from 350 to 10 the difference is -340, the floor
        // gives -1, and the result is a turn of +20.
        if (t.kind == SKEL_ROTATE)
            diff -= 360.0f * std::floor(diff / 360.0f + 0.5f);
        out[j] += diff * f;
    }
}

// Poses the skeleton at time with weight alpha (1 replaces).
void ApplyAnimation(const SkelAnimation& anim, SkelSkeleton* s, float time, bool loop, float alpha)
{
    // Looping folds the time back into the animation: at time 5 a duration of 2 gives 1. Without
    // looping the time runs on and the last keys hold.
    if (loop && anim.duration > 0)
        time = std::fmod(time, anim.duration);
    for (const SkelTimeline& t : anim.timelines) {
        // Before its first key a timeline changes nothing, so the setup pose or an earlier track
        // shows through.
        if (t.times.empty() || time < t.times[0])
            continue;
        // An attachment cannot be blended, so alpha is ignored and the switch is immediate. A name
        // that no skin knows empties the slot as well.
        if (t.kind == SKEL_ATTACHMENT) {
            const std::string& name = t.names[t.KeyAt(time)];
            s->slots[size_t(t.index)].attachment = name.empty() ? nullptr : s->GetAttachment(t.index, name);
            continue;
        }
        if (t.kind == SKEL_DRAW_ORDER) {
            const std::vector<int32_t>& order = t.orders[t.KeyAt(time)];
            // A non-empty order has one entry for each slot, the same number as drawOrder. An
            // empty one restores the setup order, in which place i holds slot i.
            for (size_t i = 0; i < s->drawOrder.size(); ++i)
                s->drawOrder[i] = order.empty() ? int32_t(i) : order[i];
            continue;
        }
        float v[4] = {0, 0, 0, 0};
        if (t.kind == SKEL_COLOUR) {
            Sample(t, time, 4, v);
            float* c = s->slots[size_t(t.index)].colour;
            // Moves the colour from where it is towards the key's value: an alpha of 1 replaces
            // it, 0.25 goes a quarter of the way.
            for (int j = 0; j < 4; ++j)
                c[j] += (v[j] - c[j]) * alpha;
            continue;
        }
        SkelBone& b = s->bones[size_t(t.index)];
        Sample(t, time, t.kind == SKEL_ROTATE ? 1 : 2, v);
        if (t.kind == SKEL_ROTATE) {
            // The keyed angle is relative to the setup rotation, and the blend from the current
            // angle also takes the short way round.
            float target = b.data->rotation + v[0];
            float diff = target - b.rotation;
            diff -= 360.0f * std::floor(diff / 360.0f + 0.5f);
            b.rotation += diff * alpha;
        } else if (t.kind == SKEL_TRANSLATE) {
            b.x += (b.data->x + v[0] - b.x) * alpha;
            b.y += (b.data->y + v[1] - b.y) * alpha;
        } else {
            // Scale keys multiply the setup scale: a setup of 2 with a key of 1.5 aims for 3.
            b.scaleX += (b.data->scaleX * v[0] - b.scaleX) * alpha;
            b.scaleY += (b.data->scaleY * v[1] - b.scaleY) * alpha;
        }
    }
}
}  // namespace

// ---- atlas

const SkelAtlasRegion* SkelAtlas::Find(const std::string& name) const
{
    const int32_t i = IndexOf(regions, name, [](const SkelAtlasRegion& r) -> const std::string& { return r.name; });
    // The pointer goes into the regions vector and holds only while no region is added or removed.
    return i < 0 ? nullptr : &regions[size_t(i)];
}

// Reads the atlas line by line. The first line after a blank is a page name; then come the page's
// keys, and each line without a colon opens a region that the following keys describe. False means
// that no page was found.
bool SkelAtlas_Read(SkelAtlas* atlas, const char* text, size_t length)
{
    std::stringstream in(std::string(text, length));
    std::string line;
    SkelAtlasPage* page = nullptr;
    SkelAtlasRegion* region = nullptr;
    std::string key;
    std::vector<std::string> values;
    // Finishes the page read so far: its texture, and its regions' coordinates.
    auto finish = [&]() {
        if (!page)
            return;
        // The callback runs before the coordinates are computed, because they divide by the page's
        // size.
        if (atlas->loadPage)
            atlas->loadPage(*page);
        // Only the newest page's regions are handled, as earlier pages were finished at their own
        // blank line. A page without a size is skipped to avoid dividing by 0.
        for (SkelAtlasRegion& r : atlas->regions)
            if (r.page == int32_t(atlas->pages.size() - 1) && page->width > 0 && page->height > 0) {
                // A rotated region lies on its side in the page, so its extents swap: 30 x 50 at x
                // = 10 on a page 100 wide spans u from 0.1 to 0.6.
                const int32_t w = r.rotate ? r.height : r.width, h = r.rotate ? r.width : r.height;
                r.u = float(r.x) / float(page->width), r.v = float(r.y) / float(page->height);
                r.u2 = float(r.x + w) / float(page->width), r.v2 = float(r.y + h) / float(page->height);
            }
    };
    while (std::getline(in, line)) {
        const std::string t = Trim(line);
        if (t.empty()) {
            finish();
            // Clearing both pointers makes the next line with text a new page. Several blank lines
            // in a row do no harm, since finish does nothing without a page.
            page = nullptr, region = nullptr;
            continue;
        }
        if (!page) {
            atlas->pages.push_back(SkelAtlasPage{t});
            // The address is taken after the push, which may have moved the vector's items. No
            // page is added while this pointer is in use.
            page = &atlas->pages.back();
            continue;
        }
        if (KeyValues(t, &key, &values)) {
            // Until a region has begun, keys belong to the page, and only its size is used.
            if (!region) {
                if (key == "size")
                    page->width = Int(values, 0), page->height = Int(values, 1);
                continue;
            }
            if (key == "rotate")
                region->rotate = !values.empty() && values[0] == "true";
            else if (key == "xy")
                region->x = Int(values, 0), region->y = Int(values, 1);
            else if (key == "size")
                region->width = Int(values, 0), region->height = Int(values, 1);
            else if (key == "orig")
                region->originalWidth = Int(values, 0), region->originalHeight = Int(values, 1);
            else if (key == "offset")
                region->offsetX = Int(values, 0), region->offsetY = Int(values, 1);
            continue;
        }
        atlas->regions.push_back(SkelAtlasRegion{t, int32_t(atlas->pages.size() - 1)});
        // Taken anew after each push, because growing the vector would leave the old pointer
        // dangling.
        region = &atlas->regions.back();
    }
    // The text may end without a blank line, so the last page is finished here.
    finish();
    return !atlas->pages.empty();
}

// ---- attachments

void SkelAttachment::UpdateOffset()
{
    // Half the scaled size, as the corners lie around the attachment's centre: a width of 40 with
    // a scale of 0.5 gives hw = 10, so without rotation x = 5 puts the sides at -5 and 15. The
    // corners run in the same order as those in SetRegion, which pairs each with its texture
    // coordinate.
    const float hw = width / 2 * scaleX, hh = height / 2 * scaleY;
    const float c = std::cos(rotation * kDeg), s = std::sin(rotation * kDeg);
    const float lx[4] = {-hw, -hw, hw, hw}, ly[4] = {-hh, hh, hh, -hh};
    for (int k = 0; k < 4; ++k) {
        // The corner is turned first and shifted afterwards, so x and y are not affected by the
        // attachment's own rotation.
        offset[k * 2] = lx[k] * c - ly[k] * s + x;
        offset[k * 2 + 1] = lx[k] * s + ly[k] * c + y;
    }
}

void SkelAttachment::SetRegion(const SkelAtlasRegion& r, const SkelAtlasPage& page)
{
    texture = page.texture;
    // Corners bottom left, top left, top right, bottom right (v grows downwards in the page).
    const float u[4] = {r.u, r.u, r.u2, r.u2}, v[4] = {r.v2, r.v, r.v, r.v2};
    for (int k = 0; k < 4; ++k)
        uvs[k * 2] = u[k], uvs[k * 2 + 1] = v[k];
}

// The skin keeps ownership of the attachment; null means that it has none of that name for the
// slot.
SkelAttachment* SkelSkin::Get(int32_t slot, const std::string& name) const
{
    auto it = attachments.find({slot, name});
    return it == attachments.end() ? nullptr : it->second.get();
}

// Writes x, y pairs to out, which must have room for 8 floats for a region and for two a point
// otherwise. The bones' world transforms must be up to date.
void SkelAttachment_WorldVertices(const SkelAttachment& a, const SkelSkeleton& s, const SkelSlot& slot, float* out)
{
    if (a.kind != SKEL_REGION && !a.weights.empty()) {
        // Each point: the weighted sum of its place as each of its bones carries it.
        const float* v = a.vertices.data();
        // w walks the counts and bone indexes while v walks the x, y, weight triples. Neither goes
        // back, so each point must use up exactly its own entries.
        for (size_t i = 0, w = 0; i < size_t(a.vertexCount); ++i) {
            float x = 0, y = 0;
            for (int32_t n = a.weights[w++]; n > 0; --n, v += 3) {
                const SkelBone& b = s.bones[size_t(a.weights[w++])];
                // Two bones without rotation at 10 and 20, each holding the point at local 0 with
                // a weight of 0.5, place it at 15.
                x += (v[0] * b.a + v[1] * b.b + b.worldX) * v[2];
                y += (v[0] * b.c + v[1] * b.d + b.worldY) * v[2];
            }
            out[i * 2] = x, out[i * 2 + 1] = y;
        }
        return;
    }
    // Unweighted points all follow the slot's own bone.
    const SkelBone& b = s.bones[size_t(slot.bone)];
    const float* in = a.kind == SKEL_REGION ? a.offset : a.vertices.data();
    const size_t n = a.kind == SKEL_REGION ? 4 : size_t(a.vertexCount);
    for (size_t i = 0; i < n; ++i) {
        const float x = in[i * 2], y = in[i * 2 + 1];
        out[i * 2] = x * b.a + y * b.b + b.worldX;
        out[i * 2 + 1] = x * b.c + y * b.d + b.worldY;
    }
}

float SkelCurve::Ease(float f) const
{
    // Linear curves pass through unchanged. Stepped ones do too, but Sample has dealt with those
    // before it calls here.
    if (kind != BEZIER)
        return f;
    // x(t) rises from 0 to 1 (control x in 0..1): halve t's range to the f it gives, then y(t).
    auto at = [](float t, float p1, float p2) {
        // A cubic Bezier whose end points are fixed at 0 and 1, so only the two control values are
        // needed.
        const float u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    float lo = 0, hi = 1;
    // 24 halvings narrow t to about one part in 16.8 million, the precision of a float near 1.
    for (int k = 0; k < 24; ++k) {
        const float mid = (lo + hi) / 2;
        (at(mid, cx1, cx2) < f ? lo : hi) = mid;
    }
    return at((lo + hi) / 2, cy1, cy2);
}

// Gives the last key at or before the time, or the first key when the time precedes them all. With
// times 0, 1, 1, 2, the time 1 gives index 2, the later of the equal keys. The timeline must have
// at least one key for the result to be usable.
size_t SkelTimeline::KeyAt(float time) const
{
    size_t k = 0;
    while (k + 1 < times.size() && times[k + 1] <= time)
        ++k;
    return k;
}

// ---- data

int32_t SkelData::FindBone(const std::string& name) const
{
    return IndexOf(bones, name, [](const SkelBoneData& b) -> const std::string& { return b.name; });
}
int32_t SkelData::FindSlot(const std::string& name) const
{
    return IndexOf(slots, name, [](const SkelSlotData& s) -> const std::string& { return s.name; });
}
const SkelAnimation* SkelData::FindAnimation(const std::string& name) const
{
    const int32_t i = IndexOf(animations, name, [](const SkelAnimation& a) -> const std::string& { return a.name; });
    // The pointer goes into the vector, and track entries and mix pairs keep such pointers, so the
    // list of animations must not change once they exist.
    return i < 0 ? nullptr : &animations[size_t(i)];
}
SkelSkin* SkelData::FindSkin(const std::string& name) const
{
    const int32_t i = IndexOf(skins, name, [](const std::unique_ptr<SkelSkin>& s) -> const std::string& { return s->name; });
    return i < 0 ? nullptr : skins[size_t(i)].get();
}

// Builds the skeleton's data in the order of dependence: bones, slots, events, skins, animations.
// Each part looks up names from those before it. Failure returns null with the reason in error,
// which is left alone on success.
std::unique_ptr<SkelData> SkelData_Read(const char* text, size_t length, const SkelAtlas* atlas, std::string* error)
{
    json_object* root = JsonText_Parse(text, length);
    // Gives up with the reason.
    auto fail = [&](const std::string& why) {
        // Every failing exit goes through here, so the tree is released exactly once; it may be
        // null when the text did not parse.
        if (root)
            json_object_put(root);
        *error = why;
        return nullptr;
    };
    if (!root || !json_object_is_type(root, json_type_object))
        return fail("the skeleton is not a JSON object");
    auto data = std::make_unique<SkelData>();
    json_object* bones = Member(root, "bones");
    for (size_t i = 0, n = Length(bones); i < n; ++i) {
        json_object* o = Item(bones, i);
        SkelBoneData b;
        b.name = Str(o, "name");
        const std::string parent = Str(o, "parent");
        // The parent is sought among the bones read so far, so it must come before its children.
        // UpdateWorldTransform relies on this to finish in a single pass.
        if (!parent.empty() && (b.parent = data->FindBone(parent)) < 0)
            return fail("parent bone not found: " + parent);
        b.length = Num(o, "length", 0), b.x = Num(o, "x", 0), b.y = Num(o, "y", 0);
        b.rotation = Num(o, "rotation", 0), b.scaleX = Num(o, "scaleX", 1), b.scaleY = Num(o, "scaleY", 1);
        data->bones.push_back(std::move(b));
    }
    if (data->bones.empty())
        return fail("the skeleton has no bones");
    json_object* slots = Member(root, "slots");
    for (size_t i = 0, n = Length(slots); i < n; ++i) {
        json_object* o = Item(slots, i);
        SkelSlotData s;
        s.name = Str(o, "name");
        s.bone = data->FindBone(Str(o, "bone"));
        if (s.bone < 0)
            return fail("slot bone not found: " + Str(o, "bone"));
        // A slot without a colour keeps the default of SkelSlotData.
        Colour(Str(o, "color"), s.colour);
        s.attachment = Str(o, "attachment");
        data->slots.push_back(std::move(s));
    }
    if (json_object* events = ObjectMember(root, "events")) {
        json_object_object_foreach(events, name, o)
        {
            // Each event gets its own allocation, so the pointers kept by animation keys stay
            // valid while this list grows.
            auto e = std::make_unique<SkelEventData>();
            e->name = name;
            e->intValue = int32_t(Num(o, "int", 0));
            e->floatValue = Num(o, "float", 0);
            e->stringValue = Str(o, "string");
            data->events.push_back(std::move(e));
        }
    }
    // Skins: an object of skin name -> slots (older form) or an array of {name, attachments}.
    json_object* skins = Member(root, "skins");
    if (skins && json_object_is_type(skins, json_type_object)) {
        json_object_object_foreach(skins, name, slotsOf)
        {
            auto skin = std::make_unique<SkelSkin>();
            skin->name = name;
            ReadSkinAttachments(*data, *skin, slotsOf, atlas);
            data->skins.push_back(std::move(skin));
        }
    } else {
        for (size_t i = 0, n = Length(skins); i < n; ++i) {
            json_object* o = Item(skins, i);
            auto skin = std::make_unique<SkelSkin>();
            skin->name = Str(o, "name");
            // A skin without attachments is still added, so it can be selected by name.
            ReadSkinAttachments(*data, *skin, Member(o, "attachments"), atlas);
            data->skins.push_back(std::move(skin));
        }
    }
    // Stays null when no skin has this name; GetAttachment allows for that. The skin is held
    // through a pointer, so the address remains good.
    data->defaultSkin = data->FindSkin("default");
    if (json_object* anims = ObjectMember(root, "animations")) {
        json_object_object_foreach(anims, name, o)
        {
            SkelAnimation a;
            a.name = name;
            // The animation is stored first and filled in place. The reference passed on is good
            // only until the next push, and ReadAnimation adds no animations.
            data->animations.push_back(std::move(a));
            ReadAnimation(*data, data->animations.back(), o);
        }
    }
    // The names and numbers have been copied out by now, so nothing in data points into the tree.
    json_object_put(root);
    return data;
}

// ---- skeleton

float SkelBone::WorldRotationX() const { return std::atan2(c, a) / kDeg; }
// The Y axis is the second column of the matrix, (b, d), and the X axis the first, (a, c).
float SkelBone::WorldRotationY() const { return std::atan2(d, b) / kDeg; }
// The length of the column is never negative, so the sign kept by UpdateWorldTransform is what
// shows a mirrored axis.
float SkelBone::WorldScaleX() const { return std::sqrt(a * a + c * c) * worldSignX; }
float SkelBone::WorldScaleY() const { return std::sqrt(b * b + d * d) * worldSignY; }

// Bones and slots point into the vectors of the data, which must outlive this skeleton and not be
// resized. The constructor leaves it in the setup pose, with the world transforms still to be
// computed.
SkelSkeleton::SkelSkeleton(const SkelData* d) : data(d)
{
    for (const SkelBoneData& b : d->bones) {
        SkelBone bone;
        bone.data = &b;
        bone.parent = b.parent;
        bones.push_back(bone);
    }
    for (const SkelSlotData& s : d->slots) {
        SkelSlot slot;
        slot.data = &s;
        slot.bone = s.bone;
        slots.push_back(slot);
    }
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

// Resets only the local values; the world matrices stay as they were until UpdateWorldTransform
// runs.
void SkelSkeleton::SetBonesToSetupPose()
{
    for (SkelBone& b : bones) {
        b.x = b.data->x, b.y = b.data->y, b.rotation = b.data->rotation;
        b.scaleX = b.data->scaleX, b.scaleY = b.data->scaleY;
    }
}

void SkelSkeleton::SetSlotsToSetupPose()
{
    drawOrder.clear();
    for (size_t i = 0; i < slots.size(); ++i) {
        SkelSlot& s = slots[i];
        std::copy(s.data->colour, s.data->colour + 4, s.colour);
        // The name is looked up through the skin in use now, so a skin set later shows up only
        // after the slots are set again.
        s.attachment = s.data->attachment.empty() ? nullptr : GetAttachment(int32_t(i), s.data->attachment);
        drawOrder.push_back(int32_t(i));
    }
}

void SkelSkeleton::UpdateWorldTransform()
{
    // One pass is enough because parents stand before their children, so a parent's matrix is
    // already current when a child reads it.
    for (SkelBone& b : bones) {
        const float r = b.rotation * kDeg;
        // The bone's own matrix: rotation combined with scale, X axis in la and lc, Y axis in lb
        // and ld.
        const float la = std::cos(r) * b.scaleX, lb = -std::sin(r) * b.scaleY;
        const float lc = std::sin(r) * b.scaleX, ld = std::cos(r) * b.scaleY;
        b.appliedRotation = b.rotation;
        if (b.parent < 0) {
            // Flips and the skeleton's position enter at the root bones alone; children inherit
            // them through the parent's matrix, and applying them again there would undo the flip.
            const float fx = flipX ? -1.0f : 1.0f, fy = (flipY != g_SkelYDown) ? -1.0f : 1.0f;
            b.a = la * fx, b.b = lb * fx, b.c = lc * fy, b.d = ld * fy;
            b.worldX = b.x * fx + x, b.worldY = b.y * fy + y;
            b.worldSignX = fx, b.worldSignY = fy;
            continue;
        }
        const SkelBone& p = bones[size_t(b.parent)];
        // Carries the local place through the parent: a parent at (100, 50) turned by 90 degrees
        // has a = 0, b = -1, c = 1, d = 0, so a child at (10, 0) lands at (100, 60).
        b.worldX = p.a * b.x + p.b * b.y + p.worldX;
        b.worldY = p.c * b.x + p.d * b.y + p.worldY;
        b.a = p.a * la + p.b * lc, b.b = p.a * lb + p.b * ld;
        b.c = p.c * la + p.d * lc, b.d = p.c * lb + p.d * ld;
        // Signs multiply down the chain, so a mirrored bone under a mirrored parent comes out
        // positive again.
        b.worldSignX = p.worldSignX * (b.scaleX < 0 ? -1.0f : 1.0f);
        b.worldSignY = p.worldSignY * (b.scaleY < 0 ? -1.0f : 1.0f);
    }
}

bool SkelSkeleton::SetSkinByName(const std::string& name)
{
    const SkelSkin* s = data->FindSkin(name);
    // An unknown name leaves the current skin in place.
    if (!s)
        return false;
    SetSkin(s);
    return true;
}

// Changes only where later lookups go; the attachments already in the slots stay. The skin is
// borrowed and must outlive its use here.
void SkelSkeleton::SetSkin(const SkelSkin* s) { skin = s; }

SkelAttachment* SkelSkeleton::GetAttachment(int32_t slot, const std::string& name) const
{
    // The chosen skin has priority, and the default skin supplies what it lacks.
    if (skin)
        if (SkelAttachment* a = skin->Get(slot, name))
            return a;
    return data->defaultSkin ? data->defaultSkin->Get(slot, name) : nullptr;
}

// ---- animation state

float SkelStateData::GetMix(const SkelAnimation* from, const SkelAnimation* to) const
{
    // The pair has a direction: a mix from one animation to another says nothing about the way
    // back. Without an entry the change is immediate.
    auto it = mixes.find({from, to});
    return it == mixes.end() ? 0.0f : it->second;
}

bool SkelStateData::SetMixByName(const std::string& from, const std::string& to, float duration)
{
    const SkelAnimation* a = data ? data->FindAnimation(from) : nullptr;
    const SkelAnimation* b = data ? data->FindAnimation(to) : nullptr;
    if (!a || !b)
        return false;
    // Setting the same pair again replaces its duration.
    mixes[{a, b}] = duration;
    return true;
}

// Starts an animation on a track, keeping the old entry as previous when a mix is set for the
// pair. The returned entry belongs to the state and is gone once the track is cleared or its entry
// is dropped.
SkelTrackEntry* SkelAnimationState::SetAnimation(int32_t track, const SkelAnimation* animation, bool loop)
{
    if (track < 0 || track >= kMaxTracks || !animation)
        return nullptr;
    // Tracks skipped by the growth stay null, and the other methods pass over them.
    if (size_t(track) >= tracks.size())
        tracks.resize(size_t(track) + 1);
    auto entry = std::make_unique<SkelTrackEntry>();
    entry->animation = animation;
    entry->loop = loop;
    if (tracks[size_t(track)]) {
        entry->mixDuration = data ? data->GetMix(tracks[size_t(track)]->animation, animation) : 0;
        if (entry->mixDuration > 0) {
            // Only one older animation is kept. Without this reset, quick changes would build an
            // ever longer chain of entries.
            tracks[size_t(track)]->previous.reset();
            entry->previous = std::move(tracks[size_t(track)]);
        }
    }
    // When there is no mix, this assignment destroys the old entry.
    tracks[size_t(track)] = std::move(entry);
    return tracks[size_t(track)].get();
}

SkelTrackEntry* SkelAnimationState::Current(int32_t track) const
{
    return track >= 0 && size_t(track) < tracks.size() ? tracks[size_t(track)].get() : nullptr;
}

// Stops the track without touching the skeleton, which keeps its last pose until something else
// sets it.
void SkelAnimationState::ClearTrack(int32_t track)
{
    if (track >= 0 && size_t(track) < tracks.size())
        tracks[size_t(track)].reset();
}

// Moves the clocks only. The pose and the events follow in Apply, which compares time with
// lastTime.
void SkelAnimationState::Update(float delta)
{
    for (auto& e : tracks) {
        if (!e)
            continue;
        e->time += delta;
        if (e->previous) {
            // The outgoing animation keeps playing while it fades, and it is dropped as soon as
            // the mix time is used up.
            e->previous->time += delta;
            e->mixTime += delta;
            if (e->mixTime >= e->mixDuration)
                e->previous.reset();
        }
    }
}

// Poses the skeleton track by track, so a higher track overrides or blends over the lower ones,
// and reports the events passed since the previous call.
void SkelAnimationState::Apply(SkelSkeleton* skeleton)
{
    for (size_t t = 0; t < tracks.size(); ++t) {
        SkelTrackEntry* e = tracks[t].get();
        if (!e || !e->animation)
            continue;
        float alpha = 1;
        if (e->previous) {
            // The old animation is applied in full and the new one over it by alpha: 0.1 into a
            // mix of 0.4 gives a weight of 0.25.
            ApplyAnimation(*e->previous->animation, skeleton, e->previous->time, e->previous->loop, 1);
            alpha = e->mixDuration > 0 ? std::min(1.0f, e->mixTime / e->mixDuration) : 1;
        }
        ApplyAnimation(*e->animation, skeleton, e->time, e->loop, alpha);
        // Event keys passed since the last apply (times in (last, now]), across loop ends.
        const float duration = e->animation->duration;
        const float from = e->lastTime, to = e->time;
        // When the time has stood still or gone back, nothing was passed and nothing is reported.
        if (listener && !e->animation->events.empty() && to > from) {
            const bool looping = e->loop && duration > 0;
            // With a duration of 2 and an event at 0.5, going from 1.8 to 2.6 covers loops 0 and
            // 1: the event falls at 0.5, already past, and at 2.5, which is reported.
            const float first = looping ? std::floor(std::max(from, 0.0f) / duration) : 0;
            // The limit of 1000 further loops bounds the work when one step is huge compared with
            // the duration.
            const float last = looping ? std::min(std::floor(to / duration), first + 1000) : 0;
            for (float loop = first; loop <= last; ++loop)
                for (const SkelEvent& ev : e->animation->events) {
                    const float at = loop * duration + ev.time;
                    // The start is excluded and the end included, so an event exactly on the
                    // boundary of two steps is reported once.
                    if (at > from && at <= to && (looping || ev.time <= duration))
                        listener(this, int32_t(t), 3, &ev);
                }
        }
        // Set even without a listener, so one attached later does not receive events from the
        // past.
        e->lastTime = e->time;
    }
}

// ---- bounds

void SkelBounds::Update(const SkelSkeleton& skeleton, bool withBox)
{
    // Rebuilds the polygons from the attachments now in the slots, so references into the old list
    // become invalid. World transforms must be current.
    polygons.clear();
    // Starting values beyond the usual coordinates, so the first point replaces them. With
    // polygons but without withBox they stay as they are, and the box is not usable.
    minX = minY = 1e30f, maxX = maxY = -1e30f;
    for (const SkelSlot& slot : skeleton.slots) {
        const SkelAttachment* a = slot.attachment;
        // Skipping attachments without points guarantees each polygon a first point, which the
        // collision tests read unchecked.
        if (!a || a->kind != SKEL_BOUNDING_BOX || a->vertexCount < 1)
            continue;
        Polygon p;
        p.box = a;
        p.vertices.resize(size_t(a->vertexCount) * 2);
        SkelAttachment_WorldVertices(*a, skeleton, slot, p.vertices.data());
        if (withBox)
            for (size_t i = 0; i + 1 < p.vertices.size(); i += 2) {
                minX = std::min(minX, p.vertices[i]), maxX = std::max(maxX, p.vertices[i]);
                minY = std::min(minY, p.vertices[i + 1]), maxY = std::max(maxY, p.vertices[i + 1]);
            }
        polygons.push_back(std::move(p));
    }
    // Without polygons the box becomes 0 on all sides instead of the starting values.
    if (polygons.empty())
        minX = minY = maxX = maxY = 0;
}

const SkelAttachment* SkelBounds::ContainsPoint(float x, float y) const
{
    for (const Polygon& p : polygons) {
        const size_t n = p.vertices.size() / 2;
        bool inside = false;
        // j trails i by one and starts at the last point, so the closing side is included.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const float xi = p.vertices[i * 2], yi = p.vertices[i * 2 + 1];
            const float xj = p.vertices[j * 2], yj = p.vertices[j * 2 + 1];
            // Counts the sides crossed to the right of the point; an odd number means inside. For
            // (5, 5) in a square from 0 to 10, only the side at x = 10 counts. Comparing yi and yj
            // the same way counts a shared corner once, and a level side never gets as far as the
            // division.
            if ((yi < y) != (yj < y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                inside = !inside;
        }
        if (inside)
            return p.box;
    }
    return nullptr;
}

const SkelAttachment* SkelBounds::IntersectsSegment(float x1, float y1, float x2, float y2) const
{
    for (const Polygon& p : polygons) {
        const size_t n = p.vertices.size() / 2;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const float x3 = p.vertices[j * 2], y3 = p.vertices[j * 2 + 1];
            const float x4 = p.vertices[i * 2], y4 = p.vertices[i * 2 + 1];
            const float den = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4);
            // Parallel lines have no single crossing and are passed over, and so is a segment of
            // zero length.
            if (den == 0)
                continue;
            // t is the place along the given segment and u along the polygon's side. From (0, 5)
            // to (10, 5) against the side (4, 0) to (4, 10), den is 100, t is 0.4 and u is 0.5.
            // Both ends are included, so touching counts as a hit.
            const float t = ((x1 - x3) * (y3 - y4) - (y1 - y3) * (x3 - x4)) / den;
            const float u = -((x1 - x2) * (y1 - y3) - (y1 - y2) * (x1 - x3)) / den;
            if (t >= 0 && t <= 1 && u >= 0 && u <= 1)
                return p.box;
        }
    }
    return nullptr;
}
