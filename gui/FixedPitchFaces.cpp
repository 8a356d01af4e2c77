// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/FixedPitchFaces.h"

#include <QFontDatabase>
#include <QSet>
#include <algorithm>
#include <memory>

#include <fontconfig/fontconfig.h>

namespace {

// Builds the sorted list of fixed-pitch families from two sources: Qt supplies the family names
// and its own pitch test, fontconfig the names of the faces it marks as mono, dual or charcell. A
// family is kept when either source accepts it. The deleters let unique_ptr release fontconfig's C
// objects on every return path.
struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

// Every family name fontconfig gives the faces of this spacing (a face may carry several, such
// as "IPAGothic" and "IPAゴシック").
QSet<QString> FamiliesWithSpacing(int spacing)
{
    QSet<QString> names;
    const std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    const std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(FcObjectSetBuild(FC_FAMILY, nullptr));
    // A failed allocation gives an empty set, which leaves the decision to Qt's test and the other
    // spacings.
    if (!pattern || !objects || !FcPatternAddInteger(pattern.get(), FC_SPACING, spacing))
        return names;
    const std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!fonts)
        return names;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        // Index n walks the names of one face until fontconfig has no more. The string belongs to
        // the pattern, so it is copied into a QString before the font set is freed.
        for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n)
            names.insert(QString::fromUtf8(reinterpret_cast<const char*>(family)));
    }
    return names;
}

} // namespace

QStringList FixedPitchFaces()
{
    // A pattern holds one spacing value here, so each of the three kinds takes its own query.
    QSet<QString> spaced = FamiliesWithSpacing(FC_MONO);
    spaced.unite(FamiliesWithSpacing(FC_DUAL));
    spaced.unite(FamiliesWithSpacing(FC_CHARCELL));
    QStringList faces;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        if (QFontDatabase::isFixedPitch(family) || spaced.contains(family))
            faces << family;
    }
    std::sort(faces.begin(), faces.end(),
              [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    // std::unique drops only neighbouring duplicates, so it has to follow the sort.
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    return faces;
}
