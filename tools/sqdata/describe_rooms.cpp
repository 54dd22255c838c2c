// sqdata/describe_rooms.cpp: the description's rooms: settings, physics, backgrounds, views,
// instances, legacy tiles and the layer list with every layer kind.
#include <climits>

#include "sqdata/describe.h"

#include <map>
#include <string>

namespace sqdata {

namespace {

using namespace datafile;

// An optional id member.
std::optional<int32_t> OptionalId(const Node& n, const char* key) {
    // An absent id stays distinct from an id of 0.
    if (!n.Has(key)) return std::nullopt;
    return n.Int(key, 0);
}

// A placed instance's id. A room file numbers its instances as the level code names them (845 for
// cll_RoomCC_rm_level_1_1_845_Create); such a number n, below the first instance id, is instance id
// first + n, so that `id`, `with` and the instance lookups reach the instance.
int32_t InstanceId(int64_t n) {
    // With the first instance id at 100000, 845 becomes 100845, while 100845 and -1 stay as they
    // are. The comparison is made in 64 bits, before the value is narrowed.
    return static_cast<int32_t>(n >= 0 && n < kFirstInstanceId ? kFirstInstanceId + n : n);
}

// A legacy tile (room tiles and asset layers; "sprite" is another name for "background").
Tile ReadTile(const Node& n) {
    Tile t;
    t.x = n.Int("x", t.x);
    t.y = n.Int("y", t.y);
    // The inner read supplies the fallback, so "background" wins when both names are given, and
    // "sprite" wins over the default. Both members are read in either case.
    t.background = n.Int("background", n.Int("sprite", t.background));
    t.left = n.Int("left", t.left);
    t.top = n.Int("top", t.top);
    t.width = n.Int("width", t.width);
    t.height = n.Int("height", t.height);
    t.depth = n.Int("depth", t.depth);
    // A tile id is stored as given; the shift that InstanceId makes applies to instances alone.
    t.id = OptionalId(n, "id");
    t.xscale = n.Float("xscale", t.xscale);
    t.yscale = n.Float("yscale", t.yscale);
    t.colour = n.U32("colour", t.colour);
    n.Done();
    return t;
}

// A layer type: a name or a number.
int32_t ReadLayerType(const Node& n) {
    // A layer without a type is an instance layer.
    if (n.IsNull()) return kLayerInstances;
    // A number is not limited to the four named kinds, so a layer of another kind can be described
    // too.
    if (!n.IsString()) return static_cast<int32_t>(n.AsInt(INT32_MIN, INT32_MAX));
    const std::string s = n.AsString();
    if (s == "background") return kLayerBackground;
    if (s == "instances") return kLayerInstances;
    if (s == "assets") return kLayerAssets;
    if (s == "tilemap") return kLayerTilemap;
    // The failure is noted on the node, and a usable type is returned so that the rest of the
    // layer can still be read.
    n.Fail("expected \"background\", \"instances\", \"assets\", \"tilemap\" or a number");
    return kLayerInstances;
}

// One layer record with its payload.
Layer ReadLayer(const Node& n) {
    // The current value of a field is passed as the fallback of its read, so a member that is left
    // out keeps the default set by Layer.
    Layer l;
    l.name = n.Text("name", l.name);
    l.id = OptionalId(n, "id");
    l.type = ReadLayerType(n.Get("type"));
    l.depth = n.Int("depth", l.depth);
    l.x = n.Float("x", l.x);
    l.y = n.Float("y", l.y);
    l.hspeed = n.Float("hspeed", l.hspeed);
    l.vspeed = n.Float("vspeed", l.vspeed);
    l.visible = n.Bool("visible", l.visible);
    // The payloads of all the kinds are read whatever l.type says. A new payload member can thus
    // be added here without a branch on the type.
    const Node b = n.Get("background");
    // This is a reference, so the reads below write straight into the layer.
    LayerBackground& bg = l.background;
    bg.visible = b.Bool("visible", bg.visible);
    bg.foreground = b.Bool("foreground", bg.foreground);
    bg.sprite = b.Int("sprite", bg.sprite);
    bg.htiled = b.Bool("htiled", bg.htiled);
    bg.vtiled = b.Bool("vtiled", bg.vtiled);
    bg.stretch = b.Bool("stretch", bg.stretch);
    bg.colour = b.U32("colour", bg.colour);
    bg.first_frame = b.Float("first_frame", bg.first_frame);
    bg.image_speed = b.Float("image_speed", bg.image_speed);
    bg.speed_type = b.Int("speed_type", bg.speed_type);
    b.Done();
    // These ids go through the same conversion as the ids in the room's own instance list. If an
    // instance is placed as 845 and the layer lists 845, both become 100845 and still match.
    for (const Node& id : n.Get("instances").Items())
        l.instance_ids.push_back(InstanceId(id.AsInt(INT32_MIN, INT32_MAX)));
    for (const Node& t : n.Get("tiles").Items()) l.tiles.push_back(ReadTile(t));
    for (const Node& s : n.Get("sprites").Items()) {
        LayerSprite sp;
        sp.name = s.Text("name", sp.name);
        sp.sprite = s.Int("sprite", sp.sprite);
        sp.x = s.Int("x", sp.x);
        sp.y = s.Int("y", sp.y);
        sp.xscale = s.Float("xscale", sp.xscale);
        sp.yscale = s.Float("yscale", sp.yscale);
        sp.colour = s.U32("colour", sp.colour);
        sp.image_speed = s.Float("image_speed", sp.image_speed);
        sp.speed_type = s.Int("speed_type", sp.speed_type);
        sp.image_index = s.Float("image_index", sp.image_index);
        sp.angle = s.Float("angle", sp.angle);
        s.Done();
        l.sprites.push_back(sp);
    }
    l.tileset = n.Int("tileset", l.tileset);
    l.width = n.Int("width", l.width);
    l.height = n.Int("height", l.height);
    // A cell uses the full unsigned 32-bit range. The value is checked as a 64-bit number first,
    // so a cell with its top bit set, such as 2147483648, is kept whole.
    for (const Node& cell : n.Get("cells").Items()) l.cells.push_back(static_cast<uint32_t>(cell.AsInt(0, UINT32_MAX)));
    n.Done();
    return l;
}

// One room.
Room ReadRoom(Context& c, const Node& n) {
    Room r;
    r.name = n.Text("name", "");
    r.caption = n.Text("caption", r.caption);
    r.width = n.Int("width", r.width);
    r.height = n.Int("height", r.height);
    r.speed = n.Int("speed", r.speed);
    r.persistent = n.Bool("persistent", r.persistent);
    r.colour = n.U32("colour", r.colour);
    r.show_colour = n.Bool("show_colour", r.show_colour);
    // Code is referred to here by DescribeCode_Ref, so the code section has to be read before the
    // rooms.
    r.creation_code = DescribeCode_Ref(c, n.Get("creation_code"));
    r.views_enabled = n.Bool("views_enabled", r.views_enabled);
    r.clear_before_views = n.Bool("clear_before_views", r.clear_before_views);
    r.clear_display = n.Bool("clear_display", r.clear_display);
    const Node p = n.Get("physics");
    // Without this block the room keeps its default physics settings. With it, physics is on
    // unless "enabled" is false, so giving only a gravity is enough.
    if (!p.IsNull()) {
        r.physics = p.Bool("enabled", true);
        r.gravity_x = p.Float("gravity_x", r.gravity_x);
        r.gravity_y = p.Float("gravity_y", r.gravity_y);
        r.pixels_to_metres = p.Float("pixels_to_metres", r.pixels_to_metres);
        p.Done();
    }
    for (const Node& b : n.Get("backgrounds").Items()) {
        RoomBackground bg;
        bg.visible = b.Bool("visible", bg.visible);
        bg.foreground = b.Bool("foreground", bg.foreground);
        bg.index = b.Int("index", bg.index);
        bg.x = b.Int("x", bg.x);
        bg.y = b.Int("y", bg.y);
        bg.htiled = b.Bool("htiled", bg.htiled);
        bg.vtiled = b.Bool("vtiled", bg.vtiled);
        bg.hspeed = b.Int("hspeed", bg.hspeed);
        bg.vspeed = b.Int("vspeed", bg.vspeed);
        bg.stretch = b.Bool("stretch", bg.stretch);
        b.Done();
        r.backgrounds.push_back(bg);
    }
    for (const Node& v : n.Get("views").Items()) {
        RoomView view;
        view.visible = v.Bool("visible", view.visible);
        view.xview = v.Int("xview", view.xview);
        view.yview = v.Int("yview", view.yview);
        view.wview = v.Int("wview", view.wview);
        view.hview = v.Int("hview", view.hview);
        view.xport = v.Int("xport", view.xport);
        view.yport = v.Int("yport", view.yport);
        view.wport = v.Int("wport", view.wport);
        view.hport = v.Int("hport", view.hport);
        view.hborder = v.Int("hborder", view.hborder);
        view.vborder = v.Int("vborder", view.vborder);
        view.hspeed = v.Int("hspeed", view.hspeed);
        view.vspeed = v.Int("vspeed", view.vspeed);
        // A view that names no object gets -1 from DescribeObjects_Ref.
        view.object = DescribeObjects_Ref(c, v.Get("object"));
        v.Done();
        r.views.push_back(view);
    }
    for (const Node& i : n.Get("instances").Items()) {
        RoomInstance inst;
        // The missing object is reported here because DescribeObjects_Ref accepts null and would
        // quietly give -1. Reading goes on with that -1.
        if (!i.Has("object")) i.Fail("an instance needs an \"object\"");
        inst.object = DescribeObjects_Ref(c, i.Get("object"));
        inst.x = i.Int("x", inst.x);
        inst.y = i.Int("y", inst.y);
        // Without an "id" the field stays unset, and DescribeRooms_Read leaves the instance out of
        // its duplicate check. Reading it with a fallback of 0 instead would turn each such
        // instance into the first instance id.
        if (i.Has("id")) inst.id = InstanceId(i.Int("id", 0));
        inst.creation_code = DescribeCode_Ref(c, i.Get("creation_code"));
        inst.pre_creation_code = DescribeCode_Ref(c, i.Get("pre_creation_code"));
        if (i.Has("name")) inst.name = i.Get("name").AsString();
        inst.xscale = i.Float("xscale", inst.xscale);
        inst.yscale = i.Float("yscale", inst.yscale);
        inst.colour = i.U32("colour", inst.colour);
        inst.angle = i.Float("angle", inst.angle);
        // The layer is kept as a name and not looked up, since the room's layers are read only
        // further down.
        inst.layer = i.Str("layer", "");
        i.Done();
        r.instances.push_back(inst);
    }
    for (const Node& t : n.Get("tiles").Items()) r.tiles.push_back(ReadTile(t));
    for (const Node& l : n.Get("layers").Items()) r.layers.push_back(ReadLayer(l));
    // The field is touched only when the member is given, so leaving it out is not the same as
    // giving false.
    if (n.Has("layer_list")) r.layer_list = n.Bool("layer_list", true);
    r.layer_format = n.Int("layer_format", r.layer_format);
    n.Done();
    return r;
}

}  // namespace

// A room reference by name or number.
int32_t DescribeRooms_Ref(Context& c, const Node& n) {
    // The search runs over the rooms added so far, so a caller that may name any room must wait
    // until DescribeRooms_Read is done. Unlike an object reference, null has no case of its own
    // here.
    return Describe_NameRef(n, c.w.rooms, "room");
}

// The rooms list (null items are empty slots).
void DescribeRooms_Read(Context& c, const Node& list) {
    // The map spans the whole list, since an explicit instance id may be used once across all the
    // rooms, not once in each.
    std::map<int32_t, std::string> taken;  // explicit instance id -> the room that placed it
    for (const Node& n : list.Items()) {
        if (n.IsNull()) {
            // The empty slot keeps the numbers of the later rooms equal to their positions in the
            // list.
            c.w.AddRoom(std::nullopt);
            continue;
        }
        Room room = ReadRoom(c, n);
        // The name is copied out because the room is moved away at the end of the loop; a room
        // without a name is shown as an empty text in the message.
        const std::string name = room.name ? *room.name : "";
        for (const RoomInstance& inst : room.instances) {
            if (!inst.id) continue;
            // emplace leaves an existing entry alone and returns it, so on a clash at->second is
            // the room that placed the id first. If one room gives 845 and another 100845, both
            // arrive here as 100845 and the second is reported. A clash inside a single room is
            // caught in the same way.
            auto [at, fresh] = taken.emplace(*inst.id, name);
            if (!fresh)  // n and 100000 + n name the same instance
                n.Fail("instance id " + std::to_string(*inst.id) + " is placed twice (also in room '" + at->second + "')");
        }
        c.w.AddRoom(std::move(room));
    }
}

}  // namespace sqdata
