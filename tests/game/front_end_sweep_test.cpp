// tests/game/front_end_sweep_test.cpp: every screen of the front end from the game's own data file,
// in English and in Spanish: every button pressed leads on without a fatal error (the rooms it
// reaches run too), and every caption a button draws fits on the button's face.
#include "front_end_fixture.h"

#include "core/error.h"
#include "framework/game_assets.h"
#include "framework/game_code.h"
#include "objects/obj_button/button.h"
#include "runner/room_switch.h"
#include "runner/room_table.h"
#include "runner/runner_app.h"
#include "support/gl_offscreen.h"

#include <algorithm>
#include <functional>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {
// The front end's screens: the title to the model viewer (the logo holds no button).
constexpr int32_t kFirstScreen = kRoomTitleScreen, kLastScreen = kRoomModelViewer;

class FrontEndSweep : public FrontEndFixture {
protected:
    // Save 1 with world 1 open but its last level (world 2 stays locked) and hidden model 17
    // found; English or Spanish texts.
    void Prepare()
    {
        std::string ini = "[Settings]\nName=\"TEST\"\n[Main]\ncom.tavogames.sporyquon=\"1\"\n[Levels1]\n";
        for (int l = 0; l < 7; ++l)
            ini += std::to_string(l) + "=\"1\"\n";
        WriteSaveFile("Spory_Quon_Save_1", ini + "[HiddenModels1]\n17=\"1\"\n");
    }
    void Language(bool spanish)
    {
        SetGlobal(gv::is_spanish, spanish ? 1 : 0);
        Game_Script(spanish ? cll_Script_scr_load_strings_es : cll_Script_scr_load_strings_en, self, self);
    }
    // Enters a screen as save 1's player, one player, on a 1024 x 768 display at scale 1, and
    // lets it settle.
    void EnterScreen(int32_t room, bool spanish)
    {
        SetGlobal(gv::s, 1);
        SetGlobal(gv::width, 1024);
        SetGlobal(gv::height, 768);
        Language(spanish);
        SetGlobal(gv::user, 1);
        SetGlobal(gv::two_player, 0);
        NoFade();
        Enter(room);
        Frames(2);
    }
    // The game started with save 1 prepared and drawn into a 1024 x 768 window of gl; false when
    // no window can be opened.
    bool StartDrawn(GLOffscreen& gl)
    {
        if (!gl.Open(1024, 768))
            return false;
        Runner_UseWindowDisplay();
        Prepare();
        Start();
        Frames(2);
        return true;
    }
    // The pixels of the rows [top, bottom) that differ with and without a change (hide(true)
    // hides it): their box, empty (x1 > x2) when none differ.
    struct PixelBox {
        int x1 = 1024, y1 = 768, x2 = -1, y2 = -1;
    };
    PixelBox Difference(const GLOffscreen& gl, int top, int bottom, const std::function<void(bool)>& hide)
    {
        std::vector<uint32_t> hidden, shown;
        for (auto* out : {&hidden, &shown}) {
            hide(out == &hidden);
            Frames(1);
            *out = gl.Frame();  // bottom row first
        }
        PixelBox box;
        for (int y = std::max(top, 0); y < std::min(bottom, 768); ++y)
            for (int x = 0; x < 1024; ++x) {
                const size_t at = size_t(767 - y) * 1024 + size_t(x);
                if (shown[at] == hidden[at])
                    continue;
                box = {std::min(box.x1, x), std::min(box.y1, y), std::max(box.x2, x), std::max(box.y2, y)};
            }
        return box;
    }
    // Every label of the screen's kind, and a hider of their texts for Difference.
    std::vector<QXObjectBase*> All(int32_t object)
    {
        std::vector<QXObjectBase*> out;
        Game_With(object, self, self, [&out](QXObjectBase* i, QXObjectBase*) { out.push_back(i); });
        return out;
    }
    static std::function<void(bool)> TextHider(const std::vector<QXObjectBase*>& items)
    {
        std::vector<std::string> texts;
        for (QXObjectBase* i : items)
            texts.push_back(Text(i, iv::text));
        return [items, texts](bool hide) {
            for (size_t k = 0; k < items.size(); ++k)
                rvalue_assign_cstring(Game_Instance(items[k], iv::text), hide ? "" : texts[k].c_str());
        };
    }
    // The screen's buttons, by number.
    std::vector<double> Numbers()
    {
        std::set<double> out;
        Game_With(kObjButton, self, self, [&out](QXObjectBase* b, QXObjectBase*) { out.insert(Get(b, iv::index)); });
        return {out.begin(), out.end()};
    }
};

