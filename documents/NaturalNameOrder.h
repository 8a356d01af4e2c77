// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order comic readers show the pages of an archive in: names compared folder by folder,
// runs of digits by their value (p2 before p10), other characters without regard to case;
// names that still tie are ordered by their characters, so the order is total.

#include <QString>

// True when name a comes before name b. "/" and "\" both separate folders.
bool NaturalNameLess(const QString& a, const QString& b);
