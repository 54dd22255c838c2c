// io/ini_file.h: one ini document in memory: named sections of named string keys, read
// from a file (save area first, then the packaged files) or from a text, and written back
// in a fixed form: "[name]" CR LF, then key="value" CR LF per key, no blank lines.
//
// Sections and keys are kept as lists with the newest entry first, so a lookup finds the
// last of several equal names as they appeared in the text, and every read and write
// reverses the order of the entries. Names and values compare byte for byte.
#pragma once
#include <string>
#include <vector>

struct IniKey {
    std::string name;
    std::string value;
};

struct IniSection {
    std::string name;
    std::vector<IniKey> keys;  // oldest first: list order is back to front
};

class IniFile {
public:
    IniFile() = default;
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Forgets any content, keeps the name and parses the file; true when the file was found.
    // The preload flag changes nothing here.
    bool Open(const char* fileName, bool preload = false);
    // Parses a text; the document has no file and is never written. True.
    bool LoadFromText(const char* text);
    // The first section with the name in list order, or none.
    IniSection* FindSection(const char* section);
    // The value of the first key with the name in the first section with that name, or none.
    const char* FindKey(const char* section, const char* key);
    // The key's value, or the default.
    const char* ReadString(const char* section, const char* key, const char* def);
    // atoi of the key's value, or the default.
    int ReadInt(const char* section, const char* key, int def);
    // Stores the value (see the file's comment on order); section "SYSTEM_COMMAND" is a
    // command channel: key "INI_FILE_FLUSH" with value "NOW" flushes the document at once.
    // False only when the section or key name is missing.
    bool WriteString(const char* section, const char* key, const char* value);
    // Removes the first such key of the first such section; false when absent.
    bool DeleteKey(const char* section, const char* key);
    // Removes the first such section with its keys; false when absent.
    bool DeleteSection(const char* section);
    // The document's text; written to the save area under the file name first when the
    // document changed and has a file. Clears the changed flag.
    std::string Flush();

    // The file name, or empty for a document made from a text.
    const std::string& FileName() const { return fileName_; }
    bool HasFile() const { return hasFile_; }
    bool IsDirty() const { return dirty_; }

private:
    void Parse(const char* text, size_t length);
    IniKey* FindKeyRecord(const char* section, const char* key);

    std::string fileName_;
    bool hasFile_ = false;
    bool dirty_ = false;
    std::vector<IniSection> sections_;  // oldest first: list order is back to front
};
