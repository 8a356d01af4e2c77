// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opener: how the window hands a file or folder to the system ("open" in the file browser or
// the viewer for its type). The window holds one; tests put in one that records instead.

#include <QString>

class Opener {
public:
    virtual ~Opener() = default;
    // false when the system found nothing to open it with (no file manager, no viewer).
    virtual bool Open(const QString& path) = 0;
};

// QDesktopServices::openUrl on the local file's URL.
class DesktopOpener : public Opener {
public:
    bool Open(const QString& path) override;
};
