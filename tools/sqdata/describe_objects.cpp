// sqdata/describe_objects.cpp: the description's objects: fields, physics, and events named by
// type and subtype (names or numbers; collision subtypes by object name).
#include <climits>
#include <cstring>

#include "sqdata/describe.h"

namespace sqdata {

namespace {

using namespace datafile;

// A name and its number.
struct Named {
    const char* name;
    int32_t value;
};

// Lookup compares these names exactly, so case matters. The cleanup event has two spellings,
// "cleanup" and "clean_up", with one value.
constexpr Named kTypes[] = {
    {"create", kEvCreate}, {"destroy", kEvDestroy}, {"alarm", kEvAlarm}, {"step", kEvStep},
    {"collision", kEvCollision}, {"keyboard", kEvKeyboard}, {"mouse", kEvMouse}, {"other", kEvOther},
    {"draw", kEvDraw}, {"keypress", kEvKeyPress}, {"keyrelease", kEvKeyRelease}, {"trigger", kEvTrigger},
    {"cleanup", kEvCleanUp}, {"clean_up", kEvCleanUp}, {"gesture", kEvGesture}, {"pre_create", kEvPreCreate},
};
constexpr Named kStepSubtypes[] = {{"normal", 0}, {"begin", 1}, {"end", 2}};
// Lookup has already cut an "ev_" prefix when it searches here, so "ev_gui_begin" is found as
// "gui_begin" and gives 74.
constexpr Named kDrawSubtypes[] = {
    {"draw", 0}, {"gui", 64}, {"resize", 65}, {"begin", 72}, {"end", 73},
    {"gui_begin", 74}, {"gui_end", 75}, {"pre", 76}, {"post", 77},
};
// Numbers 10 to 25 are left out because ReadSubtype works them out from "user0" to "user15".
constexpr Named kOtherSubtypes[] = {
    {"outside", 0}, {"boundary", 1}, {"game_start", 2}, {"game_end", 3}, {"room_start", 4},
    {"room_end", 5}, {"no_more_lives", 6}, {"animation_end", 7}, {"end_of_path", 8},
    {"no_more_health", 9}, {"close_button", 30}, {"async", 62}, {"dialog", 63}, {"cloud", 67},
    {"networking", 68}, {"steam", 69}, {"social", 70}, {"push_notification", 71}, {"save_load", 72},
    {"audio_recording", 73}, {"audio_playback", 74}, {"system_event", 75},
};

// Looks a name up in a table (an "ev_" prefix is allowed); false when absent.
template <size_t N>
bool Lookup(const Named (&table)[N], std::string name, int32_t& value) {
    // With a start position of 0, rfind tests only the beginning of the text. The name is taken by
    // value, so cutting it leaves the caller's string whole for a second try or an error message.
    if (name.rfind("ev_", 0) == 0) name = name.substr(3);
    for (const auto& e : table)
        if (name == e.name) {
            // The value is written only on a match, so a caller's preset of 0 survives a miss.
            value = e.value;
            return true;
        }
    return false;
}

// An event type: a name or a number 0 to 14.
int32_t ReadType(const Node& n) {
    // The range check comes before the cast, so a number outside the known event types is not
    // narrowed into a valid one.
    if (!n.IsString()) return static_cast<int32_t>(n.AsInt(0, kEventTypeCount - 1));
    int32_t v = 0;
    // An unknown name is reported on the node and 0 is returned, so the caller can carry on
    // reading the event.
    if (!Lookup(kTypes, n.AsString(), v)) n.Fail("unknown event type \"" + n.AsString() + "\"");
    return v;
}

// An event subtype: a number, or a name that fits the type.
int32_t ReadSubtype(Context& c, const Node& n, int32_t type) {
    // A missing subtype means 0, which is "normal" for a step event and "draw" for a draw event.
    if (n.IsNull()) return 0;
    // A number is taken as it is for whatever type, collision included. The name tables are not
    // consulted, so a subtype without a name can still be written.
    if (!n.IsString()) return static_cast<int32_t>(n.AsInt(0, INT32_MAX));
    std::string s = n.AsString();
    int32_t v = 0;
    // Only texts get this far, and for a collision the text is the name of the other object. That
    // object must already have its slot, which is why the objects are declared before their events
    // are read.
    if (type == kEvCollision) return DescribeObjects_Ref(c, n);
    // Lookup turns "ev_begin" into "begin" by itself, but "ev_step_begin" would become
    // "step_begin", which is not in the table. The second try therefore cuts all eight characters
    // of "ev_step_" and finds "begin", giving 1.
    if (type == kEvStep && (Lookup(kStepSubtypes, s, v) ||
                            (s.rfind("ev_step_", 0) == 0 && Lookup(kStepSubtypes, s.substr(8), v))))
        return v;
    if (type == kEvDraw && Lookup(kDrawSubtypes, s, v)) return v;
    if (type == kEvOther) {
        if (Lookup(kOtherSubtypes, s, v)) return v;
        if (s.rfind("ev_", 0) == 0) s = s.substr(3);
        // The text must be "user" and one or two digits. The length and digit tests run before
        // std::stoi, so it can neither throw nor overflow. "user0" gives 10 and "user15" gives 25,
        // while "user16" falls through to the failure below.
        if (s.rfind("user", 0) == 0 && s.size() > 4 && s.size() <= 6 &&
            std::strspn(s.c_str() + 4, "0123456789") == s.size() - 4 && std::stoi(s.substr(4)) <= 15)
            return 10 + std::stoi(s.substr(4));
    }
    n.Fail("unknown subtype \"" + n.AsString() + "\" for event type " + std::to_string(type));
    return 0;
}

// The physics block.
void ReadPhysics(const Node& n, ObjectPhysics& p) {
    // Without a physics block the object keeps the defaults of ObjectPhysics.
    if (n.IsNull()) return;
    // Giving the block is enough to turn physics on; "enabled": false keeps the settings but
    // leaves it off.
    p.enabled = n.Bool("enabled", true);
    p.sensor = n.Bool("sensor", p.sensor);
    p.shape = n.Int("shape", p.shape);
    p.density = n.Float("density", p.density);
    p.restitution = n.Float("restitution", p.restitution);
    p.group = n.Int("group", p.group);
    p.linear_damping = n.Float("linear_damping", p.linear_damping);
    p.angular_damping = n.Float("angular_damping", p.angular_damping);
    p.friction = n.Float("friction", p.friction);
    p.awake = n.Bool("awake", p.awake);
    p.kinematic = n.Bool("kinematic", p.kinematic);
    for (const Node& pt : n.Get("points").Items()) {
        const std::vector<Node> xy = pt.Items();
        if (xy.size() != 2) {
            pt.Fail("expected [x, y]");
            return;
        }
        p.points.push_back({static_cast<float>(xy[0].AsNumber()), static_cast<float>(xy[1].AsNumber())});
    }
    n.Done();
}

}  // namespace

// An object reference by name or number.
int32_t DescribeObjects_Ref(Context& c, const Node& n) {
    // Null means no object and gives -1 without a name search, so a missing "parent" needs no test
    // in the callers.
    return n.IsNull() ? -1 : Describe_NameRef(n, c.w.objects, "object");
}

// Creates the object slots with their names.
void DescribeObjects_Declare(Context& c, const Node& list) {
    // This pass stores names only. A parent or a collision can then name an object that stands
    // later in the list, or the object itself.
    for (const Node& n : list.Items()) {
        if (n.IsNull()) {
            // A null item still takes a slot, so that an object's number stays equal to its
            // position in the list.
            c.w.AddObject(std::nullopt);
            continue;
        }
        Object o;
        o.name = n.Text("name", "");
        c.w.AddObject(o);
    }
}

// Fills the declared objects.
void DescribeObjects_Read(Context& c, const Node& list) {
    const std::vector<Node> items = list.Items();
    for (size_t i = 0; i < items.size(); ++i) {
        const Node& n = items[i];
        if (n.IsNull()) continue;
        // Item i belongs to slot i, which holds only if DescribeObjects_Declare has run over this
        // same list on a writer that had no objects before. The slot is filled because null items
        // were skipped above.
        Object& o = *c.w.objects[i];
        o.name = n.Text("name", "");
        o.sprite = n.Int("sprite", o.sprite);
        o.visible = n.Bool("visible", o.visible);
        o.solid = n.Bool("solid", o.solid);
        o.depth = n.Int("depth", o.depth);
        o.persistent = n.Bool("persistent", o.persistent);
        o.parent = DescribeObjects_Ref(c, n.Get("parent"));
        o.mask = n.Int("mask", o.mask);
        ReadPhysics(n.Get("physics"), o.physics);
        for (const Node& e : n.Get("events").Items()) {
            ObjectEvent ev;
            // The type has to be read first, since it decides which subtype names are valid.
            ev.type = ReadType(e.Get("type"));
            ev.subtype = ReadSubtype(c, e.Get("subtype"), ev.type);
            ev.code = DescribeCode_Ref(c, e.Get("code"));
            e.Done();
            o.events.push_back(ev);
        }
        n.Done();
    }
}

}  // namespace sqdata
