// SPDX-License-Identifier: GPL-3.0-or-later
// The program inkferry as a user starts it: help and version without a display, files named on
// the command line taken in as a drop, and a second start handing its files to the first: over a
// private session bus when there is one, else over the socket in the runtime folder.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

class StartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(QDir().mkpath(Runtime()));
        QFile::setPermissions(Runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(QDir().mkpath(m_home.filePath(QStringLiteral("Documents"))));
    }

    void TearDown() override
    {
        for (QProcess* window : m_windows) {
            window->kill();
            window->waitForFinished(30000);
            delete window;
        }
        for (const uint pid : m_startedByBus) {
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
        if (m_bus) {
            QDBusConnection::disconnectFromBus(QStringLiteral("test"));
            m_bus->kill();
            m_bus->waitForFinished(30000);
        }
    }

    // A session bus of the test's own (a developer's real session is never touched), which
    // starts a window from services/ when a name there is called. False without dbus-daemon.
    bool StartSessionBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            return false;
        }
        const QString services = m_home.filePath(QStringLiteral("services"));
        EXPECT_TRUE(QDir().mkpath(services));
        const QString config = m_home.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QStringLiteral("<busconfig><type>session</type><listen>unix:path=%1</listen>"
                           "<servicedir>%2</servicedir><policy context=\"default\">"
                           "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                           "<allow own=\"*\"/></policy></busconfig>\n")
                .arg(m_home.filePath(QStringLiteral("bus")), services)
                .toUtf8());
        file.close();
        // Known before the daemon starts, so that the windows it starts are given it too.
        m_busAddress = QStringLiteral("unix:path=") + m_home.filePath(QStringLiteral("bus"));
        m_bus = std::make_unique<QProcess>();
        m_bus->setProcessEnvironment(Environment(true));
        m_bus->start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                              QStringLiteral("--print-address=1")});
        if (!m_bus->waitForStarted(30000) || !m_bus->waitForReadyRead(30000)) {
            ADD_FAILURE() << "dbus-daemon did not start: " << m_bus->readAllStandardError().toStdString();
            return false;
        }
        EXPECT_TRUE(Bus().isConnected()) << Bus().lastError().message().toStdString();
        return true;
    }

    QDBusConnection Bus() const
    {
        return QDBusConnection::connectToBus(m_busAddress, QStringLiteral("test"));
    }

    // Waits until a window owns the application's name on the test's bus.
    bool NameOwned() const
    {
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            if (Bus().interface()->isServiceRegistered(QStringLiteral(INKFERRY_APP_ID)).value()) {
                return true;
            }
            QThread::msleep(20);
        }
        return false;
    }

    QString Runtime() const { return m_home.filePath(QStringLiteral("runtime")); }
    QString Work() const { return m_home.filePath(QStringLiteral("Documents/Vellumo")); }

    // A clean environment: no display of any kind unless the caller adds the offscreen platform.
    QProcessEnvironment Environment(bool offscreen) const
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime());
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        // Only the test's own bus, if any: nothing of the environment the tests run in is passed on.
        if (!m_busAddress.isEmpty()) {
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
        }
        if (offscreen) {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        }
        return environment;
    }

    struct Outcome {
        int exitCode = -1;
        QString out;
        QString err;
    };

    Outcome RunToEnd(const QStringList& arguments, bool offscreen) const
    {
        QProcess process;
        process.setProcessEnvironment(Environment(offscreen));
        process.setWorkingDirectory(m_home.path());
        process.start(QStringLiteral(INKFERRY_BINARY), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        Outcome outcome;
        outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        outcome.out = QString::fromUtf8(process.readAllStandardOutput());
        outcome.err = QString::fromUtf8(process.readAllStandardError());
        return outcome;
    }

    // Starts a window that stays open until the test ends.
    void OpenWindow(const QStringList& arguments)
    {
        auto* window = new QProcess;
        m_windows << window;
        window->setProcessEnvironment(Environment(true));
        window->setWorkingDirectory(m_home.path());
        window->start(QStringLiteral(INKFERRY_BINARY), arguments);
        ASSERT_TRUE(window->waitForStarted(30000));
    }

    QString Picture(const QString& name) const
    {
        QImage picture(5, 3, QImage::Format_RGB32);
        picture.fill(qRgb(10, 200, 30));
        QString path = m_home.filePath(name);
        EXPECT_TRUE(picture.save(path));
        return path;
    }

    // Waits (without a time limit that could fail a slow machine short of a minute) for the page.
    bool PageAppears(const QString& name) const
    {
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            if (QFile::exists(Work() + u'/' + name)) {
                return true;
            }
            QThread::msleep(20);
        }
        return false;
    }

    // Waits until the window listens for later starts (it has claimed the one-window lock).
    bool WindowListens() const
    {
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            if (QFile::exists(Runtime() + QStringLiteral("/inkferry.socket"))) {
                return true;
            }
            QThread::msleep(20);
        }
        return false;
    }

    QTemporaryDir m_home;
    QList<QProcess*> m_windows;
    std::unique_ptr<QProcess> m_bus;
    QString m_busAddress;
    QList<uint> m_startedByBus;
};

