// assets/asset_table.h: the table sprites and backgrounds are kept in: records by index, each
// slot with its name. A deleted slot stays in the table, empty and nameless, for good.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

template <class T>
struct AssetTable {
    // release frees what a record holds before the record is deleted.
    explicit AssetTable(void (*release)(T*)) : release(release) {}

    void (*release)(T*);
    std::vector<T*> slots;                            // null: empty
    std::vector<std::unique_ptr<std::string>> names;  // texts stay put while the name does

    int32_t Count() const { return int32_t(slots.size()); }
    // Whether index is a slot of the table, empty or not.
    bool InRange(int32_t index) const { return index >= 0 && size_t(index) < slots.size(); }
    // The record of an index, or null.
    T* Get(int32_t index) const { return InRange(index) ? slots[size_t(index)] : nullptr; }
    // The name of a record: "<undefined>" for none, "" for a slot filled again after deletion.
    const char* Name(int32_t index) const
    {
        if (!Get(index))
            return "<undefined>";
        const std::string* name = names[size_t(index)].get();
        return name ? name->c_str() : "";
    }
    // Gives slot index a copy of text (which may be the slot's own name).
    void SetName(int32_t index, const char* text) { names[size_t(index)] = std::make_unique<std::string>(text); }
    // Frees slot i's record and name.
    void FreeSlot(size_t i)
    {
        if (T* record = slots[i]) {
            release(record);
            delete record;
        }
        slots[i] = nullptr;
        names[i].reset();
    }
    // Frees every slot, then holds count empty ones.
    void Reset(size_t count)
    {
        for (size_t i = 0; i < slots.size(); ++i)
            FreeSlot(i);
        slots.assign(count, nullptr);
        names.clear();
        names.resize(count);
    }
    // Appends a new record named text; its index.
    int32_t Append(const char* text)
    {
        slots.push_back(new T);
        names.push_back(std::make_unique<std::string>(text));
        return Count() - 1;
    }
    // Frees and gives up the last slot.
    void DropLast()
    {
        if (slots.empty())
            return;
        FreeSlot(slots.size() - 1);
        slots.pop_back();
        names.pop_back();
    }
    // The record of a slot inside the table, a new one when it is empty.
    T* Ensure(int32_t index)
    {
        T*& record = slots[size_t(index)];
        if (!record)
            record = new T;
        return record;
    }
};