// Each button of each screen pressed in both languages (but Quit Game, which ends the game): the
// game runs on until the room changes (24 frames at most), and a room it leads to (a screen, the
// model viewer, a level) for 60 more the first time it is reached in that language. No fatal error
// anywhere.
TEST_F(FrontEndSweep, EveryButtonOfEveryScreenLeadsOn)
{
    Prepare();
    Start();
    Frames(2);
    Error_SetOccurred(false);
    for (bool spanish : {false, true}) {
        SCOPED_TRACE(spanish ? "Spanish" : "English");
        std::set<int32_t> reached;
        for (int32_t room = kFirstScreen; room <= kLastScreen; ++room) {
            EnterScreen(room, spanish);
            for (double number : Numbers()) {
                EnterScreen(room, spanish);
                QXObjectBase* b = Button(number);
                if (!b || Game_ValueEqual(Game_Instance(b, iv::text), Game_Global(gv::str_quit)))
                    continue;
                const std::string where = std::string(Room_GetName(room)) + " button " + std::to_string(int(number)) + " \"" +
                                          Text(b, iv::text) + "\"";
                Press(b);
                for (int f = 0; f < 24 && Run_RoomIndex() == room; ++f)
                    Frames(1);
                const int32_t now = Run_RoomIndex();
                if (now != room && reached.insert(now).second)
                    Frames(60);
                ASSERT_FALSE(Error_GetOccurred()) << where << " -> " << Room_GetName(Run_RoomIndex()) << ": "
                                                  << Error_GetLastError();
            }
        }
        EXPECT_TRUE(reached.count(kRoomModelViewer));
        EXPECT_TRUE(reached.count(kRoomFirstLevel));
    }
}

// Each caption every button of every screen draws, in both languages, measured with the engine's
// string width at the scale it is drawn: it lies on the face, right of the button's picture and,
// on a level select, left of the level's badges.
TEST_F(FrontEndSweep, EveryCaptionFitsItsFace)
{
    Prepare();
    Start();
    Frames(2);
    Record("draw_text_ext_transformed_colour");  // the captions, as drawn
    for (bool spanish : {false, true}) {
        SCOPED_TRACE(spanish ? "Spanish" : "English");
        int checked = 0;
        for (int32_t room = kFirstScreen; room <= kLastScreen; ++room) {
            EnterScreen(room, spanish);
            std::vector<QXObjectBase*> buttons;
            Game_With(kObjButton, self, self, [&buttons](QXObjectBase* b, QXObjectBase*) { buttons.push_back(b); });
            for (QXObjectBase* b : buttons) {
                Calls().clear();
                cll_Object_obj_button_Draw_0(b, b);
                const std::vector<RecordedCall> drawn = Calls();
                const double s = Global(gv::s), border = Global(gv::mn_btn_border_size) * s;
                const double x = Game_BuiltinReal(b, bv::x), x2 = Get(b, iv::x2);
                const double left = x + border + Get(b, iv::image_size), right = x2 - (Button_ShowsBadges(b) ? 76 * s : border);
                const bool centred = Game_True(Game_Instance(b, iv::center_text));
                for (const RecordedCall& c : drawn) {
                    if (c.args.size() < 7 || c.args[2].empty())
                        continue;
                    const bool second = c.args[2] == Text(b, iv::text_2) && c.args[2] != Text(b, iv::text);
                    Game_NativeReal(bn::draw_set_font, self, self, {double(second ? kFontFps : kFontMain)});
                    GameValue t(c.args[2].c_str());
                    const double w = Game_CallReal(bf::string_width, self, self, {t.p()}) * std::stod(c.args[5]);
                    const double from = std::stod(c.args[0]) - (centred ? w / 2 : 0);
                    EXPECT_GE(from, left - 0.5) << Room_GetName(room) << ": \"" << c.args[2] << "\"";
                    EXPECT_LE(from + w, right + 0.5) << Room_GetName(room) << ": \"" << c.args[2] << "\"";
                    ++checked;
                }
            }
        }
        EXPECT_GT(checked, 100);
    }
}