TEST_F(StartTest, HelpAndVersionPrintAndEndWithoutADisplay)
{
    const Outcome help = RunToEnd({QStringLiteral("--help")}, false);
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: inkferry ")));
    const Outcome version = RunToEnd({QStringLiteral("--version")}, false);
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_EQ(version.out, QStringLiteral("inkferry " INKFERRY_VERSION "\n"));
    EXPECT_TRUE(version.err.isEmpty());
    // Nothing was started: no work folder is made.
    EXPECT_FALSE(QFile::exists(Work()));
}

// Before, Qt's abort ended the process with a core dump and a paragraph about platform plugins.
TEST_F(StartTest, WithoutADisplayTheWindowSaysSoAndFails)
{
    const Outcome outcome = RunToEnd({}, false);
    EXPECT_EQ(outcome.exitCode, 1) << outcome.err.toStdString();
    EXPECT_TRUE(
        outcome.err.contains(QStringLiteral("inkferry: the window cannot be opened: no display answers")))
        << outcome.err.toStdString();
}

TEST_F(StartTest, AnUnknownOptionIsOneLineAndAPointerToTheHelp)
{
    const Outcome outcome = RunToEnd({QStringLiteral("--frobnicate")}, false);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_TRUE(outcome.out.isEmpty());
    EXPECT_EQ(outcome.err,
              QStringLiteral("inkferry: unknown option '--frobnicate'\nTry 'inkferry --help'.\n"));
}

TEST_F(StartTest, FilesNamedAtTheStartAreTakenInAsADrop)
{
    Picture(QStringLiteral("b.png"));
    Picture(QStringLiteral("a.png"));
    // Relative names, taken from the folder the program starts in, and taken in name order.
    OpenWindow({QStringLiteral("b.png"), QStringLiteral("a.png")});
    ASSERT_TRUE(PageAppears(QStringLiteral("00002.bmp")));
}

TEST_F(StartTest, ASecondStartHandsItsFilesToTheOpenWindowAndEnds)
{
    OpenWindow({Picture(QStringLiteral("first.png"))});
    ASSERT_TRUE(PageAppears(QStringLiteral("00001.bmp")));

    const Outcome second = RunToEnd({Picture(QStringLiteral("second.png"))}, true);
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    ASSERT_TRUE(PageAppears(QStringLiteral("00002.bmp")));
    // The first window is still the one that runs.
    EXPECT_EQ(m_windows.first()->state(), QProcess::Running);
}

// Before, a start in another session without a runtime folder of its own met this window through
// the socket; the session bus keeps each session's window to itself.
TEST_F(StartTest, OnASessionBusASecondStartHandsItsFilesToTheWindowThatOwnsTheName)
{
    if (!StartSessionBus()) {
        GTEST_SKIP() << "dbus-daemon is not installed, so there is no session bus to meet on";
    }
    OpenWindow({Picture(QStringLiteral("first.png"))});
    ASSERT_TRUE(PageAppears(QStringLiteral("00001.bmp")));
    ASSERT_TRUE(NameOwned());
    // The bus serves instead of the socket.
    EXPECT_FALSE(QFile::exists(Runtime() + QStringLiteral("/inkferry.socket")));

    const Outcome second = RunToEnd({Picture(QStringLiteral("second.png"))}, true);
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    ASSERT_TRUE(PageAppears(QStringLiteral("00002.bmp")));
    const Outcome fromATerminal = RunToEnd({Picture(QStringLiteral("third.png"))}, false);
    EXPECT_EQ(fromATerminal.exitCode, 0) << fromATerminal.err.toStdString();
    ASSERT_TRUE(PageAppears(QStringLiteral("00003.bmp")));
    EXPECT_EQ(m_windows.first()->state(), QProcess::Running);

    // Closing the window gives the name up.
    QProcess* window = m_windows.takeFirst();
    ::kill(static_cast<pid_t>(window->processId()), SIGTERM);
    EXPECT_TRUE(window->waitForFinished(60000));
    delete window;
    EXPECT_FALSE(Bus().interface()->isServiceRegistered(QStringLiteral(INKFERRY_APP_ID)).value());
}

