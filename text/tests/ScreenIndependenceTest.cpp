// SPDX-License-Identifier: GPL-3.0-or-later
// A page is drawn for the device: the same text and settings give the same pixels whatever the
// screen's scale factor or font DPI. Each screen is a process of its own (Qt fixes the scale at
// start), running the probe that lays a fixed text out.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the drawing probe in a separate process under one screen setting and compares the raw
// pixels it writes with those of a run at scale one. The helper returns the bytes, or fills in the
// failure text and returns nothing, so callers must check that text before using the result. The
// parameterised test makes the reference run first and then the run for its own setting.
QByteArray PagesUnder(const QString& variable, const QString& value, QString* failure)
{
    QTemporaryDir scratch;
    const QString output = scratch.filePath(QStringLiteral("pages.raw"));
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Settings inherited from the caller's environment would otherwise combine with the one under
    // test, or alter the reference run.
    for (const char* name :
         {"QT_SCALE_FACTOR", "QT_FONT_DPI", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(variable, value);
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(PAGE_DRAWING_PROBE), {output});
    // Waits up to a minute. The exit status is checked before the code because the code means
    // nothing after a crash.
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0) {
        *failure = QStringLiteral("the probe failed under %1=%2 (exit %3)")
                       .arg(variable, value)
                       .arg(probe.exitCode());
        return {};
    }
    QFile pages(output);
    if (!pages.open(QIODevice::ReadOnly)) {
        *failure = QStringLiteral("no pages under %1=%2").arg(variable, value);
        return {};
    }
    return pages.readAll();
}

struct Screen {
    const char* variable;
    const char* value;
};

void PrintTo(const Screen& screen, std::ostream* out)
{
    *out << screen.variable << '=' << screen.value;
}

class TextPagesOnScreens : public testing::TestWithParam<Screen> {};

TEST_P(TextPagesOnScreens, AreTheSameAsAtScaleOne)
{
    QString failure;
    const QByteArray reference = PagesUnder(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"), &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    // Two empty results would compare equal, so an empty reference must not count as success.
    ASSERT_FALSE(reference.isEmpty());
    const QByteArray pages =
        PagesUnder(QString::fromLatin1(GetParam().variable), QString::fromLatin1(GetParam().value), &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    // The loop below indexes both arrays by the same position, so it may run only when their sizes
    // agree.
    ASSERT_EQ(pages.size(), reference.size());
    // Counting the differing bytes keeps a failure message to one number instead of a dump of
    // whole pages.
    qsizetype differing = 0;
    for (qsizetype i = 0; i < pages.size(); ++i)
        differing += pages[i] != reference[i];
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, TextPagesOnScreens,
                         testing::Values(Screen{"QT_SCALE_FACTOR", "2"}, Screen{"QT_SCALE_FACTOR", "1.5"},
                                         Screen{"QT_FONT_DPI", "192"}),
                         [](const testing::TestParamInfo<Screen>& info) {
                             // A dot is not allowed in a test name, so 1.5 is written 1_5, giving
                             // QT_SCALE_FACTOR_1_5.
                             return std::string(info.param.variable) + "_" +
                                    (std::string(info.param.value) == "1.5" ? "1_5" : info.param.value);
                         });

} // namespace
