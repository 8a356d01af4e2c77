// SPDX-License-Identifier: GPL-3.0-or-later
#include "plainlist/CPlainList.h"

// Maps indices to items of a linked chain and keeps Head, Tail, Count and the cursor pair in step
// with it. Calls that take an index go through FindItem, which tries the ends and the cursor
// before it walks. Adding, inserting, removing and the two Get...At reads move the cursor; SetAt,
// SetSerialAt and Find leave it. Cursor and CursorIndex must change together, because FindItem
// trusts them without a check.
CPlainList::~CPlainList()
{
    RemoveAll();
}

void CPlainList::Initialize()
{
}

CPlainItem* CPlainList::FindItem(std::int32_t index) const
{
    if (index < 0 || !Head)
        return nullptr;
    if (index == 0)
        return Head;
    if (index == 1)
        return Head->Next;
    if (index == Count - 1)
        return Tail;
    if (index == Count - 2)
        return Tail ? Tail->Prev : nullptr;
    if (Cursor) {
        if (index == CursorIndex)
            return Cursor;
        if (index == CursorIndex - 1)
            return Cursor->Prev;
        // With the cursor on the tail this yields null, which is how an index equal to Count ends
        // up finding nothing.
        if (index == CursorIndex + 1)
            return Cursor->Next;
    }
    CPlainItem* item = Head;
    for (std::int32_t step = 0; step < index && item; ++step)
        item = item->Next;
    return item;
}

std::int32_t CPlainList::Add(void* value)
{
    CPlainItem* item = nullptr;
    if (!Head) {
        item = new CPlainItem;
        if (!item)
            return -1;
        // The first item's serial need not be 0: a list emptied by RemoveAt keeps its NextSerial.
        item->Init(value, NextSerial);
        Head = item;
    } else {
        if (!Tail)
            return -1;
        item = Tail->InsertAfter(value, NextSerial);
        if (!item)
            return -1;
    }
    Tail = item;
    Cursor = item;
    ++NextSerial;
    ++Count;
    CursorIndex = Count - 1;
    return CursorIndex;
}

std::int32_t CPlainList::InsertAt(std::int32_t index, void* value)
{
    if (index < 0)
        return -1;
    CPlainItem* at = FindItem(index);
    if (!at)
        return -1;
    CPlainItem* item = at->InsertBefore(value, NextSerial);
    if (!item)
        return -1;
    // Tail needs no such update, since the new item always goes before an existing one. For the
    // same reason InsertAt cannot append or fill an empty list.
    if (index == 0)
        Head = item;
    Cursor = item;
    CursorIndex = index;
    ++NextSerial;
    ++Count;
    return index;
}

void CPlainList::RemoveAt(std::int32_t index)
{
    if (!Head)
        return;
    CPlainItem* item = FindItem(index);
    if (!item)
        return;
    // The cursor moves left even if it stood elsewhere: the item itself is about to go, and an
    // index to its right would be one too high afterwards.
    if (item->GetPrev()) {
        Cursor = item->GetPrev();
        CursorIndex = index - 1;
    } else {
        Cursor = nullptr;
        CursorIndex = -1;
    }
    // Both ends are corrected while the item's links can still be read; for a sole item both
    // become null.
    if (item == Tail)
        Tail = item->GetPrev();
    if (item == Head)
        Head = item->GetNext();
    --Count;
    delete item;
}

void CPlainList::RemoveAll()
{
    if (!Head)
        return;
    Head->DeleteAllAfter();
    delete Head;
    Head = nullptr;
    Tail = nullptr;
    Cursor = nullptr;
    NextSerial = 0;
    Count = 0;
    CursorIndex = -1;
}

CPlainItem* CPlainList::CheckedItem(std::int32_t index) const
{
    if (Count == 0 || index < 0 || index > Count - 1)
        throw CListError(kListErrorIndexOutOfRange);
    CPlainItem* item = FindItem(index);
    if (!item)
        throw CListError(kListErrorNoSuchItem);
    return item;
}

void* CPlainList::GetAt(std::int32_t index)
{
    // This throws before the cursor is touched, so a bad index leaves the cursor where it was.
    CPlainItem* item = CheckedItem(index);
    Cursor = item;
    CursorIndex = index;
    return item->GetValue();
}

int CPlainList::SetAt(std::int32_t index, void* value)
{
    if (index < 0 || index > Count - 1)
        return 0;
    CPlainItem* item = FindItem(index);
    if (!item)
        return 0;
    item->SetValue(value);
    return 1;
}

std::int32_t CPlainList::GetSerialAt(std::int32_t index)
{
    CPlainItem* item = CheckedItem(index);
    Cursor = item;
    CursorIndex = index;
    return item->GetSerial();
}

std::int32_t CPlainList::SetSerialAt(std::int32_t index, std::int32_t serial)
{
    return CheckedItem(index)->SetSerial(serial);
}

std::int32_t CPlainList::Find(void* value) const
{
    // The probes come in a fixed order, cheapest first; with duplicates the first probe that
    // matches decides, which need not be the lowest index.
    if (Count <= 0 || !Head)
        return -1;
    if (Head->GetValue() == value)
        return 0;
    if (!Head->GetNext())
        return -1;
    if (Head->GetNext()->GetValue() == value)
        return 1;
    if (Tail && Tail->GetValue() == value)
        return Count - 1;
    if (!Tail || !Tail->GetPrev())
        return -1;
    if (Tail->GetPrev()->GetValue() == value)
        return Count - 2;
    // A cursor on the head or tail is skipped because the probes above have already compared that
    // item and its neighbour.
    if (Cursor && Cursor != Head && Cursor != Tail) {
        if (Cursor->GetValue() == value)
            return CursorIndex;
        if (Cursor->GetPrev() && Cursor->GetPrev()->GetValue() == value)
            return CursorIndex - 1;
        if (Cursor->GetNext() && Cursor->GetNext()->GetValue() == value)
            return CursorIndex + 1;
    }
    std::int32_t index = 0;
    for (const CPlainItem* item = Head; item; item = item->GetNext(), ++index) {
        if (item->GetValue() == value)
            return index;
    }
    return -1;
}

std::int32_t CPlainList::GetCount() const
{
    return Count;
}

std::int32_t CPlainList::GetCurrentIndex() const
{
    return CursorIndex;
}
