// tests/support/object_world.h: a test world for the objects area: a code table whose entries
// log every run (code index, self id, other id, current event) and may run an extra action;
// object definitions built with the data-file writer and loaded through the OBJT reader; the
// area started and shut down around each test.
#pragma once
#include "datafile/writer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct QXObjectBase;
struct CompiledCodeEntry;

// One run of a code entry.
struct CodeRun {
    int32_t code;
    int32_t self;   // instance id, or -1 for another object base
    int32_t other;  // instance id, or -1
    int32_t eventType, eventNumber, eventObject;
    bool operator==(const CodeRun&) const = default;
};

// The size of the logging code table.
constexpr int32_t kTestCodeCount = 64;

// The logging code table itself (entry n logs n, then runs its extra action), for tests that
// load a whole game through a link record; its entries are unnamed, so the loader binds them to
// code entries of any names.
const CompiledCodeEntry* TestCode_Table();
// The runs logged so far, clearing them (and the extra actions), and an entry's extra action.
const std::vector<CodeRun>& TestCode_Runs();
void TestCode_Clear();
void TestCode_Reset();
void TestCode_On(int32_t code, std::function<void(QXObjectBase* self, QXObjectBase* other)> action);

class ObjectWorld {
public:
    // Starts the area with the given instance and global variable counts (headless errors).
    explicit ObjectWorld(int32_t instanceVars = 16, int32_t globalVars = 8);
    ~ObjectWorld();
    ObjectWorld(const ObjectWorld&) = delete;
    ObjectWorld& operator=(const ObjectWorld&) = delete;

    // Builds a data file holding the objects (and scripts) and reads its OBJT (and SCPT)
    // payloads; false when a reader refused them. Per-event lists are rebuilt.
    bool Load(const std::vector<std::optional<datafile::Object>>& objects,
              const std::vector<std::optional<datafile::Script>>& scripts = {});
    // The built file (kept alive: texts of the image are referenced).
    const std::vector<uint8_t>& image() const { return image_; }
    // Offset of the payload of a chunk, or 0.
    uint32_t PayloadOffset(const std::string& tag) const;

    // Runs an extra action after a code entry logs its run.
    void OnCode(int32_t code, std::function<void(QXObjectBase* self, QXObjectBase* other)> action);
    // The runs logged so far (and clearing them).
    const std::vector<CodeRun>& runs() const;
    void ClearRuns();

    datafile::Writer writer;  // header and code entries used by Load

private:
    std::vector<uint8_t> image_;
    std::vector<datafile::ChunkInfo> chunks_;
};

// An object with the given events ({type, subtype, code}) and parent.
datafile::Object TestObject(const std::string& name, std::vector<datafile::ObjectEvent> events = {},
                            int32_t parent = -1);
