// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small inputs of every kind each harness takes, made in code as the tests make their fixtures:
// pictures in every format Qt writes (and a GIF by hand), drawings, texts in every encoding the
// decoder knows, settings records whole, short, long and damaged. They start a fuzzing campaign
// (fuzz/run.sh writes them with inkferry-fuzz-seeds) and the regression test replays them.

#include <QByteArray>
#include <QList>
#include <QString>

struct Seed {
    QString name; // a file name, its extension telling the format
    QByteArray bytes;
};

QList<Seed> PictureSeeds();
QList<Seed> TextSeeds();
QList<Seed> SettingsSeeds();
