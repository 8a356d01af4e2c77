// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/TemporaryName.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Checks the names HiddenTemporaryName builds: a short name gains a leading dot, an optional tag
// and a .part ending. One too long once encoded gives way to a .inkferry- name that still ends in
// tag and .part.
TEST(HiddenTemporaryName, IsTheNameHiddenAndMarked)
{
    EXPECT_EQ(HiddenTemporaryName(QStringLiteral("00001.bmp")), ".00001.bmp.part");
    EXPECT_EQ(HiddenTemporaryName(QStringLiteral("00001.bmp"), QStringLiteral("0a1b2c3d")),
              ".00001.bmp.0a1b2c3d.part");
}

TEST(HiddenTemporaryName, ALongNameStaysWithinTheLimitAndStable)
{
    // These 254 bytes fit in 255 by themselves; the dot and .part bring them to 260, so shortening
    // must start.
    const QString longName = QString(250, QLatin1Char('p')) + QStringLiteral(".bmp");
    for (const QString& tag : {QString(), QStringLiteral("0a1b2c3d")}) {
        const QString name = HiddenTemporaryName(longName, tag);
        EXPECT_LE(QFile::encodeName(name).size(), 255);
        EXPECT_TRUE(name.startsWith(QStringLiteral(".inkferry-"))) << name.toStdString();
        EXPECT_TRUE(name.endsWith(tag + QStringLiteral(".part"))) << name.toStdString();
        EXPECT_EQ(name, HiddenTemporaryName(longName, tag));
    }
    // Shortening must still tell apart names that differ only in their last character.
    EXPECT_NE(HiddenTemporaryName(longName), HiddenTemporaryName(longName + QLatin1Char('x')));
}

TEST(HiddenTemporaryName, CountsBytesNotCharacters)
{
    // 100 three-byte characters: 300 bytes, over the limit though only 100 characters long.
    const QString name = HiddenTemporaryName(QString(100, QChar(0x30DA)));
    EXPECT_TRUE(name.startsWith(QStringLiteral(".inkferry-"))) << name.toStdString();
}

} // namespace
