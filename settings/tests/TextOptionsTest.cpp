// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "settings/TextOptions.h"

namespace {

// Checks the defaults of TextOptions, how Kinsoku() is worked out, and the conversion of modes to
// names and back.
TEST(TextOptions, DefaultsReadAPlainTextInHorizontalLines)
{
    const TextOptions options;
    EXPECT_EQ(options.aozora, AozoraMode::Off);
    EXPECT_EQ(options.ruby, RubyMode::Keep);
    EXPECT_FALSE(options.vertical);
    EXPECT_FALSE(options.Kinsoku());
}

TEST(TextOptions, KinsokuFollowsVerticalUnlessSet)
{
    TextOptions options;
    EXPECT_FALSE(options.Kinsoku());
    // While kinsoku is unset the answer follows vertical; once set, it wins either way, false over
    // vertical and true over horizontal.
    options.vertical = true;
    EXPECT_TRUE(options.Kinsoku());
    options.kinsoku = false;
    EXPECT_FALSE(options.Kinsoku());
    options.vertical = false;
    options.kinsoku = true;
    EXPECT_TRUE(options.Kinsoku());
}

TEST(TextOptions, NamesGoBothWays)
{
    for (const AozoraMode mode : {AozoraMode::Off, AozoraMode::On, AozoraMode::Auto})
        EXPECT_EQ(AozoraModeNamed(NameOf(mode)), mode);
    for (const RubyMode mode : {RubyMode::Keep, RubyMode::Drop})
        EXPECT_EQ(RubyModeNamed(NameOf(mode)), mode);
    // Letter case matters, and an unknown or empty name gives nullopt instead of falling back to a
    // mode.
    EXPECT_EQ(AozoraModeNamed(u"ON"), std::nullopt);
    EXPECT_EQ(AozoraModeNamed(u""), std::nullopt);
    EXPECT_EQ(RubyModeNamed(u"hide"), std::nullopt);
}

} // namespace
