// SPDX-License-Identifier: GPL-3.0-or-later
#include "companion/IntakeFlags.h"

#include "pagefolder/WorkFolder.h"

// Builds the four options for any parser to add: work and settingsFile are given a value name and
// so expect a value, the dither pair are plain switches, and the default folder is looked up when
// the object is made.
IntakeFlags::IntakeFlags()
    : work(QStringLiteral("work"),
           QStringLiteral("The work folder (default: the window's, %1); made when missing.")
               .arg(WorkFolder::DefaultPath()),
           QStringLiteral("DIR")),
      settingsFile(QStringLiteral("settings"),
                   QStringLiteral("A 128-byte settings file, read as the window reads init.data (default: "
                                  "the window's)."),
                   QStringLiteral("FILE")),
      dither(QStringLiteral("dither"), QStringLiteral("Convert with error diffusion.")),
      noDither(QStringLiteral("no-dither"), QStringLiteral("Convert without error diffusion."))
{
}
