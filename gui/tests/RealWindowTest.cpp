// SPDX-License-Identifier: GPL-3.0-or-later
// Checks that only a real window shows: which window is on top and takes the keyboard, and where
// a click lands. They run on a private Xvfb with input through the X server (xdotool), and skip
// when either is missing.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

#include <xcb/xcb.h>

#include "RealDisplay.h"
#include "gui/CSettingDlg.h"
#include "gui/CVellumoDlg.h"
#include "gui/DeviceCommands.h"
#include "gui/LaunchActivation.h"
#include "testsupport/PaintCounter.h"
#include "testsupport/RunUntil.h"
#include "testsupport/TestMain.h"
#include "testsupport/TestVolume.h"

namespace {

struct RealAnswer {
    const char* name;
    QMessageBox::StandardButton click; // NoButton: press key instead
    const char* key;
    int questions;
    bool replaced; // the two pages on the device hold the work folder's pages afterwards
};

void PrintTo(const RealAnswer& answer, std::ostream* out)
{
    *out << answer.name;
}

class RealReplaceQuestion : public testing::TestWithParam<RealAnswer> {
protected:
    void SetUp() override
    {
        if (!RealDisplay::Available())
            GTEST_SKIP() << RealDisplay::WhyNot().toStdString();
        m_root = m_drives.filePath(QStringLiteral("device")) + QLatin1Char('/');
        ASSERT_TRUE(MakeDeviceFolders(m_root));
        m_window.resize(640, 480);
        m_window.show();
    }

    // Answers each question with real input, once the progress dialog has had the time to show.
    void AnswerEachQuestion()
    {
        QTimer::singleShot(20, &m_window, [this] {
            QMessageBox* question = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box && box->isVisible() && box != m_answered.data())
                    question = box;
            }
            if (!question) {
                if (m_answered && m_answered->isVisible() && m_sinceAnswer.elapsed() > 3000) {
                    // The real input reached something else: close it so that the test ends.
                    m_answerLost = true;
                    m_answered->button(QMessageBox::Cancel)->click();
                }
                if (!m_done)
                    AnswerEachQuestion();
                return;
            }
            // The progress dialog has had its time to show, and the question its time to map and
            // take the keyboard (a loaded machine is slow at both).
            RunUntil([&] { return m_sinceSend.elapsed() > 900; }, 2000);
            RunUntil([&] { return QApplication::activeWindow() == question; }, 3000);
            ++m_questions;
            m_answered = question;
            m_sinceAnswer.start();
            const RealAnswer& answer = GetParam();
            if (answer.click != QMessageBox::NoButton) {
                QAbstractButton* button = question->button(answer.click);
                const QPoint centre = button->mapToGlobal(button->rect().center());
                m_inputSent += RealDisplay::ClickAt(centre.x(), centre.y());
            } else {
                m_inputSent += RealDisplay::PressKey(answer.key);
            }
            AnswerEachQuestion();
        });
    }

    QTemporaryDir m_drives;
    QTemporaryDir m_work;
    QString m_root;
    QWidget m_window;
    QElapsedTimer m_sinceSend;
    QElapsedTimer m_sinceAnswer;
    QPointer<QMessageBox> m_answered;
    bool m_done = false;
    bool m_answerLost = false;
    int m_questions = 0;
    int m_inputSent = 0;
};

