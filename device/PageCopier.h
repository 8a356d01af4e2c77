// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PageCopier: sends the page files of the work folder to the device's IMPORT folder.
//
// What is sent: the pages ListSendablePages names (SendablePages.h), in its order. Each page keeps
// its own name in IMPORT. Nothing in the work folder is changed.
//
// A page name in IMPORT only ever holds a whole page. Each page is written to a hidden
// ".<name>.<tag>.part" beside its final name and renamed onto it only once its data is on the
// device (durable, not merely cached); see PageBatch.h for how the flush is batched. The tag is
// drawn afresh for every send, so two sends into one IMPORT at once never write, rename or
// remove each other's files; each temporary is created new (never through a link) and holds an
// exclusive flock while the send has it. A page that fails or is cancelled leaves no temporary
// file behind; pages already copied stay on the device. A written page waits at most about a
// second for its name, however slow the device. A send first removes the temporaries a killed
// send left (ours by their names, IsSendTemporaryName in SendTemporaries.h), and only those no live send
// holds: none while another send into the same IMPORT is running, and never one whose flock is held.
//
// A page is replaced only on a yes to the question, and only the file seen when the question was
// asked: a page that had no file when it was looked up takes its name with a rename that never
// replaces, and when a different file stands under the name by the time the page is named
// (another send, another program) that is asked about (askReplaceTaken) instead. So a page is
// reported as copied only when the file under its name is the one this send wrote.
//
// Results, not exceptions: SendPages returns a SendReport naming every page that did not reach
// the device and why. Callbacks let the window (progress dialog, replace question) and the
// companion (non-interactive) drive the same copy.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "device/SendablePages.h"

// The answers to "IMPORT already holds this name: replace it?".
enum class ReplaceAnswer { Yes, YesToAll, No, NoToAll, Cancel };

enum class CopyFailure {
    Cancelled,   // the user cancelled before the page was copied
    CannotRead,  // the page in the work folder could not be opened or read
    DeviceFull,  // the device ran out of space
    CannotWrite, // creating, writing, flushing or naming the file on the device failed
    NameTaken,   // IMPORT holds a folder (or other non-file) under the page's name
};

struct FailedPage {
    QString name; // file name of the page, without folder
    CopyFailure failure = CopyFailure::CannotWrite;
    int systemError = 0; // errno behind the failure, 0 when there is none
    QString reason;      // one English sentence saying what went wrong
};

// Why a send stopped short of its pages for a reason of the device's, not of one page.
enum class SendStop {
    None,            // every page was taken, or the user cancelled
    DeviceGone,      // the device went away (pulled, unmounted): the send stopped at once
    ImportIsLink,    // IMPORT is a symbolic link: not followed, nothing sent
    ImportElsewhere, // IMPORT is on another file system than the root (a mount over it): nothing sent
    ImportUnusable,  // IMPORT could not be opened as a folder (stopError says why): nothing sent
};

struct SendReport {
    int total = 0;            // the pages the send set out with; each is in exactly one list below
    QStringList copied;       // now in IMPORT with the work folder's content, in copy order
    QStringList kept;         // a file of that name was in IMPORT and was left as it was
    QStringList identical;    // not copied (the send was cancelled first), but IMPORT holds the
                              // page byte for byte: delivered all the same
    QList<FailedPage> failed; // did not reach the device, in the order the pages were taken
    bool cancelled = false;   // the send stopped early on the user's request
    SendStop stop = SendStop::None;
    int stopError = 0;   // errno behind stop, 0 when there is none
    QString stopReason;  // one English sentence saying why the send stopped, when it did
    QStringList notSent; // did not reach the device because of stop, in order

    // Every page was copied, deliberately kept or found already there.
    bool Complete() const { return failed.isEmpty() && stop == SendStop::None; }
};

struct SendCallbacks {
    // Called before page index (0-based) of total is taken, and once with index == total and an
    // empty name when the send has ended.
    std::function<void(int index, int total, const QString& name)> progress;
    // Asked when IMPORT already holds a file of the page's name. Unset: keep the file (No).
    std::function<ReplaceAnswer(const QString& name)> askReplace;
    // Polled before each page; true stops the send (the pages not yet taken are reported as
    // Cancelled, those already written are finished and stay).
    std::function<bool()> cancelRequested;
    // Asked when IMPORT holds a file under the page's name that was not there when the page was
    // looked up (or not the one agreed to be replaced). Unset: as askReplace, with the answers
    // "to all" given there.
    std::function<ReplaceAnswer(const QString& name)> askReplaceTaken;
    // Called for each page once it is durably in IMPORT under its own name.
    std::function<void(const QString& name)> pageCopied;
    // Milliseconds of a steady clock, which bounds how long a written page waits for its name.
    // Unset: the system's; tests stand in for a slow device with their own.
    std::function<qint64()> clock;
};

// Copies ListSendablePages(workFolder) into importFolder (the device's root followed by "IMPORT").
// A missing work folder sends nothing. IMPORT is opened without following a link, and only as a
// folder of the root's own file system: a link (ImportIsLink) or a mount over it (ImportElsewhere)
// is refused, as is an IMPORT that cannot be opened (ImportUnusable); nothing is sent then. Before
// each page the send checks that the device is still there (IMPORT's path still leads to the
// folder it opened, and that folder still answers); at the first sign that it is gone it stops
// (DeviceGone): the pages written but not yet named, those that failed to be written since the
// device was last seen, and those not taken are notSent, one stop for them all rather than a
// failure each. On a cancel, a page not taken whose file in IMPORT is byte-identical counts as
// identical, not as failed.
SendReport SendPages(const QString& workFolder, const QString& importFolder, const SendCallbacks& callbacks);
