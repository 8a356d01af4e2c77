// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CPlainItem: one item of a CPlainList: the caller's value (an opaque pointer-sized word that
// the item never frees), the serial number the list gave it, and its two neighbours.
//
// Destroying an item unlinks it from its neighbours; its own links are left as they were.
// InsertAfter / InsertBefore create, Init and link a new item and return it (none when no item
// could be created); DeleteAllAfter / DeleteAllBefore destroy every item on that side.

#include <cstdint>

class CPlainItem {
public:
    CPlainItem() = default;
    CPlainItem(const CPlainItem&) = delete;
    CPlainItem& operator=(const CPlainItem&) = delete;

    virtual ~CPlainItem();
    virtual void Init(void* value, std::int32_t serial);
    virtual CPlainItem* InsertAfter(void* value, std::int32_t serial);
    virtual CPlainItem* InsertBefore(void* value, std::int32_t serial);
    virtual void DeleteAllAfter();
    virtual void DeleteAllBefore();
    virtual void* GetValue() const;
    virtual void* SetValue(void* value); // returns the previous value
    virtual std::int32_t GetSerial() const;
    virtual std::int32_t SetSerial(std::int32_t serial); // returns the previous serial
    virtual CPlainItem* GetNext() const;
    virtual CPlainItem* GetPrev() const;

protected:
    // The list reads the links directly on its hot lookup path.
    friend class CPlainList;

    // Init sets every field before an item is linked; the zeros only keep a stray read defined.
    std::int32_t Serial = 0;
    void* Value = nullptr;
    CPlainItem* Prev = nullptr;
    CPlainItem* Next = nullptr;
};
