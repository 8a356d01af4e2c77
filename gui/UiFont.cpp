// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/UiFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace {

// Keeps the given font when the face it resolves to lists Japanese among its writing systems.
// Otherwise an installed Japanese face is looked for, first in the preferred order, then in the
// database's; with none found the font comes back unchanged.
bool WritesJapanese(const QString& family)
{
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese);
}

} // namespace

QFont JapaneseUiFont(const QFont& system)
{
    // QFontInfo names the face really used, which can differ from the family the font asks for.
    if (WritesJapanese(QFontInfo(system).family()))
        return system;
    // Proportional interface faces first, as the system's own would be.
    const QStringList preferred{QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP"),
                                QStringLiteral("IPAPGothic"),       QStringLiteral("VL PGothic"),
                                QStringLiteral("TakaoPGothic"),     QStringLiteral("IPAexGothic"),
                                QStringLiteral("IPAGothic"),        QStringLiteral("Noto Sans Mono CJK JP")};
    const QStringList installed = QFontDatabase::families(QFontDatabase::Japanese);
    QString face;
    for (const QString& candidate : preferred) {
        if (installed.contains(candidate)) {
            face = candidate;
            break;
        }
    }
    if (face.isEmpty()) {
        for (const QString& candidate : installed) {
            if (!QFontDatabase::isPrivateFamily(candidate)) {
                face = candidate;
                break;
            }
        }
    }
    if (face.isEmpty())
        return system;
    // The copy keeps size, weight and slant; only the families are replaced.
    QFont font = system;
    font.setFamilies({face});
    return font;
}
