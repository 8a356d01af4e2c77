// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// WorkFolder: the folder that holds the page files, and PageCounter, the number of the most
// recent page file. Page files are named "%s/%05ld.bmp" from the folder and PageCounter + 1
// (99999 gives 100000.bmp).
//
// A producer asks NextPage() for the name before it makes a page, and calls PageWritten() only
// when the page file was written. NextPage() never names a file that already exists: when the
// next number is taken by a file on disk, it skips to the next free one.

#include <QString>
#include <cstdint>

struct PageSlot {
    std::int32_t number = 0; // 0 when no number is left (PageCounter at its maximum, or no path)
    QString path;            // empty when number is 0
};

class WorkFolder {
public:
    explicit WorkFolder(QString path, std::int32_t pageCounter = 0);

    // The documents folder + "/Vellumo", or "./Vellumo" when there is no documents folder.
    static QString DefaultPath();

    // Creates the folder (and missing parents) when it is missing; leaves it and its files
    // untouched when present. True when the folder exists afterwards.
    bool EnsureExists() const;

    const QString& Path() const { return m_path; }
    std::int32_t PageCounter() const { return m_pageCounter; }
    void SetPageCounter(std::int32_t counter) { m_pageCounter = counter; }

    // Path of page file number n by the naming rule.
    QString PagePath(std::int64_t number) const;
    // The next page's name, first free number from PageCounter + 1 (from 1 when the counter is
    // below 0). One file-system check per number tried. No slot for a folder without a path:
    // its pages would land in the file-system root.
    PageSlot NextPage() const;
    // Records that slot's page file was written: PageCounter becomes slot.number. A slot without
    // a number changes nothing.
    void PageWritten(const PageSlot& slot);
    // Path of a file directly in the folder ("~txt.png", a page name, ...).
    QString FilePath(const QString& name) const;

private:
    QString m_path;
    std::int32_t m_pageCounter;
};