// The title screen in pixels (1024 x 768, scale 1): what the title picture draws lies whole on the
// screen and centred on it; each button's caption lies on the button's face. Each is found as the
// columns that change when it is hidden.
TEST_F(FrontEndSweep, TitleScreenInPixels)
{
    GLOffscreen gl;
    if (!StartDrawn(gl))
        GTEST_SKIP() << gl.why;
    EnterScreen(kRoomTitleScreen, false);
    // The columns [first, last] of a band of rows that differ with and without a change.
    const auto changed = [&](int y1, int y2, const std::function<void(bool)>& hide) {
        const PixelBox box = Difference(gl, y1, y2, hide);
        return std::pair{box.x1, box.x2};
    };
    QXObjectBase* picture = nullptr;
    Game_With(kObjMenuImage, self, self, [&picture](QXObjectBase* p, QXObjectBase*) { picture = p; });
    ASSERT_NE(picture, nullptr);
    const int top = int(Game_BuiltinReal(picture, bv::y)), bottom = int(Get(picture, iv::y2));
    const auto [left, right] = changed(top, bottom, [picture](bool hide) {
        GameValue v(hide ? 0.0 : 1.0);
        Game_SetBuiltinVar(picture, bv::visible, v.p());
    });
    EXPECT_GT(left, 0);
    EXPECT_LT(right, 1023);
    EXPECT_NEAR((left + right) / 2.0, 512, 16);
    EXPECT_GT(right - left, 400);
    int captions = 0;
    for (double number : Numbers()) {
        QXObjectBase* b = Button(number);
        const std::string caption = Text(b, iv::text);
        const double border = Global(gv::mn_btn_border_size) * Global(gv::s);
        const double x = Game_BuiltinReal(b, bv::x), x2 = Get(b, iv::x2);
        const auto [from, to] = changed(int(Game_BuiltinReal(b, bv::y)), int(Get(b, iv::y2)), TextHider({b}));
        ASSERT_LE(from, to) << caption << ": no caption drawn";
        EXPECT_GE(from, x + border) << caption;
        EXPECT_LE(to, x2 - border) << caption;
        ++captions;
    }
    EXPECT_EQ(captions, 4);
}

