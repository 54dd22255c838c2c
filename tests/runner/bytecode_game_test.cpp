// tests/runner/bytecode_game_test.cpp: a game of bytecode only, loaded through the header
// pre-pass and the chunk pass and run frame by frame: where the link record gives no slot
// counts (no record, or one whose code table is not the file's as a whole), its global and
// instance variables live in the slots the file's VARI gives (the older layout's: one per name),
// keep their values from frame to frame and fill the global save block.
#include "game_support.h"

#include "core/arg_readers.h"
#include "core/rvalue.h"
#include "io/buffer.h"
#include "object/code.h"
#include "object/game_settings.h"
#include "object/globals.h"
#include "object/instance.h"
#include "runner/code_chunks.h"
#include "runner/main_tick.h"
#include "runner/startup.h"
#include "support/console_capture.h"
#include "vm/vm_buffer.h"

#include <string>
#include <vector>

namespace {
// The older numbering of the opcodes the counter uses (the loader converts them back).
uint32_t OlderOpcode(uint32_t op)
{
    switch (op) {
    case OP_POP: return 1;
    case OP_CONV: return 3;
    case OP_MUL: return 4;
    case OP_ADD: return 8;
    case OP_CALL: return 26;
    case OP_EXIT: return 30;
    case OP_POP_NULL: return 31;
    default: return op;
    }
}

// Builds the counter's two events: Create sets global.frames and self.count to 0; Step adds 1 to
// each and shows frames * 100 + count. The variable and builtin occurrences are recorded.
struct Counter {
    bool older;
    std::string object = "obj_counter";
    datafile::VariableRef frames{"frames", datafile::kVarGlobal, {}, {}};
    datafile::VariableRef count{"count", datafile::kVarInstance, {}, {}};
    datafile::FunctionRef show{"show_debug_message", {}};

    // An instruction word in the file's numbering.
    uint32_t Word(uint32_t op, uint32_t t1, uint32_t t2 = 0, uint32_t immediate = 0, bool operand = false) const
    {
        return VM_Word(older ? OlderOpcode(op) : op, t1, t2, immediate, operand);
    }
    // Pushes or pops a variable (global or self) and records where.
    void Variable(VMWriteBuffer& b, int32_t code, bool pop, datafile::VariableRef& v) const
    {
        const uint32_t target = uint16_t(v.kind == datafile::kVarGlobal ? -5 : -1);
        v.occurrences.push_back({code, uint32_t(b.Used())});
        b.Word(pop ? Word(OP_POP, VMT_VARIABLE, VMT_DOUBLE, target, true) : Word(OP_PUSH, VMT_VARIABLE, 0, target, true));
        b.Word(0xA0000000u);
    }
    // Pushes a number.
    void Number(VMWriteBuffer& b, double d) const
    {
        b.Word(Word(OP_PUSH, VMT_DOUBLE, 0, 0, true));
        b.Double(d);
    }
    // Pushes a variable as a number.
    void Read(VMWriteBuffer& b, int32_t code, datafile::VariableRef& v)
    {
        Variable(b, code, false, v);
        b.Word(Word(OP_CONV, VMT_VARIABLE, VMT_DOUBLE));
    }
    // The code entries, their references and the object with its room.
    void AddTo(datafile::Writer& w)
    {
        const int32_t create = w.AddCode("gml_Object_" + object + "_Create_0");
        const int32_t step = w.AddCode("gml_Object_" + object + "_Step_0");
        VMWriteBuffer c;
        for (datafile::VariableRef* v : {&frames, &count}) {
            Number(c, 0);
            Variable(c, create, true, *v);
        }
        c.Word(Word(OP_EXIT, VMT_INT32));
        VMWriteBuffer s;
        for (datafile::VariableRef* v : {&frames, &count}) {
            Read(s, step, *v);
            Number(s, 1);
            s.Word(Word(OP_ADD, VMT_DOUBLE, VMT_DOUBLE));
            Variable(s, step, true, *v);
        }
        Read(s, step, frames);
        Number(s, 100);
        s.Word(Word(OP_MUL, VMT_DOUBLE, VMT_DOUBLE));
        Read(s, step, count);
        s.Word(Word(OP_ADD, VMT_DOUBLE, VMT_DOUBLE));
        s.Word(Word(OP_CONV, VMT_DOUBLE, VMT_VARIABLE));
        show.occurrences.push_back({step, uint32_t(s.Used())});
        s.Word(Word(OP_CALL, VMT_INT32, 0, 1, true));
        s.Word(0);
        s.Word(Word(OP_POP_NULL, VMT_VARIABLE));
        s.Word(Word(OP_EXIT, VMT_INT32));
        w.code[size_t(create)].bytecode.assign(c.code, c.code + c.Used());
        w.code[size_t(step)].bytecode.assign(s.code, s.code + s.Used());
        w.AddVariable(frames);
        w.AddVariable(count);
        // The older VARI has no head: a chunk of two entries (24 bytes) would be too short to be
        // read, so it names a third variable.
        if (older)
            w.AddVariable({"spare", datafile::kVarInstance, {}, {}});
        w.functions.push_back(show);
        w.objects = {GameObject(object, {{0, 0, create}, {3, 0, step}})};
        w.rooms = {RoomWith({{0, 32, 32}})};
    }
};

// Another game's link record, like the demo's: a named code table, no slot counts.
void BoxStep(QXObjectBase*, QXObjectBase*) {}
const CompiledCodeEntry kOtherGameTable[] = {{"gml_Object_obj_box_Step_0", BoxStep, nullptr},
                                             {"gml_Object_obj_box_Draw_0", BoxStep, nullptr}};
void OtherGameLink(CompiledCodeLink* record)
{
    *record = CompiledCodeLink{};
    record->codeEntryCount = 2;
    record->codeTable = kOtherGameTable;
}

// A data file layout and a link record.
struct BytecodeGameCase {
    const char* name;
    uint8_t format;  // 15: the newer CODE, VARI and FUNC layouts; 14: the older ones
    CompiledCodeLinkInit link;
    int32_t slots;  // the slot count of the global object and of every instance
    const char* object = "obj_counter";  // obj_box: its Step entry is named in the other game's table
};

class BytecodeGame : public GameTest, public ::testing::WithParamInterface<BytecodeGameCase> {};
class CompiledTable : public GameTest {};
}  // namespace

