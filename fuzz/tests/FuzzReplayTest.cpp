// SPDX-License-Identifier: GPL-3.0-or-later
// The fuzzing harnesses' bodies over their seed corpus, with any compiler: every seed whole, cut
// at every eighth, and with bytes changed at chosen places; then every input kept in
// fuzz/regressions/<harness>/ (each once found a fault). None may crash or hang; the sanitizer
// build checks memory on the way.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "fuzz/FuzzTargets.h"
#include "fuzz/SeedCorpus.h"

namespace {

struct Harness {
    const char* name;
    int (*body)(const std::uint8_t*, std::size_t);
    QList<Seed> (*seeds)();
};

void PrintTo(const Harness& harness, std::ostream* out)
{
    *out << harness.name;
}

int Feed(const Harness& harness, const QByteArray& input)
{
    return harness.body(reinterpret_cast<const std::uint8_t*>(input.constData()), std::size_t(input.size()));
}

// The same changes on every run: a small linear congruential sequence picks place and value.
QList<QByteArray> Variants(const QByteArray& seed)
{
    QList<QByteArray> variants{seed};
    for (int eighth = 1; eighth < 8; ++eighth)
        variants.append(seed.left(seed.size() * eighth / 8));
    std::uint32_t state = 12345;
    for (int change = 0; change < 24 && !seed.isEmpty(); ++change) {
        QByteArray changed = seed;
        for (int byte = 0; byte <= change % 3; ++byte) {
            state = state * 1103515245u + 12345u;
            const qsizetype at = qsizetype(state >> 8) % changed.size();
            changed[at] = char((state >> 16) & 0xFF);
        }
        variants.append(changed);
    }
    return variants;
}

class FuzzReplayTest : public ::testing::TestWithParam<Harness> {};

TEST_P(FuzzReplayTest, SeedsAndTheirVariantsPassThrough)
{
    const Harness& harness = GetParam();
    const QList<Seed> seeds = harness.seeds();
    ASSERT_FALSE(seeds.isEmpty());
    for (const Seed& seed : seeds)
        for (const QByteArray& input : Variants(seed.bytes))
            EXPECT_EQ(Feed(harness, input), 0) << seed.name.toStdString();
}

TEST_P(FuzzReplayTest, FoundFaultsStayFixed)
{
    const Harness& harness = GetParam();
    const QDir folder(qEnvironmentVariable("INKFERRY_SOURCE_DIR") + QStringLiteral("/fuzz/regressions/") +
                      QString::fromLatin1(harness.name));
    for (const QString& name : folder.entryList(QDir::Files)) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(Feed(harness, file.readAll()), 0) << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Harnesses, FuzzReplayTest,
                         ::testing::Values(Harness{"picture", FuzzPictureLoader, PictureSeeds},
                                           Harness{"text", FuzzTextDecoder, TextSeeds},
                                           Harness{"settings", FuzzSettingsLoader, SettingsSeeds}),
                         [](const ::testing::TestParamInfo<Harness>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