TEST_P(RealReplaceQuestion, IsAnsweredByRealInputWhileTheSendRuns)
{
    const RealAnswer& answer = GetParam();
    DeviceCommands commands(&m_window);
    commands.SetRootsProvider([this] { return QStringList{m_root}; });
    std::vector<SendReport> reports;
    commands.SetFailureReporter([&](const SendReport& report) { reports.push_back(report); });
    const QString import = m_root + QStringLiteral("IMPORT");
    for (int i = 1; i <= 3; ++i) {
        const QString name = QStringLiteral("0000%1.bmp").arg(i);
        ASSERT_TRUE(WriteFile(m_work.filePath(name), PageBytes(i, 300)));
        if (i <= 2) {
            ASSERT_TRUE(WriteFile(import + QLatin1Char('/') + name, "older"));
        }
    }
    AnswerEachQuestion();
    m_sinceSend.start();

    commands.Send(m_work.path(), 3);
    m_done = true;

    EXPECT_FALSE(m_answerLost);
    EXPECT_EQ(m_questions, answer.questions);
    EXPECT_EQ(m_inputSent, m_questions);
    EXPECT_TRUE(reports.empty());
    for (int i = 1; i <= 3; ++i) {
        const QString name = QStringLiteral("0000%1.bmp").arg(i);
        const QByteArray expected =
            i <= 2 && !answer.replaced ? QByteArray("older") : ReadFile(m_work.filePath(name));
        EXPECT_EQ(ReadFile(import + QLatin1Char('/') + name), expected) << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RealReplaceQuestion,
    testing::Values(RealAnswer{"ClickYesToAll", QMessageBox::YesToAll, nullptr, 1, true},
                    RealAnswer{"ClickYes", QMessageBox::Yes, nullptr, 2, true},
                    RealAnswer{"EnterKeepsTheFile", QMessageBox::NoButton, "Return", 2, false}),
    [](const testing::TestParamInfo<RealAnswer>& info) { return std::string(info.param.name); });

// Pages that take their time: about a tenth of a second each, as large photos do.
class SlowSource : public PageSource {
public:
    explicit SlowSource(int pages) : m_pages(pages) {}
    SourceOutcome Produce(PageSink& sink) override
    {
        for (int page = 0; page < m_pages && !sink.Stopping(); ++page) {
            QThread::msleep(100);
            Raster picture;
            if (!picture.Create(60, 70, 24))
                return {IntakeRefusal::Damaged, QStringLiteral("no raster")};
            picture.Image().fill(page % 2 ? Qt::black : Qt::white);
            if (!sink.TakePicture(picture))
                return {IntakeRefusal::Stopped, QStringLiteral("stopped")};
        }
        return {};
    }

private:
    int m_pages;
};

TEST(RealWindowIntake, TheWindowPaintsDuringALongDropAndARealClickOnCancelKeepsThePagesMade)
{
    if (!RealDisplay::Available())
        GTEST_SKIP() << RealDisplay::WhyNot().toStdString();
    QTemporaryDir root;
    const QString work = root.filePath(QStringLiteral("Vellumo"));
    ASSERT_TRUE(QDir().mkpath(work));
    WorkFolder folder(work);
    CVellumoDlg window(folder, root.filePath(QStringLiteral("config")));
    window.SetNotifier([](const QString&, const QString&, const QString&) {});
    window.SetIntakeSources({[](const QString& path) -> std::unique_ptr<PageSource> {
        return path.endsWith(QStringLiteral(".slow")) ? std::make_unique<SlowSource>(60) : nullptr;
    }});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString dropped = root.filePath(QStringLiteral("album.slow"));
    ASSERT_TRUE(WriteFile(dropped, "x"));

    PaintCounter counter;
    window.installEventFilter(&counter);
    int paintsWhileRunning = 0;
    bool clicked = false;
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, &window, [&] {
        window.update(); // as an uncovered window is asked to paint
        if (window.Busy())
            paintsWhileRunning = counter.paints;
    });
    repaint.start(50);
    QTimer::singleShot(0, &window, [&] {
        QProgressDialog* progress = nullptr;
        RunUntil(
            [&] {
                progress = window.findChild<QProgressDialog*>();
                return progress && progress->isVisible() && QApplication::activeWindow() == progress;
            },
            5000);
        if (!progress)
            return;
        QElapsedTimer settle; // a few pages more, and the dialog mapped for sure
        settle.start();
        RunUntil([&] { return settle.elapsed() > 500; }, 1000);
        auto* cancel = progress->findChild<QPushButton*>();
        if (!cancel)
            return;
        const QPoint centre = cancel->mapToGlobal(cancel->rect().center());
        clicked = RealDisplay::ClickAt(centre.x(), centre.y());
    });

    window.OnDropFiles({dropped});
    repaint.stop();

    EXPECT_TRUE(clicked);
    EXPECT_GT(paintsWhileRunning, 0);
    const QStringList pages = QDir(work).entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name);
    EXPECT_GE(pages.size(), 1);
    EXPECT_LT(pages.size(), 60); // cancelled, not run to its end
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pages[i], QStringLiteral("%1.bmp").arg(i + 1, 5, 10, QLatin1Char('0')));
    EXPECT_EQ(window.findChild<QListWidget*>(QStringLiteral("pageList"))->count(), pages.size());
}

