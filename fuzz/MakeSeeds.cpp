// SPDX-License-Identifier: GPL-3.0-or-later
// inkferry-fuzz-seeds DIR: writes the seed corpus (SeedCorpus.h) as DIR/picture, DIR/text and
// DIR/settings, one file per seed, for fuzz/run.sh to start a campaign from.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "fuzz/SeedCorpus.h"

namespace {

bool WriteSeeds(const QString& folder, const QList<Seed>& seeds)
{
    if (!QDir().mkpath(folder))
        return false;
    for (const Seed& seed : seeds) {
        QFile file(folder + QLatin1Char('/') + seed.name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(seed.bytes) != seed.bytes.size())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("Usage: inkferry-fuzz-seeds DIR\n", stderr);
        return 2;
    }
    int qtArgc = 1;
    QCoreApplication application(qtArgc, argv);
    const QString root = QFile::decodeName(argv[1]);
    if (!WriteSeeds(root + QStringLiteral("/picture"), PictureSeeds()) ||
        !WriteSeeds(root + QStringLiteral("/text"), TextSeeds()) ||
        !WriteSeeds(root + QStringLiteral("/settings"), SettingsSeeds())) {
        std::fprintf(stderr, "inkferry-fuzz-seeds: cannot write the seeds under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
