// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/TextOptions.h"

// Gives the Aozora and ruby modes their lower-case names and finds a mode again by comparing a
// name with NameOf, so the two directions share one spelling. The match is exact: "Auto" gives
// nothing.
QString NameOf(AozoraMode mode)
{
    switch (mode) {
    case AozoraMode::Off:
        return QStringLiteral("off");
    case AozoraMode::On:
        return QStringLiteral("on");
    case AozoraMode::Auto:
        return QStringLiteral("auto");
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

QString NameOf(RubyMode mode)
{
    return mode == RubyMode::Drop ? QStringLiteral("drop") : QStringLiteral("keep");
}

std::optional<AozoraMode> AozoraModeNamed(QStringView name)
{
    // A new mode must be added here too, or its name will not be read.
    for (const AozoraMode mode : {AozoraMode::Off, AozoraMode::On, AozoraMode::Auto})
        if (name == NameOf(mode))
            return mode;
    return std::nullopt;
}

std::optional<RubyMode> RubyModeNamed(QStringView name)
{
    for (const RubyMode mode : {RubyMode::Keep, RubyMode::Drop})
        if (name == NameOf(mode))
            return mode;
    return std::nullopt;
}