// Before, the keyboard started on OK: typed digits went nowhere and Enter closed the dialog.
TEST(RealSettingsDialog, OpensWithTheKeyboardInTheFirstField)
{
    if (!RealDisplay::Available())
        GTEST_SKIP() << RealDisplay::WhyNot().toStdString();
    CSettingDlg dialog;
    QStringList warnings;
    dialog.SetWarner([&](QWidget*, const QString& text) { warnings << text; });
    dialog.CopyFrom(DefaultPageSettings());
    bool typed = false;
    QTimer::singleShot(0, &dialog, [&] {
        RunUntil([&] { return QApplication::activeWindow() == &dialog; }, 5000);
        typed = RealDisplay::PressKey("7") && RealDisplay::PressKey("Return");
        RunUntil([&] { return !dialog.isVisible(); }, 3000);
        if (dialog.isVisible())
            dialog.reject();
    });
    const int result = dialog.DoModal();
    EXPECT_TRUE(typed);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dialog.LeftMargin, 7u);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('|').toStdString();
}

// Enter on 全削除, one Tab after the list, asks; Enter on the question keeps every file.
TEST(RealWindowDeleteAll, EnterOnDeleteAllAsksAndEnterOnTheQuestionKeepsEveryFile)
{
    if (!RealDisplay::Available())
        GTEST_SKIP() << RealDisplay::WhyNot().toStdString();
    QTemporaryDir root;
    const QString work = root.filePath(QStringLiteral("Vellumo"));
    ASSERT_TRUE(QDir().mkpath(work));
    for (const char* name : {"00001.bmp", "00002.bmp", "notes.txt"})
        ASSERT_TRUE(WriteFile(work + QLatin1Char('/') + QLatin1String(name), "x"));
    WorkFolder folder(work);
    CVellumoDlg window(folder, root.filePath(QStringLiteral("config")));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow(); // no window manager gives it the keyboard otherwise
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* list = window.findChild<QListWidget*>(QStringLiteral("pageList"));
    auto* deleteAll = window.findChild<QPushButton*>(QStringLiteral("deleteAllButton"));
    list->setFocus();
    RunUntil([&] { return list->hasFocus(); }, 3000);
    ASSERT_TRUE(RealDisplay::PressKey("Tab"));
    RunUntil([&] { return deleteAll->hasFocus(); }, 3000);
    ASSERT_TRUE(deleteAll->hasFocus());

    bool asked = false;
    bool answeredByKey = false;
    bool leftOpen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &window, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || asked || QApplication::activeWindow() != box)
            return;
        asked = true;
        answeredByKey = RealDisplay::PressKey("Return");
        // Closed for the test's sake if the key did not reach it.
        QTimer::singleShot(3000, box, [box, &leftOpen] {
            leftOpen = true;
            box->reject();
        });
    });
    watch.start(20);
    ASSERT_TRUE(RealDisplay::PressKey("Return"));
    RunUntil([&] { return asked && !QApplication::activeModalWidget(); }, 6000);
    watch.stop();

    EXPECT_TRUE(asked);
    EXPECT_TRUE(answeredByKey);
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(QDir(work).entryList(QDir::Files, QDir::Name),
              (QStringList{"00001.bmp", "00002.bmp", "notes.txt"}));
    EXPECT_EQ(list->count(), 2);
}