// The About screen in pixels, in both languages: the credits' column stands clear of the picture
// beside its last lines, and the testers' lines are the names up to ", and" (" y") on one line
// and the fifth name on the next, nothing of them wrapped.
TEST_F(FrontEndSweep, AboutScreenInPixels)
{
    constexpr int32_t kRoomAbout = 17;
    GLOffscreen gl;
    if (!StartDrawn(gl))
        GTEST_SKIP() << gl.why;
    for (bool spanish : {false, true}) {
        SCOPED_TRACE(spanish ? "Spanish" : "English");
        EnterScreen(kRoomAbout, spanish);
        const std::vector<QXObjectBase*> pictures = All(kObjMenuImage);
        ASSERT_EQ(pictures.size(), 1u);
        QXObjectBase* picture = pictures[0];
        const int top = int(Game_BuiltinReal(picture, bv::y)), bottom = int(Get(picture, iv::y2));
        const PixelBox beside = Difference(gl, top, bottom, TextHider(All(kObjMenuText)));
        ASSERT_LE(beside.x1, beside.x2) << "no credit line beside the picture";
        EXPECT_GE(beside.x1, Get(picture, iv::x2) + 8);
        const std::string credits = GlobalText(gv::str_credits);
        const std::string testers = credits.substr(credits.rfind("###") + 3);
        const size_t lineBreak = testers.find('#');
        ASSERT_NE(lineBreak, std::string::npos) << testers;
        EXPECT_EQ(testers.find('#', lineBreak + 1), std::string::npos) << testers;
        const std::string names = testers.substr(0, lineBreak);
        const std::string ending = spanish ? " y" : ", and";
        EXPECT_EQ(names.substr(names.size() - std::min(names.size(), ending.size())), ending) << names;
        EXPECT_EQ(std::count(names.begin(), names.end(), ','), spanish ? 3 : 4) << names;
        double column = 0;  // the credits label's wrapping width
        for (QXObjectBase* label : All(kObjMenuText))
            if (Text(label, iv::text) == credits)
                column = Get(label, iv::text_width);
        ASSERT_GT(column, 0);
        Game_NativeReal(bn::draw_set_font, self, self, {double(kFontMain)});
        GameValue text(testers.c_str()), twoLines("A#A"), separation(27.0), width(column);
        EXPECT_EQ(Game_CallReal(bf::string_height_ext, self, self, {text.p(), separation.p(), width.p()}),
                  Game_CallReal(bf::string_height_ext, self, self, {twoLines.p(), separation.p(), width.p()}))
            << testers;
    }
}

// The name screen in pixels, in both languages: a stored name of twelve characters, with the
// tilde of Ñ, draws inside the white field, and the prompt above it (two lines in Spanish) ends
// clear of the field and of the frame a key press flashes around it.
TEST_F(FrontEndSweep, NameScreenInPixels)
{
    const std::string name = "ÑÑ1234WXYZ0Ñ";
    WriteSaveFile("Spory_Quon_Save_2", "[Settings]\nName=\"" + name + "\"\n");
    GLOffscreen gl;
    if (!StartDrawn(gl))
        GTEST_SKIP() << gl.why;
    for (bool spanish : {false, true}) {
        SCOPED_TRACE(spanish ? "Spanish" : "English");
        SetGlobal(gv::userNew, 2);
        EnterScreen(kRoomNameSaveFile, spanish);
        const std::vector<QXObjectBase*> fields = All(kObjMenuTextEdit);
        ASSERT_EQ(fields.size(), 1u);
        QXObjectBase* field = fields[0];
        ASSERT_EQ(Text(field, iv::text), name);
        const double s = Global(gv::s), x = Game_BuiltinReal(field, bv::x), y = Game_BuiltinReal(field, bv::y);
        const double half = 24 * s * Get(field, iv::text_max_size) / 2;
        const auto hideName = [field, hider = TextHider({field})](bool hide) {
            hider(hide);
            Set(field, iv::blank, 0);  // no caret this frame
        };
        const PixelBox letters = Difference(gl, int(y) - 40, int(y) + 80, hideName);
        ASSERT_LE(letters.x1, letters.x2) << "the name draws nothing";
        EXPECT_GE(letters.x1, x - half);
        EXPECT_LE(letters.x2, x + half);
        EXPECT_GE(letters.y1, y);
        EXPECT_LT(letters.y2, y + 30 * s);
        const PixelBox prompt = Difference(gl, 0, int(y), TextHider(All(kObjMenuText)));
        ASSERT_LE(prompt.x1, prompt.x2) << "no prompt";
        EXPECT_LT(prompt.y2, y - 3 * s - 6);
    }
}
}  // namespace
