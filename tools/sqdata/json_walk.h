// sqdata/json_walk.h: a checked walk over a json-c document: typed member reads with
// defaults, the JSON path of every value for messages, unknown-member detection, and the
// first error kept for the caller.
#pragma once
#include <json-c/json.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sqdata {

// Shared state of one walk: the first error.
struct Walk {
    std::string error;
};

class Node {
public:
    Node(json_object* value, std::string path, Walk* walk);

    const std::string& Path() const { return path_; }
    json_object* Value() const { return value_; }
    bool IsNull() const { return value_ == nullptr; }
    bool IsObject() const;
    bool IsArray() const;
    bool IsString() const;
    bool Ok() const { return walk_->error.empty(); }

    // Records "path: message" as the error unless one is already kept; returns false.
    bool Fail(const std::string& message) const;

    // Object members. A missing member is a null node; every read marks the member as known.
    bool Has(const char* key) const;
    Node Get(const char* key) const;
    int32_t Int(const char* key, int32_t fallback) const;
    uint32_t U32(const char* key, uint32_t fallback) const;
    float Float(const char* key, float fallback) const;
    bool Bool(const char* key, bool fallback) const;
    std::string Str(const char* key, const std::string& fallback) const;
    // A text that may be JSON null (nullopt).
    std::optional<std::string> Text(const char* key, const std::optional<std::string>& fallback) const;
    // Reports members that were never read (typos); call after reading an object.
    void Done() const;

    // The value itself.
    int64_t AsInt(int64_t min, int64_t max) const;  // integer or "0x..." text, range-checked
    double AsNumber() const;
    std::string AsString() const;
    // Array elements (an error unless this is an array; a null node gives none).
    std::vector<Node> Items() const;
    // Object members in document order (an error unless this is an object).
    std::vector<std::pair<std::string, Node>> Members() const;
    // Bytes from a hex text ("89 50 4E 47", blanks allowed).
    std::vector<uint8_t> AsHex() const;

private:
    json_object* value_;
    std::string path_;
    Walk* walk_;
    std::shared_ptr<std::set<std::string>> used_;
};

// Parses JSON text; on failure returns null and sets `error` with the line and column.
json_object* Json_Parse(const std::string& text, std::string& error);

}  // namespace sqdata
