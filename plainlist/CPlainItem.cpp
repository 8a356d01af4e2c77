// SPDX-License-Identifier: GPL-3.0-or-later
#include "plainlist/CPlainItem.h"

// Keeps a doubly linked chain whole one item at a time: an insert splices a new item between this
// one and its neighbour, and the destructor joins the two neighbours to each other. The bulk
// deletes rely on that unlinking to move forward. An item knows nothing of the list, so the holder
// of head, tail or cursor pointers must adjust them itself.
CPlainItem::~CPlainItem()
{
    if (Next)
        Next->Prev = Prev;
    if (Prev)
        Prev->Next = Next;
}

void CPlainItem::Init(void* value, std::int32_t serial)
{
    Prev = nullptr;
    Next = nullptr;
    Serial = serial;
    Value = value;
}

CPlainItem* CPlainItem::InsertAfter(void* value, std::int32_t serial)
{
    // new throws when memory runs out; the check covers an allocator that yields nothing.
    auto* item = new CPlainItem;
    if (!item)
        return nullptr;
    item->Init(value, serial);
    item->Prev = this;
    // The old neighbour must be taken over before Next is overwritten below, or the rest of the
    // chain would be lost.
    item->Next = Next;
    if (Next)
        Next->Prev = item;
    Next = item;
    return item;
}

CPlainItem* CPlainItem::InsertBefore(void* value, std::int32_t serial)
{
    auto* item = new CPlainItem;
    if (!item)
        return nullptr;
    item->Init(value, serial);
    item->Next = this;
    item->Prev = Prev;
    if (Prev)
        Prev->Next = item;
    Prev = item;
    return item;
}

void CPlainItem::DeleteAllAfter()
{
    // Each destroyed item unlinks itself, so Next moves on to the one after it.
    while (Next)
        delete Next;
}

void CPlainItem::DeleteAllBefore()
{
    while (Prev)
        delete Prev;
}

void* CPlainItem::GetValue() const
{
    return Value;
}

void* CPlainItem::SetValue(void* value)
{
    void* previous = Value;
    Value = value;
    return previous;
}

std::int32_t CPlainItem::GetSerial() const
{
    return Serial;
}

std::int32_t CPlainItem::SetSerial(std::int32_t serial)
{
    const std::int32_t previous = Serial;
    Serial = serial;
    return previous;
}

CPlainItem* CPlainItem::GetNext() const
{
    return Next;
}

CPlainItem* CPlainItem::GetPrev() const
{
    return Prev;
}
