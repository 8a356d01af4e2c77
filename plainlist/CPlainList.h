// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CPlainList: a doubly linked list of opaque pointer-sized values addressed by a zero-based
// index. The list owns its items, never the values in them.
//
// It caches the item it touched last (the cursor): indices 0, 1, Count-2, Count-1, the cursor's
// own index and its two neighbours are found without a walk, so reading from index 0 upward
// costs constant time per step. Every inserted item gets the serial NextSerial, which rises by
// one per insertion and goes back to 0 only when RemoveAll empties a list that held items.
//
// Results: Add and InsertAt give the index of the new item or -1; SetAt gives 1 or 0; Find gives
// an index or -1; RemoveAt does nothing for a bad index. GetAt, GetSerialAt and SetSerialAt
// throw CListError (kListErrorIndexOutOfRange below 0 or above Count-1, kListErrorNoSuchItem
// when no item is found there); the list is unchanged then.

#include <cstdint>

#include "plainlist/CListError.h"
#include "plainlist/CPlainItem.h"

class CPlainList {
public:
    CPlainList() = default;
    CPlainList(const CPlainList&) = delete;
    CPlainList& operator=(const CPlainList&) = delete;

    virtual ~CPlainList();
    virtual void Initialize();
    virtual std::int32_t Add(void* value);
    virtual std::int32_t InsertAt(std::int32_t index, void* value);
    virtual void RemoveAt(std::int32_t index);
    virtual void RemoveAll();
    virtual void* GetAt(std::int32_t index);
    virtual int SetAt(std::int32_t index, void* value);
    virtual std::int32_t GetSerialAt(std::int32_t index);
    virtual std::int32_t SetSerialAt(std::int32_t index, std::int32_t serial); // the previous serial
    virtual std::int32_t Find(void* value) const;
    virtual std::int32_t GetCount() const;
    virtual std::int32_t GetCurrentIndex() const;

    // The item at index through the cursor cache, or none; does not move the cursor and does
    // not itself reject an index of Count or more.
    CPlainItem* FindItem(std::int32_t index) const;

protected:
    CPlainItem* Head = nullptr;
    CPlainItem* Tail = nullptr;
    CPlainItem* Cursor = nullptr;
    std::int32_t NextSerial = 0;
    std::int32_t Count = 0;
    std::int32_t CursorIndex = -1;

private:
    CPlainItem* CheckedItem(std::int32_t index) const;
};
