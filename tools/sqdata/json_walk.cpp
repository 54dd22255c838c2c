// sqdata/json_walk.cpp: the checked JSON walk: typed reads, paths, unknown members, parsing.
#include "sqdata/json_walk.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace sqdata {

namespace {

// A short rendering of a value for messages.
std::string Show(json_object* v) {
    if (!v) return "null";
    // The returned text belongs to the JSON value, so it is copied into a string before anything
    // else renders that value.
    std::string s = json_object_to_json_string_ext(v, JSON_C_TO_STRING_PLAIN);
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

}  // namespace

// A node over a value (null for a missing one).
Node::Node(json_object* value, std::string path, Walk* walk)
    : value_(value), path_(std::move(path)), walk_(walk), used_(std::make_shared<std::set<std::string>>()) {}

bool Node::IsObject() const { return value_ && json_object_is_type(value_, json_type_object); }
bool Node::IsArray() const { return value_ && json_object_is_type(value_, json_type_array); }
bool Node::IsString() const { return value_ && json_object_is_type(value_, json_type_string); }

// Keeps the first error.
bool Node::Fail(const std::string& message) const {
    // The walk is shared by all nodes derived from one another, so one kept message covers the
    // whole document. Reading goes on after a failure with placeholder values, so a caller has to
    // check the error before trusting results.
    if (walk_->error.empty()) walk_->error = (path_.empty() ? std::string("description") : path_) + ": " + message;
    return false;
}

// Whether an object member exists (and is not JSON null).
bool Node::Has(const char* key) const {
    json_object* child = nullptr;
    // The key counts as known even if it is absent or null, so Done accepts a member that was only
    // tested for.
    used_->insert(key);
    return IsObject() && json_object_object_get_ex(value_, key, &child) && child;
}

// An object member as a node.
Node Node::Get(const char* key) const {
    used_->insert(key);
    json_object* child = nullptr;
    // A null node passes without an error, so reads can be chained through an optional object that
    // is missing; only a present value of another type is reported.
    if (value_ && !IsObject()) Fail("expected an object, got " + Show(value_));
    if (IsObject()) json_object_object_get_ex(value_, key, &child);
    // The child pointer is borrowed, so the document root must outlive its nodes. The new node
    // starts its own set of known keys, whereas copies of a node share one: two Get calls for the
    // same object do not see each other's reads.
    return Node(child, path_.empty() ? key : path_ + "." + key, walk_);
}

// An int32 member.
int32_t Node::Int(const char* key, int32_t fallback) const {
    Node n = Get(key);
    // The fallback covers a missing member and a JSON null alike. A present value of the wrong
    // type or range gives 0 with an error recorded, not the fallback.
    return n.IsNull() ? fallback : static_cast<int32_t>(n.AsInt(INT32_MIN, INT32_MAX));
}

// A u32 member (negative numbers wrap, so -1 gives 0xFFFFFFFF).
static uint32_t U32Of(const Node& n) { return static_cast<uint32_t>(n.AsInt(INT32_MIN, UINT32_MAX)); }
uint32_t Node::U32(const char* key, uint32_t fallback) const {
    Node n = Get(key);
    return n.IsNull() ? fallback : U32Of(n);
}

// A float member.
float Node::Float(const char* key, float fallback) const {
    Node n = Get(key);
    return n.IsNull() ? fallback : static_cast<float>(n.AsNumber());
}

// A boolean member (true/false, or a number: not 0 is true).
bool Node::Bool(const char* key, bool fallback) const {
    Node n = Get(key);
    if (n.IsNull()) return fallback;
    if (json_object_is_type(n.value_, json_type_boolean)) return json_object_get_boolean(n.value_);
    if (json_object_is_type(n.value_, json_type_int)) return json_object_get_int64(n.value_) != 0;
    n.Fail("expected true or false, got " + Show(n.value_));
    return fallback;
}

// A text member.
std::string Node::Str(const char* key, const std::string& fallback) const {
    Node n = Get(key);
    return n.IsNull() ? fallback : n.AsString();
}

// A text member that may be null: a present null gives nullopt, a missing one the fallback.
std::optional<std::string> Node::Text(const char* key, const std::optional<std::string>& fallback) const {
    used_->insert(key);
    json_object* child = nullptr;
    // The lookup result is needed here because Get returns a null node both for a missing key and
    // for a stored null, which this method must tell apart.
    if (!IsObject() || !json_object_object_get_ex(value_, key, &child)) return fallback;
    if (!child) return std::nullopt;
    return Node(child, path_ + "." + key, walk_).AsString();
}

// Reports the first member that no read asked for.
void Node::Done() const {
    if (!IsObject()) return;
    json_object_object_foreach(value_, key, val) {
        (void)val;
        // Copies of this node add to the same set, so their reads count too. Stopping at the first
        // unknown key loses nothing, as only one error is kept.
        if (!used_->count(key)) {
            Fail("unknown member \"" + std::string(key) + "\"");
            return;
        }
    }
}

// An integer value in [min, max]: a JSON integer, a whole double, or a "0x"/decimal text.
int64_t Node::AsInt(int64_t min, int64_t max) const {
    int64_t v = 0;
    if (value_ && json_object_is_type(value_, json_type_int)) {
        v = json_object_get_int64(value_);
        // The signed getter caps larger values at INT64_MAX, so that result is ambiguous; the
        // unsigned getter shows whether the stored number was really bigger.
        if (v == INT64_MAX && json_object_get_uint64(value_) > static_cast<uint64_t>(INT64_MAX)) {
            Fail("number out of range");
            return 0;
        }
    } else if (value_ && json_object_is_type(value_, json_type_double)) {
        const double d = json_object_get_double(value_);
        if (d != std::floor(d)) {
            Fail("expected a whole number, got " + Show(value_));
            return 0;
        }
        v = static_cast<int64_t>(d);
    } else if (IsString()) {
        const char* s = json_object_get_string(value_);
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an old value would
        // look like a failure.
        errno = 0;
        // Base 0 picks the base from the prefix: "0x10" gives 16, "10" gives 10 and "010" gives 8.
        v = std::strtoll(s, &end, 0);
        // An empty text converts nothing yet leaves end at the terminator, so it needs its own
        // test; *end catches trailing characters as in "12a".
        if (*s == 0 || *end != 0 || errno) {
            Fail("expected a number, got " + Show(value_));
            return 0;
        }
    } else {
        Fail("expected a number, got " + Show(value_));
        return 0;
    }
    // A failure returns 0 even when 0 lies outside the range, so the result alone does not prove
    // the bounds hold.
    if (v < min || v > max) {
        Fail("number " + std::to_string(v) + " is outside " + std::to_string(min) + " to " + std::to_string(max));
        return 0;
    }
    return v;
}

// Any number.
double Node::AsNumber() const {
    // Unlike AsInt, this does not accept numbers written as text.
    if (value_ && (json_object_is_type(value_, json_type_int) || json_object_is_type(value_, json_type_double)))
        return json_object_get_double(value_);
    Fail("expected a number, got " + Show(value_));
    return 0;
}

// A text value.
std::string Node::AsString() const {
    if (IsString()) return json_object_get_string(value_);
    Fail("expected a text, got " + Show(value_));
    return {};
}

// Array elements with indexed paths.
std::vector<Node> Node::Items() const {
    std::vector<Node> items;
    // A missing list counts as empty, so optional arrays need no test by the caller.
    if (!value_) return items;
    if (!IsArray()) {
        Fail("expected an array, got " + Show(value_));
        return items;
    }
    const size_t n = json_object_array_length(value_);
    for (size_t i = 0; i < n; ++i)
        items.emplace_back(json_object_array_get_idx(value_, i), path_ + "[" + std::to_string(i) + "]", walk_);
    return items;
}

// Object members in order.
std::vector<std::pair<std::string, Node>> Node::Members() const {
    std::vector<std::pair<std::string, Node>> members;
    if (!value_) return members;
    if (!IsObject()) {
        Fail("expected an object, got " + Show(value_));
        return members;
    }
    // Listing members does not mark them as known, so Done on this node would still report them
    // unless they are also read by key.
    json_object_object_foreach(value_, key, val) members.emplace_back(key, Node(val, path_ + "." + key, walk_));
    return members;
}

// Hex digits to bytes.
std::vector<uint8_t> Node::AsHex() const {
    std::vector<uint8_t> bytes;
    const std::string s = AsString();
    // Holds the first digit of a pair, or -1 between pairs. For "4E" it becomes 4, then 4 * 16 +
    // 14 gives the byte 78. Blanks leave it alone, so they may even split a pair.
    int high = -1;
    for (char c : s) {
        if (c == ' ' || c == '\n' || c == '\t') continue;
        int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (d < 0) {
            Fail(std::string("'") + c + "' is not a hex digit");
            return {};
        }
        if (high < 0) {
            high = d;
        } else {
            bytes.push_back(static_cast<uint8_t>(high * 16 + d));
            high = -1;
        }
    }
    // The complete pairs are still returned here, while a bad digit returns no bytes.
    if (high >= 0) Fail("odd number of hex digits");
    return bytes;
}

// Parses a whole JSON text.
json_object* Json_Parse(const std::string& text, std::string& error) {
    json_tokener* tok = json_tokener_new();
    json_object* root = json_tokener_parse_ex(tok, text.c_str(), static_cast<int>(text.size()));
    json_tokener_error err = json_tokener_get_error(tok);
    size_t at = json_tokener_get_parse_end(tok);
    // The parser stops after the first complete value, so the rest of the text has to be checked
    // by hand: blanks may follow, anything else is an error.
    if (root && err == json_tokener_success) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t')) ++at;
        if (at < text.size()) err = json_tokener_error_parse_unexpected;
    } else if (!root && err == json_tokener_continue) {
        at = text.size();
        err = json_tokener_error_parse_eof;
    }
    if (!root || err != json_tokener_success) {
        size_t line = 1, column = 1;
        for (size_t i = 0; i < at && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        error = "JSON syntax error at line " + std::to_string(line) + ", column " + std::to_string(column) +
                ": " + json_tokener_error_desc(err);
        // A value followed by stray text was parsed in full, so it must be released before null is
        // returned.
        if (root) json_object_put(root);
        root = nullptr;
    }
    json_tokener_free(tok);
    // The caller owns the returned reference and releases it once no node uses it.
    return root;
}

}  // namespace sqdata
