// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher's activation token, from org.freedesktop.Application's platform data to the call
// that asks for the keyboard: where Qt's Wayland plugin takes it, and nowhere afterwards.
#include "gui/LaunchActivation.h"
#include "gui/SingleInstance.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

#include "testsupport/PrivateBus.h"

namespace {

// The session bus of this test program: its own, made before anything connects to one.
const PrivateBus& SessionBus()
{
    // Both statics are set up once, in this order, on the first call: the bus starts, then the
    // variable is pointed at it. A connection to the session bus takes its address from that
    // variable, so this has to run before the first one is made. The result of qputenv is kept
    // only to tie the call to that single run.
    static const PrivateBus bus;
    static const bool pointed = qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().toUtf8());
    Q_UNUSED(pointed);
    return bus;
}

// The token as the activation saw it, or nothing when the variable was unset.
std::optional<QByteArray> TokenSeenByActivation(QWidget& window, const LaunchToken& launch)
{
    // Stays without a value if the callback is not called or finds the variable unset; a variable
    // set to an empty string still gives a value. The callback writes to this local by reference,
    // so it has to run before RaiseForLaunch returns.
    std::optional<QByteArray> seen;
    RaiseForLaunch(window, launch, [&seen](QWidget&) {
        if (qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"))
            seen = qgetenv("XDG_ACTIVATION_TOKEN");
    });
    return seen;
}

struct PlatformDataCase {
    const char* name;
    QVariantMap platformData;
    LaunchToken launch;
};

// Found by GoogleTest through the type's namespace, so a failing case is shown by its name and not
// as raw bytes.
void PrintTo(const PlatformDataCase& item, std::ostream* out)
{
    *out << item.name;
}

class LaunchTokenCases : public testing::TestWithParam<PlatformDataCase> {};

TEST_P(LaunchTokenCases, IsTakenFromThePlatformData)
{
    EXPECT_EQ(LaunchTokenFromPlatformData(GetParam().platformData), GetParam().launch);
}

// In a LaunchToken the first string is the activation token, the second the startup id. A missing
// activation token is filled from the startup id, but not the other way round: with "abc" as the
// token alone, the second string stays empty. A value that is a list counts as no token.
INSTANTIATE_TEST_SUITE_P(
    PlatformData, LaunchTokenCases,
    testing::Values(
        PlatformDataCase{"None", {}, {}},
        PlatformDataCase{"ActivationToken",
                         {{QStringLiteral("activation-token"), QStringLiteral("abc")}},
                         {QStringLiteral("abc"), QString()}},
        // Launchers before the activation-token key sent the Wayland token as the startup id.
        PlatformDataCase{"StartupIdOnly",
                         {{QStringLiteral("desktop-startup-id"), QStringLiteral("kwin-1_TIME123")}},
                         {QStringLiteral("kwin-1_TIME123"), QStringLiteral("kwin-1_TIME123")}},
        PlatformDataCase{"BothTheActivationTokenFirst",
                         {{QStringLiteral("desktop-startup-id"), QStringLiteral("old")},
                          {QStringLiteral("activation-token"), QStringLiteral("new")}},
                         {QStringLiteral("new"), QStringLiteral("old")}},
        PlatformDataCase{"NotAString", {{QStringLiteral("activation-token"), QVariant(QVariantList{})}}, {}}),
    [](const testing::TestParamInfo<PlatformDataCase>& info) { return std::string(info.param.name); });

struct StartupIdCase {
    const char* id;
    quint32 time;
};

class StartupIdTimes : public testing::TestWithParam<StartupIdCase> {};

TEST_P(StartupIdTimes, AreReadFromTheEndOfTheId)
{
    EXPECT_EQ(StartupIdTime(QString::fromUtf8(GetParam().id)), GetParam().time);
}

// The digits after the last _TIME count, so a_TIME1_TIME22 gives 22. 0 stands for no usable time:
// no marker, no digits, letters behind the digits, or a number too large for quint32. 4294967295
// is the largest that fits; one more gives 0.
INSTANTIATE_TEST_SUITE_P(Ids, StartupIdTimes,
                         testing::Values(StartupIdCase{"nautilus-1234-host-inkferry-0_TIME98765", 98765},
                                         StartupIdCase{"a_TIME1_TIME22", 22}, StartupIdCase{"no time", 0},
                                         StartupIdCase{"x_TIME", 0}, StartupIdCase{"x_TIME12abc", 0},
                                         StartupIdCase{"x_TIME4294967296", 0},
                                         StartupIdCase{"x_TIME4294967295", 4294967295u}));

TEST(StartupRemoveMessage, QuotesTheIdWithItsQuotesBackslashesAndBlanksEscaped)
{
    EXPECT_EQ(StartupRemoveMessage(QStringLiteral("dock-1_TIME5")),
              QByteArray("remove: ID=\"dock-1_TIME5\""));
    // The blank, both quotes and the backslash each get a backslash in front, so the seven
    // characters of the id become eleven between the outer quotes.
    EXPECT_EQ(StartupRemoveMessage(QStringLiteral("a \"b\"\\c")),
              QByteArray("remove: ID=\"a\\ \\\"b\\\"\\\\c\""));
}

TEST(RaiseForLaunch, TheTokenIsThereWhileTheWindowAsksForTheKeyboardAndGoneAfterwards)
{
    QWidget window;
    window.show();
    // Cleared first, so a token inherited from the desktop that started the tests cannot be
    // mistaken for the launch's.
    qunsetenv("XDG_ACTIVATION_TOKEN");
    EXPECT_EQ(TokenSeenByActivation(window, {QStringLiteral("launch-1"), QString()}), QByteArray("launch-1"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
}

TEST(RaiseForLaunch, WithoutATokenTheEnvironmentIsLeftAsItIs)
{
    QWidget window;
    window.show();
    qputenv("XDG_ACTIVATION_TOKEN", "the start's own");
    EXPECT_EQ(TokenSeenByActivation(window, {}), QByteArray("the start's own"));
    EXPECT_EQ(qgetenv("XDG_ACTIVATION_TOKEN"), QByteArray("the start's own"));
    // The tests share one process, so the variable must not stay behind for the next.
    qunsetenv("XDG_ACTIVATION_TOKEN");
}

// A later start with its launcher's token hands over on the session bus; the window's raise asks
// for the keyboard with that token.
TEST(RaiseForLaunch, ALaterStartsTokenReachesTheActivationOverTheSessionBus)
{
    // This first call also points the environment at the private bus, so it has to come before the
    // SingleInstance objects.
    if (SessionBus().Address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed, so no private session bus can be made";
    const QString busName = QStringLiteral("org.inkferry.LaunchActivationTest");
    // The two starts have separate folders and share only the bus name, so the bus is what links
    // them.
    QTemporaryDir firstFolder;
    QTemporaryDir laterFolder;
    SingleInstance first(firstFolder.path(), busName);
    // The name must be owned before the later start looks for it, or there would be nobody to hand
    // over to.
    ASSERT_EQ(first.ClaimOrHandOver({}), SingleInstance::Claim::First);
    ASSERT_TRUE(first.OwnsBusName());
    QWidget window;
    window.show();
    std::optional<QByteArray> seen;
    QStringList handed;
    QObject::connect(&first, &SingleInstance::FilesArrived, &window,
                     [&](const QStringList& files, const QVariantMap& platformData) {
                         handed = files;
                         // The later start's variable is the process's too: gone before the raise.
                         qunsetenv("XDG_ACTIVATION_TOKEN");
                         // With the variable just unset, the token can only come from the platform
                         // data that arrived. Setting seen also ends the wait below.
                         seen = TokenSeenByActivation(window, LaunchTokenFromPlatformData(platformData));
                     });

    qputenv("XDG_ACTIVATION_TOKEN", "from-the-dock");
    std::optional<SingleInstance::Claim> claim;
    // The later start runs on a thread of its own, which leaves this one free to process the
    // events that bring its message to first.
    std::thread later([&] {
        SingleInstance start(laterFolder.path(), busName);
        claim = start.HandOverIfRunning({QStringLiteral("/tmp/a.png")});
    });
    // If nothing arrives in 60 seconds, seen stays without a value and the checks below fail.
    const QDeadlineTimer deadline(60000);
    while (!seen && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // claim is written by the thread without a lock, so it may be read only after the join.
    later.join();

    EXPECT_EQ(claim, SingleInstance::Claim::HandedOver);
    EXPECT_EQ(handed, QStringList{QStringLiteral("/tmp/a.png")});
    EXPECT_EQ(seen, QByteArray("from-the-dock"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
}

} // namespace
