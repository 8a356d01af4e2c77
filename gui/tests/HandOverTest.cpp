// SPDX-License-Identifier: GPL-3.0-or-later
// Files handed over by a later start wait while the window asks something, and are taken in as a
// drop once it is idle again: a hand-over never lands inside another command.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "gui/CVellumoApp.h"
#include "gui/CVellumoDlg.h"
#include "gui/SingleInstance.h"
#include "testsupport/RunUntil.h"
#include "testsupport/ScratchHome.h"
#include "testsupport/TestMain.h"

namespace {

QTemporaryDir* g_home = nullptr;
CVellumoApp* g_application = nullptr;

TEST(HandOver, WaitsWhileTheWindowAsksAndIsTakenInAfterwards)
{
    const QString picture = g_home->filePath(QStringLiteral("a.png"));
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(qRgb(30, 60, 200));
    ASSERT_TRUE(image.save(picture));
    const QString page = g_application->Folder().FilePath(QStringLiteral("00001.bmp"));

    bool waitedDuringTheQuestion = false;
    bool takenInAfterwards = false;
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<CVellumoDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        QMessageBox question(QMessageBox::Question, QStringLiteral("Inkferry"), QStringLiteral("?"),
                             QMessageBox::Ok, window);
        QTimer::singleShot(0, &question, [&] {
            // Another start hands a picture over while the question is open.
            SingleInstance later(SingleInstance::RuntimeFolder());
            EXPECT_EQ(later.ClaimOrHandOver({picture}), SingleInstance::Claim::HandedOver);
            EXPECT_TRUE(RunUntil([] { return !g_application->PendingFiles().isEmpty(); }));
            waitedDuringTheQuestion =
                g_application->PendingFiles() == QStringList{picture} && !QFile::exists(page);
            question.accept();
        });
        question.exec();
        takenInAfterwards = RunUntil([&] { return QFile::exists(page); });
        window->reject();
    });
    g_application->InitInstance({});
    EXPECT_TRUE(waitedDuringTheQuestion);
    EXPECT_TRUE(takenInAfterwards);
    EXPECT_TRUE(g_application->PendingFiles().isEmpty());
}

} // namespace

std::unique_ptr<QCoreApplication> CreateTestApplication(int& /*argc*/, char** argv)
{
    g_home = &UseScratchHome();
    auto application = std::make_unique<CVellumoApp>(argv[0]);
    g_application = application.get();
    return application;
}
