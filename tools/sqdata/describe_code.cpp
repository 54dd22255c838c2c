// sqdata/describe_code.cpp: the description's code entries (with bytecode and locals),
// variable and function references with their occurrences, scripts, the global
// initialisation list and the timelines.
#include <climits>

#include "sqdata/describe.h"

namespace sqdata {

namespace {

// Bytecode: a hex text of bytes, or an array of 32-bit words (numbers or "0x..." texts).
std::vector<uint8_t> ReadBytecode(const Node& n) {
    if (n.IsNull()) return {};
    if (n.IsString()) return n.AsHex();
    std::vector<uint8_t> bytes;
    for (const Node& word : n.Items()) {
        const uint32_t v = static_cast<uint32_t>(word.AsInt(INT32_MIN, UINT32_MAX));
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    return bytes;
}

// One code entry: a name, or an object with its fields.
void ReadCodeEntry(Context& c, const Node& n) {
    if (n.IsString()) {
        c.w.AddCode(n.AsString());
        return;
    }
    datafile::CodeEntry e;
    e.name = n.Get("name").AsString();
    e.bytecode = ReadBytecode(n.Get("bytecode"));
    for (const Node& local : n.Get("locals").Items()) e.locals.push_back(local.AsString());
    e.arguments = static_cast<uint16_t>(n.Get("arguments").IsNull() ? 0 : n.Get("arguments").AsInt(0, 65535));
    if (n.Has("shares")) e.shares = DescribeCode_Ref(c, n.Get("shares"));
    e.share_offset = n.U32("share_offset", 0);
    if (n.Has("share_length")) e.share_length = n.U32("share_length", 0);
    // Debug information: the source text and [code offset, source position] pairs.
    if (n.Has("source")) e.source = n.Get("source").AsString();
    for (const Node& pair : n.Get("lines").Items()) {
        const std::vector<Node> both = pair.Items();
        if (both.size() != 2) pair.Fail("expected [code offset, source position]");
        else e.lines.emplace_back(static_cast<int32_t>(both[0].AsInt(0, INT32_MAX)),
                                  static_cast<int32_t>(both[1].AsInt(0, INT32_MAX)));
    }
    n.Done();
    c.w.code.push_back(std::move(e));
}

// Occurrences: [{"code": ref, "offset": bytes}, ...].
std::vector<datafile::Occurrence> ReadOccurrences(Context& c, const Node& list) {
    std::vector<datafile::Occurrence> occ;
    for (const Node& n : list.Items()) {
        datafile::Occurrence o;
        o.code = DescribeCode_Ref(c, n.Get("code"));
        o.offset = n.U32("offset", 0);
        n.Done();
        occ.push_back(o);
    }
    return occ;
}

// A variable kind: "instance", "global", "local" or a number.
int32_t ReadKind(const Node& n) {
    if (n.IsNull()) return datafile::kVarInstance;
    if (!n.IsString()) return static_cast<int32_t>(n.AsInt(INT32_MIN, INT32_MAX));
    const std::string s = n.AsString();
    if (s == "instance") return datafile::kVarInstance;
    if (s == "global") return datafile::kVarGlobal;
    if (s == "local") return datafile::kVarLocal;
    n.Fail("expected \"instance\", \"global\", \"local\" or a number, got \"" + s + "\"");
    return 0;
}

}  // namespace

// A code reference.
int32_t DescribeCode_Ref(Context& c, const Node& n) {
    if (n.IsNull()) return -1;
    if (n.IsString()) return c.w.Code(n.AsString());
    return static_cast<int32_t>(n.AsInt(-1, INT32_MAX));
}

// The code-related sections of the description root.
void DescribeCode_Read(Context& c, const Node& root) {
    for (const Node& n : root.Get("code").Items()) ReadCodeEntry(c, n);
    for (const Node& n : root.Get("variables").Items()) {
        datafile::VariableRef v;
        v.name = n.Get("name").AsString();
        v.kind = ReadKind(n.Get("kind"));
        if (n.Has("id")) v.id = n.Int("id", 0);
        v.occurrences = ReadOccurrences(c, n.Get("occurrences"));
        n.Done();
        c.w.AddVariable(std::move(v));
    }
    const Node counts = root.Get("variable_counts");
    if (counts.Has("globals")) c.w.variable_counts.globals = counts.U32("globals", 0);
    if (counts.Has("instances")) c.w.variable_counts.instances = counts.U32("instances", 0);
    if (counts.Has("locals")) c.w.variable_counts.locals = counts.U32("locals", 0);
    counts.Done();
    for (const Node& n : root.Get("functions").Items()) {
        datafile::FunctionRef f;
        f.name = n.Get("name").AsString();
        f.occurrences = ReadOccurrences(c, n.Get("occurrences"));
        n.Done();
        c.w.AddFunction(std::move(f));
    }
    for (const Node& n : root.Get("scripts").Items()) {
        if (n.IsNull()) {
            c.w.AddScript(std::nullopt);
            continue;
        }
        datafile::Script s;
        s.name = n.Text("name", "");
        // A script without "code" runs the code entry of its own name.
        s.code = n.Has("code") ? DescribeCode_Ref(c, n.Get("code")) : (s.name ? c.w.Code(*s.name) : -1);
        n.Done();
        c.w.AddScript(s);
    }
    for (const Node& n : root.Get("global_init").Items()) c.w.global_init.push_back(DescribeCode_Ref(c, n));
    // SHDR: {"name", "kind", "vertex", "fragment" (or "vertex_file", "fragment_file"), "sources": [8
    // texts or null], "attributes"}.
    for (const Node& n : root.Get("shaders").Items()) {
        if (n.IsNull()) {
            c.w.AddShader(std::nullopt);
            continue;
        }
        datafile::ShaderRecord sh;
        sh.name = n.Text("name", "");
        sh.kind = n.U32("kind", sh.kind);
        int i = 0;
        for (const Node& t : n.Get("sources").Items()) {
            if (i >= 8) t.Fail("a shader has eight sources at most");
            else if (!t.IsNull()) sh.sources[i] = t.AsString();
            i++;
        }
        // The pair the engine compiles, by its own names.
        if (n.Has("vertex")) sh.sources[2] = n.Get("vertex").AsString();
        if (n.Has("fragment")) sh.sources[3] = n.Get("fragment").AsString();
        // Or read from source files.
        std::string text;
        if (n.Has("vertex_file") && Describe_ReadFile(c, n.Get("vertex_file"), text)) sh.sources[2] = text;
        if (n.Has("fragment_file") && Describe_ReadFile(c, n.Get("fragment_file"), text)) sh.sources[3] = text;
        for (const Node& a : n.Get("attributes").Items()) sh.attributes.push_back(a.AsString());
        n.Done();
        c.w.AddShader(sh);
    }
}

// The timelines: [{"name", "moments": [{"time", "code"}]} or null].
void DescribeCode_ReadTimelines(Context& c, const Node& list) {
    for (const Node& n : list.Items()) {
        if (n.IsNull()) {
            c.w.AddTimeline(std::nullopt);
            continue;
        }
        datafile::Timeline t;
        t.name = n.Text("name", "");
        for (const Node& m : n.Get("moments").Items()) {
            t.moments.push_back({m.Int("time", 0), DescribeCode_Ref(c, m.Get("code"))});
            m.Done();
        }
        n.Done();
        c.w.AddTimeline(std::move(t));
    }
}

}  // namespace sqdata
