// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one scheme for the hidden file a writer fills beside its final name: ".<name>.part", or
// ".<name>.<tag>.part" when several writers may aim at one name at once (tag tells them apart).
// A name that would pass the file system's 255-byte limit becomes ".inkferry-<hash>[.<tag>].part",
// still hidden and still the same for the same name.

#include <QString>

QString HiddenTemporaryName(const QString& fileName, const QString& tag = QString());
