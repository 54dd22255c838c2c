// game/scripts/save/save_notice.cpp: the save notices: their texts from the string tables (forms
// named str_save_*, filled with the path and the reason), the once-a-session bookkeeping, and
// the banner obj_global draws over the GUI.
#include "scripts/save/save_notice.h"

#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "io/save_area.h"
#include "scripts/strings/string_table.h"

#include <set>

namespace {
// How long a banner stays, in steps at 30 a second (lag 1).
constexpr double kShowSteps = 300;

// A notice, put into words when it shows (in the language of that moment).
struct Notice {
    const char* form;   // its form in the string tables
    std::string first;  // what fills "%%"
    std::string second; // what fills "%2" when no reason does
    SaveReason reason;  // the reason that fills "%2" (SAVE_FINE: none)
    int err;
    bool atSaveSlots;   // waits for the save-slot screen
};

std::vector<Notice> s_queue;     // the notices still to show, oldest first
double s_left = kShowSteps;      // steps the first one still shows
bool s_toldArea = false;             // the save area itself told unusable
std::set<std::string> s_unusable;    // files told unusable, by name
std::set<std::string> s_kept;        // damaged files told kept, by the copy's name
bool s_toldNotSaved = false;         // the one "could not be saved" notice of the session

// The form key of the table of the player's language.
std::string Form(const char* key)
{
    const bool spanish = Game_True(Game_Global(gv::is_spanish));
    char buffer[512];
    return StringTable_Find(spanish ? kGameStringsSpanish : kGameStringsEnglish, key, buffer, sizeof buffer);
}

// A form with its first "%%" and first "%2" filled.
std::string Filled(const char* key, const std::string& first, const std::string& second)
{
    std::string text = Form(key);
    if (size_t at = text.find("%%"); at != std::string::npos)
        text.replace(at, 2, first);
    if (size_t at = text.find("%2"); at != std::string::npos)
        text.replace(at, 2, second);
    return text;
}

// Why, in the player's words: the language's own for the reasons the game knows, else the
// system's.
std::string Reason(SaveReason reason, int err)
{
    if (reason == SAVE_NO_AREA || reason == SAVE_OTHER)
        reason = SaveStatus_ReasonOf(err);
    const struct {
        SaveReason reason;
        const char* key;
    } kWords[] = {{SAVE_FOLDER, "str_save_reason_folder"},     {SAVE_SPECIAL, "str_save_reason_special"},
                  {SAVE_DANGLING, "str_save_reason_dangling"}, {SAVE_OUTSIDE, "str_save_reason_outside"},
                  {SAVE_READ_ONLY, "str_save_reason_read_only"}, {SAVE_FULL, "str_save_reason_full"},
                  {SAVE_LOCKED, "str_save_reason_locked"}};
    for (const auto& w : kWords)
        if (w.reason == reason)
            return Form(w.key);
    return SaveStatus_ReasonWords(SAVE_OTHER, err);
}

// A path as shown: without a trailing '/'.
std::string Shown(std::string path)
{
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The folder a path lies in (the save area for a bare name).
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return Shown(slash == std::string::npos ? SaveArea_SaveDirectory() : path.substr(0, slash));
}

void Queue(const char* form, const std::string& first, const SaveProblem& why, bool atSaveSlots,
           const std::string& second = {})
{
    s_queue.push_back(Notice{form, first, second, why.reason, why.err, atSaveSlots});
}

// A notice in words: "#" (the drawing's line break) becomes a space.
std::string Words(const Notice& n)
{
    std::string text = Filled(n.form, n.first, n.reason == SAVE_FINE ? n.second : Reason(n.reason, n.err));
    for (char& c : text)
        if (c == '#')
            c = ' ';
    return text;
}

// Whether a problem is the save area's own rather than one file's.
bool AreaProblem(const SaveProblem& p) { return p.reason == SAVE_NO_AREA || p.reason == SAVE_LOCKED; }

// The notice of the save area's own problem, once.
void TellArea(const SaveProblem& p)
{
    if (s_toldArea)
        return;
    s_toldArea = true;
    Queue(p.reason == SAVE_LOCKED ? "str_save_locked" : "str_save_no_area", Shown(p.path), p, false);
}
}  // namespace

