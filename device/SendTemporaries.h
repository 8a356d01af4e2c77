// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names of a send's temporaries in IMPORT, and how a later send knows them for its own.
//
// A page is written under ".<name>.<tag>.part" (fileio/TemporaryName.h; ".inkferry-<hash>.<tag>.part"
// when the name would be too long), where the tag is drawn afresh for every send: sixteen
// lowercase hexadecimal digits. Only names of exactly that form, for a page name a send takes
// ("*.bmp" in any case), are a send's: a hidden ".part" file of another program (a download, a
// copy in progress, a name without our tag) is never taken for one of ours.

#include <QString>

// The temporary name of pageName for the send tagged sendTag.
QString PartialFileName(const QString& pageName, const QString& sendTag);

// A fresh tag for one send's temporaries.
QString NewSendTag();

// True when name is one that PartialFileName gives for some page and some tag.
bool IsSendTemporaryName(const QString& name);