// What a launcher does with a DBusActivatable entry: it calls Open on the name, and the bus
// starts the window from its service file when none runs.
TEST_F(StartTest, TheBusStartsTheWindowForAnOpenAndItTakesTheFilesIn)
{
    if (!StartSessionBus()) {
        GTEST_SKIP() << "dbus-daemon is not installed, so there is no session bus to start from";
    }
    QFile service(m_home.filePath(QStringLiteral("services/" INKFERRY_APP_ID ".service")));
    ASSERT_TRUE(service.open(QIODevice::WriteOnly));
    service.write("[D-BUS Service]\nName=" INKFERRY_APP_ID "\nExec=" INKFERRY_BINARY "\n");
    service.close();

    QDBusMessage open = QDBusMessage::createMethodCall(
        QStringLiteral(INKFERRY_APP_ID), QStringLiteral("/io/github/inkferry/Inkferry"),
        QStringLiteral("org.freedesktop.Application"), QStringLiteral("Open"));
    open << QStringList{QUrl::fromLocalFile(Picture(QStringLiteral("opened.png"))).toString(),
                        QStringLiteral("https://example.org/not-a-file.png")}
         << QVariantMap{};
    const QDBusMessage reply = Bus().call(open, QDBus::Block, 60000);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    const QDBusReply<uint> pid = Bus().interface()->servicePid(QStringLiteral(INKFERRY_APP_ID));
    if (pid.isValid()) {
        m_startedByBus << pid.value();
    }
    ASSERT_TRUE(pid.isValid());
    EXPECT_TRUE(PageAppears(QStringLiteral("00001.bmp")));
    EXPECT_FALSE(QFile::exists(Work() + QStringLiteral("/00002.bmp")));

    // Activate only raises it; the window answers and stays the one.
    QDBusMessage activate = QDBusMessage::createMethodCall(
        QStringLiteral(INKFERRY_APP_ID), QStringLiteral("/io/github/inkferry/Inkferry"),
        QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
    activate << QVariantMap{};
    EXPECT_EQ(Bus().call(activate, QDBus::Block, 60000).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(Bus().interface()->servicePid(QStringLiteral(INKFERRY_APP_ID)).value(), pid.value());
}

// Before, SIGTERM ended the window on the spot: the settings were not written, and the lock and
// the socket stayed behind.
TEST_F(StartTest, SigtermClosesTheWindowAsItsCloseButtonDoes)
{
    const QString settings = m_home.filePath(QStringLiteral("config/Vellumo/init.data"));
    for (const int signalNumber : {SIGTERM, SIGHUP}) {
        QFile::remove(settings);
        OpenWindow({});
        ASSERT_TRUE(WindowListens());
        QProcess* window = m_windows.takeLast();
        ::kill(static_cast<pid_t>(window->processId()), signalNumber);
        EXPECT_TRUE(window->waitForFinished(60000)) << signalNumber;
        EXPECT_EQ(window->exitStatus(), QProcess::NormalExit) << signalNumber;
        EXPECT_EQ(window->exitCode(), 0) << window->readAllStandardError().toStdString();
        delete window;
        EXPECT_EQ(QFileInfo(settings).size(), 128) << signalNumber;
        EXPECT_FALSE(QFile::exists(Runtime() + QStringLiteral("/inkferry.socket"))) << signalNumber;
        EXPECT_FALSE(QFile::exists(Runtime() + QStringLiteral("/inkferry.lock"))) << signalNumber;
    }
}

// Before, a start without a display failed before it looked for the open window.
TEST_F(StartTest, AStartWithoutADisplayStillHandsItsFilesToTheOpenWindow)
{
    OpenWindow({});
    ASSERT_TRUE(WindowListens());
    const Outcome handing = RunToEnd({Picture(QStringLiteral("from-a-terminal.png"))}, false);
    EXPECT_EQ(handing.exitCode, 0) << handing.err.toStdString();
    EXPECT_TRUE(handing.err.isEmpty()) << handing.err.toStdString();
    EXPECT_TRUE(PageAppears(QStringLiteral("00001.bmp")));
}

// Before, a killed intake's unfinished page stayed in the work folder past the next start.
TEST_F(StartTest, AStartRemovesWhatAKilledRunLeftButNotWhatALiveOneHolds)
{
    ASSERT_TRUE(QDir().mkpath(Work()));
    const QString killedPage = Work() + QStringLiteral("/.page.bmp.0123abcd.part");
    const QString killedPaste = Work() + QStringLiteral("/~txt.0123456789abcdef.txt");
    const QString livePage = Work() + QStringLiteral("/.page.bmp.89abcdef.part");
    const QString notes = Work() + QStringLiteral("/notes.txt");
    for (const QString& path : {killedPage, killedPaste, livePage, notes}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        // Older than a file that is being made.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
    }
    // Another run of ours (inkferry-pages add) is writing this page now.
    const int held = ::open(QFile::encodeName(livePage).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    OpenWindow({});
    ASSERT_TRUE(WindowListens());
    const QDeadlineTimer deadline(60000);
    while ((QFile::exists(killedPage) || QFile::exists(killedPaste)) && !deadline.hasExpired()) {
        QThread::msleep(20);
    }
    EXPECT_FALSE(QFile::exists(killedPage));
    EXPECT_FALSE(QFile::exists(killedPaste));
    EXPECT_TRUE(QFile::exists(livePage));
    EXPECT_TRUE(QFile::exists(notes));
    ::close(held);
}

} // namespace