// The offer to eject after a good send comes over the window and takes the keyboard: Enter, a
// real key, keeps the device; a real click on 取り外す, which lands only on the window on top,
// ejects it.
TEST(RealWindowEjectOffer, StacksOverTheWindowAndTakesTheKeyboard)
{
    if (!RealDisplay::Available())
        GTEST_SKIP() << RealDisplay::WhyNot().toStdString();
    QTemporaryDir root;
    const QString work = root.filePath(QStringLiteral("Vellumo"));
    const QString device = root.filePath(QStringLiteral("device")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(work));
    ASSERT_TRUE(MakeDeviceFolders(device));
    ASSERT_TRUE(WriteFile(work + QStringLiteral("/00001.bmp"), PageBytes(1, 300)));
    WorkFolder folder(work);
    CVellumoDlg window(folder, root.filePath(QStringLiteral("config")));
    QStringList ejected;
    window.Device()->SetRootsProvider([&device] { return QStringList{device}; });
    window.Device()->SetReplaceAsker([](const QString&) { return ReplaceAnswer::Yes; });
    window.Device()->SetEjector([&ejected](const QString& at) {
        ejected << at;
        return EjectOutcome{EjectResult::Ejected, QString(), {}};
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow(); // no window manager gives it the keyboard otherwise
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct Offer {
        bool shown = false;      // a question box was the active window
        bool overWindow = false; // it lies over the window's middle, where the click goes
        bool inputSent = false;
        bool leftOpen = false;
    };
    // Answers the offer with real input: the key named, or else a click on its 取り外す.
    const auto answerWith = [&window](const char* key, Offer& offer) {
        auto* watch = new QTimer(&window);
        QObject::connect(watch, &QTimer::timeout, &window, [&window, key, &offer, watch] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || QApplication::activeWindow() != box)
                return;
            watch->stop();
            watch->deleteLater();
            offer.shown = true;
            const QRect area(box->mapToGlobal(QPoint(0, 0)), box->size());
            offer.overWindow = area.intersects(QRect(window.mapToGlobal(QPoint(0, 0)), window.size()));
            if (key) {
                offer.inputSent = RealDisplay::PressKey(key);
            } else {
                QAbstractButton* eject = nullptr;
                for (QAbstractButton* button : box->buttons()) {
                    if (button->text() == QStringLiteral("取り外す"))
                        eject = button;
                }
                if (eject)
                    offer.inputSent = RealDisplay::ClickAt(eject->mapToGlobal(eject->rect().center()).x(),
                                                           eject->mapToGlobal(eject->rect().center()).y());
            }
            // Closed for the test's sake if the input did not reach it.
            QTimer::singleShot(3000, box, [box, &offer] {
                offer.leftOpen = true;
                box->reject();
            });
        });
        watch->start(20);
    };

    Offer kept;
    answerWith("Return", kept);
    window.OnSend();
    EXPECT_TRUE(kept.shown);
    EXPECT_TRUE(kept.overWindow);
    EXPECT_TRUE(kept.inputSent);
    EXPECT_FALSE(kept.leftOpen);
    EXPECT_TRUE(ejected.isEmpty());
    EXPECT_EQ(ReadFile(device + QStringLiteral("IMPORT/00001.bmp")), PageBytes(1, 300));

    Offer taken;
    answerWith(nullptr, taken);
    window.OnSend();
    EXPECT_TRUE(taken.shown);
    EXPECT_TRUE(taken.inputSent);
    EXPECT_FALSE(taken.leftOpen);
    EXPECT_EQ(ejected, QStringList{device});
}

// A launch from an X11 desktop: the window comes to the front, and the launcher, which watches
// the root window for startup messages as a dock does, is told that its id is done with.
TEST(RealLaunchActivation, OnX11TheStartupIdIsDoneWithAndTheWindowComesToTheFront)
{
    if (!RealDisplay::Available())
        GTEST_SKIP() << RealDisplay::WhyNot().toStdString();
    QWidget launched;
    QWidget other;
    launched.resize(300, 200);
    other.resize(300, 200);
    launched.show();
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&launched));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

    using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;
    const Connection dock(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    ASSERT_EQ(xcb_connection_has_error(dock.get()), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(dock.get())).data->root;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(dock.get(), root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(dock.get());
    const auto atom = [&dock](const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(dock.get(),
                                  xcb_intern_atom(dock.get(), 0, uint16_t(std::strlen(name)), name), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    const xcb_atom_t begin = atom("_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom("_NET_STARTUP_INFO");

    const QString startupId = QStringLiteral("dock-42 \"inkferry\"_TIME1234");
    RaiseForLaunch(launched,
                   LaunchTokenFromPlatformData({{QStringLiteral("desktop-startup-id"), startupId}}));

    QByteArray message;
    QElapsedTimer waited;
    waited.start();
    while (!message.endsWith('\0') && waited.elapsed() < 3000) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(dock.get()),
                                                                         &std::free);
        if (!event) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            continue;
        }
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            continue;
        const auto* piece = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
        if (piece->type == begin)
            message.clear();
        else if (piece->type != more)
            continue;
        const char* data = reinterpret_cast<const char*>(piece->data.data8);
        message += QByteArray(data, qsizetype(qstrnlen(data, 20)));
        if (qstrnlen(data, 20) < 20)
            message += '\0';
    }
    EXPECT_EQ(message, StartupRemoveMessage(startupId) + '\0');
    RunUntil([&] { return QApplication::activeWindow() == &launched; }, 3000);
    EXPECT_EQ(QApplication::activeWindow(), &launched);
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
}

} // namespace

// The display is started before the application and stopped after it has gone.
std::unique_ptr<QCoreApplication> CreateTestApplication(int& argc, char** argv)
{
    static const RealDisplay display;
    return std::make_unique<QApplication>(argc, argv);
}