TEST_P(BytecodeGame, VariablesLiveInTheDataFilesSlotsFromFrameToFrame)
{
    const BytecodeGameCase& c = GetParam();
    UseLink(c.link);
    w = datafile::Writer{};
    w.header.format_version = c.format;
    Counter counter{c.format < 15, c.object};
    counter.AddTo(w);
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(g_GameData.link->codeEntryCount, 0);  // the file runs as bytecode
    EXPECT_EQ(g_ObjectSettings.globalVarCount, c.slots);
    EXPECT_EQ(g_ObjectSettings.instanceVarCount, c.slots);
    Variable_InitGlobalSlots();
    ASSERT_TRUE(Resources_Prepare());
    ASSERT_TRUE(Run_Start());
    Frames(3);
    const CInstance* counterInstance = Instance(100001);
    ASSERT_NE(counterInstance, nullptr);
    // The older layout numbers every name from one list: frames is slot 0, count slot 1.
    const int32_t countSlot = c.format < 15 ? 1 : 0;
    const RValue* frames = Variable_GlobalObject()->PeekSlot(0);
    const RValue* count = counterInstance->PeekSlot(countSlot);
    ASSERT_TRUE(frames && count);
    ASSERT_EQ(rvalue_kind(frames), VALUE_NUMBER);
    ASSERT_EQ(rvalue_kind(count), VALUE_NUMBER);
    EXPECT_EQ(frames->val, 3.0);
    EXPECT_EQ(count->val, 3.0);
    // The save block holds the file's globals.
    Buffer_Standard saved(64, buffer_grow, 1);
    Variable_SaveGlobals(&saved);
    saved.Seek(buffer_seek_start, 0);
    RValue g{};
    saved.Read(buffer_s32, &g);
    EXPECT_EQ(arg_real(&g, 0), double(c.slots));
}

INSTANTIATE_TEST_SUITE_P(Layouts, BytecodeGame,
                         ::testing::Values(BytecodeGameCase{"newer_without_link", 15, nullptr, 1},
                                           BytecodeGameCase{"newer_other_link", 15, OtherGameLink, 1},
                                           BytecodeGameCase{"older_without_link", 14, nullptr, 3},
                                           BytecodeGameCase{"older_other_link", 14, OtherGameLink, 3},
                                           BytecodeGameCase{"newer_other_link_same_object", 15, OtherGameLink, 1,
                                                            "obj_box"}),
                         [](const ::testing::TestParamInfo<BytecodeGameCase>& i) { return std::string(i.param.name); });

// The compiled game serves a file whose entries stand where the table's do (fewer of them too);
// a file of another build as a whole (most of either's code names are the other's), whose
// entries stand elsewhere, is refused rather than run with the wrong functions. (A file that
// shares only some names with the table, a user's object named like the compiled game's, runs as
// bytecode: BytecodeGame's same-object case.)
TEST_F(CompiledTable, ABuildOfTheCompiledGameIsServedOrRefusedAsAWhole)
{
    const struct {
        const char* name;
        std::vector<std::string> codes;
        bool served;
    } cases[] = {
        {"the same build", {"gml_Object_obj_box_Step_0", "gml_Object_obj_box_Draw_0"}, true},
        {"fewer entries, in place", {"gml_Object_obj_box_Step_0"}, true},
        {"another build", {"gml_Object_obj_box_Draw_0", "gml_Object_obj_box_Step_0"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseLink(OtherGameLink);
        w = datafile::Writer{};
        std::vector<datafile::ObjectEvent> events;
        for (const std::string& code : c.codes)
            events.push_back({code.find("Step") != std::string::npos ? datafile::kEvStep : datafile::kEvDraw, 0,
                              w.AddCode(code)});
        w.objects = {GameObject("obj_box", events)};
        w.rooms = {RoomWith({{0, 32, 32}})};
        ErrorCapture errors;
        EXPECT_EQ(Load(w), c.served);
        EXPECT_EQ(errors.Contains("the file belongs to another build of the game"), !c.served);
        if (c.served) {
            EXPECT_EQ(g_GameData.link->codeEntryCount, 2);  // the compiled table, not an empty one
        }
        Restart();
    }
}
