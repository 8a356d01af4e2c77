// SPDX-License-Identifier: GPL-3.0-or-later
// The window's size: it can be made larger and smaller, the list taking the room, down to a
// minimum that fits a 1366 x 768 screen at 125 %; it opens within the screen, at the size the user
// gave it last, which is kept beside the settings record, not in it.
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <gtest/gtest.h>
#include <memory>

#include "gui/CVellumoDlg.h"
#include "gui/WindowState.h"
#include "testsupport/WindowTestSupport.h"

namespace {

// The template's size in pixels.
constexpr QSize kTemplate(638, 628);

// Opens the window against temporary settings and compares its geometry with kTemplate, the
// baseline from which the expected rectangles are worked out. Opening is left to Start() rather
// than SetUp, because a test may first have to write a saved size, or open a second window on the
// same settings folder. Such tests run in the order start, resize, reset, then look at the state
// file or start again.
class WindowSize : public ::testing::Test {
protected:
    // Reset window before calling this a second time: make_unique builds the new window before the
    // assignment destroys the old one, so the two would otherwise overlap on the same settings.
    void Start()
    {
        window = std::make_unique<CVellumoDlg>(folder, folders.settings);
        window->SetOpener(std::make_unique<RecordingOpener>(opened));
        window->show();
    }
    QWidget* Control(const char* name) const { return window->findChild<QWidget*>(name); }
    QString StateFile() const { return QDir(folders.settings).filePath(kWindowStateFileName); }

    TestFolders folders;
    WorkFolder folder{folders.work};
    QStringList opened;
    std::unique_ptr<CVellumoDlg> window;
};

TEST_F(WindowSize, TheMinimumFitsA1366By768ScreenAt125Percent)
{
    Start();
    const QSize minimum = window->minimumSize();
    EXPECT_LT(minimum.height(), kTemplate.height());
    // 1366 x 768 at 1.25 is 1092 x 614 logical pixels; a title bar and a panel take some 70 of them.
    EXPECT_LE(minimum.width(), 1092 - 16);
    // That leaves 544 pixels, less than the template's 628, so the window has to be able to shrink
    // below its template.
    EXPECT_LE(minimum.height(), 614 - 70);
    EXPECT_GT(window->maximumSize().height(), kTemplate.height());
}

// An invalid size stands for the window's minimum, which is known only once a window exists.
struct Stretch {
    const char* name;
    QSize size;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw
// bytes.
void PrintTo(const Stretch& stretch, std::ostream* out)
{
    *out << stretch.name;
}

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second
// ::testing::Test base beside WindowSize's.
class WindowStretch : public WindowSize, public ::testing::WithParamInterface<Stretch> {};

TEST_P(WindowStretch, TheListTakesTheRoomAndTheRowsKeepToTheirEdges)
{
    Start();
    const QSize size = GetParam().size.isValid() ? GetParam().size : window->minimumSize();
    window->resize(size);
    // resize() is held to the minimum and maximum sizes, and the offsets below are right only if
    // the size was taken as asked.
    ASSERT_EQ(window->size(), size);
    // For 1000 x 760, dx is 362 and dy 132, so the list must be 986 x 668. Both are 0 at the
    // template's size and negative below it.
    const int dx = size.width() - kTemplate.width();
    const int dy = size.height() - kTemplate.height();
    EXPECT_EQ(Control("pageList")->geometry(), QRect(8, 48, 624 + dx, 536 + dy));
    // Left-hand buttons stay, right-hand ones follow the right edge; the bottom row the bottom.
    EXPECT_EQ(Control("openImportButton")->geometry(), QRect(8, 8, 104, 32));
    EXPECT_EQ(Control("openWorkButton")->geometry(), QRect(320, 8, 104, 32));
    EXPECT_EQ(Control("settingsButton")->geometry(), QRect(542 + dx, 8, 86, 30));
    EXPECT_EQ(Control("deleteAllButton")->geometry(), QRect(8, 592 + dy, 86, 32));
    EXPECT_EQ(Control("pasteButton")->geometry(), QRect(184, 592 + dy, 86, 32));
    EXPECT_EQ(Control("sendButton")->geometry(), QRect(456 + dx, 592 + dy, 86, 32));
    EXPECT_EQ(Control("closeButton")->geometry(), QRect(544 + dx, 592 + dy, 82, 32));
    const QList<QWidget*> controls = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* control : controls) {
        // Child dialogs are windows with a geometry in screen coordinates, which cannot be
        // compared with the controls'.
        if (control->isWindow())
            continue;
        EXPECT_TRUE(window->rect().contains(control->geometry())) << control->objectName().toStdString();
        for (const QWidget* other : controls) {
            if (other != control && !other->isWindow()) {
                EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                    << control->objectName().toStdString() << " and " << other->objectName().toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowStretch,
                         ::testing::Values(Stretch{"Smallest", QSize()}, Stretch{"Template", kTemplate},
                                           Stretch{"Larger", QSize(1000, 760)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowSize, TheSizeChosenIsKeptBesideTheSettingsRecordAndOpensTheNextWindow)
{
    Start();
    window->resize(700, 500);
    window.reset();
    // The record keeps its length of 128 bytes when a size is saved.
    EXPECT_EQ(QFile(QDir(folders.settings).filePath("init.data")).size(), 128);
    ASSERT_TRUE(QFile::exists(StateFile()));

    Start();
    EXPECT_EQ(window->size(), QSize(700, 500));
    // 700 - 638 is 62 and 500 - 628 is -128: the reopened window is laid out for the saved size
    // too.
    EXPECT_EQ(Control("pageList")->geometry(), QRect(8, 48, 624 + 62, 536 - 128));
}

TEST_F(WindowSize, TheWindowOpensWithinTheScreenAndASizeFittedToItIsNotKept)
{
    // TestFolders names the settings folder without creating it.
    ASSERT_TRUE(QDir().mkpath(folders.settings));
    // The invalid size means nothing saved and has to come first, since the second pass leaves a
    // state file behind.
    for (const QSize saved : {QSize(), QSize(5000, 4000)}) {
        if (saved.isValid()) {
            ASSERT_TRUE(SaveWindowSize(folders.settings, saved));
        }
        Start();
        const QSize screen = window->screen()->availableGeometry().size();
        EXPECT_LE(window->width(), screen.width());
        EXPECT_LT(window->height(), screen.height()) << "room is left for a title bar";
        EXPECT_GE(window->height(), window->minimumHeight());
        window.reset();
        // value_or turns "nothing saved" into the invalid size of the first pass. In the second,
        // 5000 x 4000 must still be there, although the window was opened to fit the screen.
        EXPECT_EQ(LoadWindowSize(folders.settings).value_or(QSize()), saved);
    }
}

TEST_F(WindowSize, ADamagedStateFileOpensTheTemplatesSize)
{
    ASSERT_TRUE(QDir().mkpath(folders.settings));
    // A negative width, a value that is no size and bytes that are no settings text must each load
    // as no size.
    for (const char* content :
         {"[MainWindow]\nSize=@Size(-5 20)\n", "[MainWindow]\nSize=big\n", "\x01\x02garbage"}) {
        QFile file(StateFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        // Closing writes the buffered text out before LoadWindowSize reads the file.
        file.close();
        EXPECT_FALSE(LoadWindowSize(folders.settings)) << content;
    }
}

} // namespace