void SaveNotice_Start()
{
    s_queue.clear();
    s_toldArea = false;
    s_unusable.clear();
    s_kept.clear();
    s_toldNotSaved = false;
    s_left = kShowSteps;
    const SaveProblem area = SaveArea_Problem();
    if (AreaProblem(area))
        TellArea(area);
}

void SaveNotice_Unusable(const std::string& name, const SaveProblem& why)
{
    if (AreaProblem(why)) {
        TellArea(why);
    } else if (s_unusable.insert(name).second) {
        Queue("str_save_unusable", why.path, why, false);
    }
}

void SaveNotice_NotSaved(const SaveProblem& why)
{
    if (AreaProblem(why)) {
        TellArea(why);
        return;
    }
    if (s_toldNotSaved || s_toldArea)
        return;
    for (const std::string& name : s_unusable) {  // already told: that file can't be used
        const std::string tail = "/" + name;
        if (why.path == name || (why.path.size() > tail.size() &&
                                 why.path.compare(why.path.size() - tail.size(), tail.size(), tail) == 0))
            return;
    }
    s_toldNotSaved = true;
    Queue("str_save_not_saved", FolderOf(why.path), why, false);
}

void SaveNotice_Damaged(const std::string& name, const std::string& kept)
{
    if (s_kept.insert(kept).second)
        Queue("str_save_damaged", name, SaveProblem{}, true, kept);
}

// The index of the notice due in the room, or -1.
static int SaveNotice_Due(double room)
{
    for (size_t i = 0; i < s_queue.size(); ++i)
        if (!s_queue[i].atSaveSlots || Game_Equal(room, kRoomProfileSelect))
            return int(i);
    return -1;
}

std::vector<std::pair<std::string, bool>> SaveNotice_Queued()
{
    std::vector<std::pair<std::string, bool>> out;
    for (const Notice& n : s_queue)
        out.emplace_back(Words(n), n.atSaveSlots);
    return out;
}

void SaveNotice_Draw(QXObjectBase* self, QXObjectBase* other)
{
    const int due = SaveNotice_Due(Game_BuiltinReal(self, bv::room));
    if (due < 0)
        return;
    const double s = rvalue_real(Game_Global(gv::s)) > 0 ? rvalue_real(Game_Global(gv::s)) : 1;
    const double w = Game_CallReal(bf::display_get_gui_width, self, other);
    const double pad = 12 * s, scale = s, wrap = (w - 2 * pad) / scale;
    GameValue text(Words(s_queue[size_t(due)]).c_str()), sep(-1.0), width(wrap);
    Game_NativeReal(bn::draw_set_font, self, other, {double(kFontMain)});
    const double h = Game_CallReal(bf::string_height_ext, self, other, {text.p(), sep.p(), width.p()}) * scale;
    Game_NativeReal(bn::draw_set_alpha, self, other, {0.8});
    Game_CallNumbers(bf::draw_set_colour, self, other, {0});
    Game_NativeReal(bn::draw_rectangle, self, other, {-5, -5, w + 5, h + 2 * pad, 0});
    Game_NativeReal(bn::draw_set_alpha, self, other, {1});
    Game_CallNumbers(bf::draw_set_colour, self, other, {16777215});
    Game_NativeReal(bn::draw_set_halign, self, other, {1});
    Game_NativeReal(bn::draw_set_valign, self, other, {0});
    GameValue x(w / 2), y(pad), sc(scale), angle(0.0);
    Game_CallDiscard(bf::draw_text_ext_transformed, self, other,
                     {x.p(), y.p(), text.p(), sep.p(), width.p(), sc.p(), sc.p(), angle.p()});
    Game_NativeReal(bn::draw_set_halign, self, other, {0});
    const double lag = rvalue_real(Game_Global(gv::lag));
    s_left -= lag > 0 ? lag : 1;
    if (s_left <= 0) {
        s_queue.erase(s_queue.begin() + due);
        s_left = kShowSteps;
    }
}
