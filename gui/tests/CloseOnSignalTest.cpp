// SPDX-License-Identifier: GPL-3.0-or-later
// The window closes as its 閉じる does when the process is told to end (SIGTERM, a logout) or the
// session ends: whatever is open over it is dismissed, a running intake is cancelled with its
// pages kept, and the changed settings are written.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "gui/CSettingDlg.h"
#include "gui/CVellumoApp.h"
#include "gui/CVellumoDlg.h"
#include "settings/SettingsFile.h"
#include "testsupport/RunUntil.h"
#include "testsupport/ScratchHome.h"
#include "testsupport/TestMain.h"

namespace {

// Both are set in CreateTestApplication, before the tests run, and neither owns what it points to.
// All the cases share the one application and its home.
QTemporaryDir* g_home = nullptr;
CVellumoApp* g_application = nullptr;

// Pages that take their time, until the intake is cancelled.
class EndlessSource : public PageSource {
public:
    SourceOutcome Produce(PageSink& sink) override
    {
        // Left alone this would run for at least 100000 x 20 ms, over half an hour, so an intake
        // that ends soon was cancelled. Stopping is asked before each page, and a page that the
        // sink refuses ends the run as well.
        for (int page = 0; page < 100000 && !sink.Stopping(); ++page) {
            QThread::msleep(20);
            Raster picture;
            if (!picture.Create(60, 70, 24))
                return {IntakeRefusal::Damaged, QStringLiteral("no raster")};
            picture.Image().fill(Qt::white);
            if (!sink.TakePicture(picture))
                return {IntakeRefusal::Stopped, QStringLiteral("stopped")};
        }
        return {};
    }
};

// One way for the running application to be told to end. The same tests run over each of them.
struct Ending {
    const char* name;
    std::function<void()> end; // tells the running application to end
};

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.name;
}

class WindowEnding : public ::testing::TestWithParam<Ending> {
protected:
    // The application outlives each case, so the pages and the saved settings of the one before
    // are cleared. A leftover 00003.bmp or margin would otherwise satisfy the checks. The folder
    // is made again, since the application's construction is long past.
    void SetUp() override
    {
        QDir(g_application->Folder().Path()).removeRecursively();
        g_application->Folder().EnsureExists();
        QFile::remove(DefaultSettingsFolder() + QStringLiteral("/init.data"));
    }

    // Changes a setting through the settings dialog, as a user would.
    static void ChangeLeftMargin(CVellumoDlg& window, int margin)
    {
        // Sets the value in the dialog object and reports it as accepted, without showing the
        // dialog.
        window.SetSettingsRunner([margin](CSettingDlg& dialog) {
            dialog.LeftMargin = static_cast<std::uint32_t>(margin);
            return int(QDialog::Accepted);
        });
        window.OnSettings();
    }

    // Reads the settings from the disk, so it tells what was written and not what a window held.
    static PageSettings Saved()
    {
        PageSettings settings = DefaultPageSettings();
        LoadPageSettings(settings, DefaultSettingsFolder());
        return settings;
    }
};

TEST_P(WindowEnding, WhileAQuestionIsOpenDismissesItAndClosesWithTheSettingsWritten)
{
    QMessageBox::StandardButton answered = QMessageBox::NoButton;
    // Queued before InitInstance, which does not return until the window closes; the timer fires
    // inside its event loop, when the window is up.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<CVellumoDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        ChangeLeftMargin(*window, 37);
        // Has to be started before the question, which blocks here. 50 ms later the ending arrives
        // while the box is open.
        QTimer::singleShot(50, GetParam().end);
        // A question whose every answer but one would do something.
        answered =
            QMessageBox::question(window, QStringLiteral("Inkferry"), QStringLiteral("?"),
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    });
    g_application->InitInstance({});
    // Yes is the default button, so Cancel shows that the box was dismissed and not answered by
    // its default.
    EXPECT_EQ(answered, QMessageBox::Cancel);
    EXPECT_EQ(Saved().LeftMargin, 37);
}

TEST_P(WindowEnding, DuringAnIntakeCancelsItKeepsItsPagesAndCloses)
{
    const QString dropped = g_home->filePath(QStringLiteral("album.endless"));
    // An empty file is enough, as the source below is chosen by the extension alone.
    QFile(dropped).open(QIODevice::WriteOnly);
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<CVellumoDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        // A notice in a real box would wait for a user and hold up the closing.
        window->SetNotifier([](const QString&, const QString&, const QString&) {});
        window->SetIntakeSources({[](const QString& path) -> std::unique_ptr<PageSource> {
            return path.endsWith(QStringLiteral(".endless")) ? std::make_unique<EndlessSource>() : nullptr;
        }});
        ChangeLeftMargin(*window, 41);
        // Queued first because OnDropFiles is busy until the intake ends, and the timer runs
        // within it. Waiting for the third page makes sure there are pages to keep when the ending
        // comes.
        QTimer::singleShot(0, [window] {
            EXPECT_TRUE(RunUntil([&] { return QFile::exists(window->Folder().FilePath("00003.bmp")); }));
            GetParam().end();
        });
        window->OnDropFiles({dropped});
    });
    g_application->InitInstance({});
    EXPECT_TRUE(QFile::exists(g_application->Folder().FilePath(QStringLiteral("00003.bmp"))));
    EXPECT_EQ(Saved().LeftMargin, 41);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, WindowEnding,
    ::testing::Values(Ending{"Sigterm", [] { ::raise(SIGTERM); }}, Ending{"Sighup", [] { ::raise(SIGHUP); }},
                      // What the platform sends when the session ends.
                      Ending{"QuitFromThePlatform",
                             [] {
                                 // sendEvent delivers at once, so the event can live on the stack.
                                 QEvent quit(QEvent::Quit);
                                 QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
                             }},
                      Ending{"CloseWindow", [] { g_application->CloseWindow(); }}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

} // namespace

std::unique_ptr<QCoreApplication> CreateTestApplication(int& /*argc*/, char** argv)
{
    // The home has to be in place before the application is constructed, because construction
    // fixes the work folder and makes it there.
    g_home = &UseScratchHome();
    auto application = std::make_unique<CVellumoApp>(argv[0]);
    g_application = application.get();
    return application;
}
