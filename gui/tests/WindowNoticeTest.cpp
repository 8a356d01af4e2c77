// SPDX-License-Identifier: GPL-3.0-or-later
// What the window tells the user: the files an intake refused and why, a send that went well,
// an open that found nothing to open with.
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTranslator>
#include <gtest/gtest.h>
#include <memory>

#include "gui/CVellumoDlg.h"
#include "gui/DeviceCommands.h"
#include "gui/IntakeNotice.h"
#include "testsupport/TestVolume.h"
#include "testsupport/WindowTestSupport.h"

namespace {

// Reports every open as failed, which is how a test makes the window find nothing to open with.
// The list is held by reference, so it must live for as long as Open can still be called.
class FailingOpener : public Opener {
public:
    explicit FailingOpener(QStringList& tried) : m_tried(tried) {}
    bool Open(const QString& path) override
    {
        m_tried << path;
        return false;
    }

private:
    QStringList& m_tried;
};

// One call of the notifier. The strings are copies, so a test can read them after the call has
// returned.
struct Notice {
    QString title;
    QString text;
    QString details;
};

// The order of the fields matters: the work folder is built from the path in folders, and the
// window, declared last, is destroyed first, while the folder and the lists its hooks write to
// still exist.
class WindowNoticeTest : public ::testing::Test {
protected:
    // Called by each test rather than from SetUp, so that a test can first write pages into the
    // work folder or install a translator. The hooks are set before the window is shown.
    void Start()
    {
        window = std::make_unique<CVellumoDlg>(folder, folders.settings);
        window->SetOpener(std::make_unique<RecordingOpener>(opened));
        window->SetNotifier([this](const QString& title, const QString& text, const QString& details) {
            notices.push_back({title, text, details});
        });
        window->show();
    }
    // Writes a file into a folder apart from the work folder and returns its path. The file is
    // closed when the function returns, so its bytes are on disk before the window reads them. A
    // failed write marks the test as failed but still returns the path.
    QString Dropped(const QString& name, const QByteArray& bytes)
    {
        QString path = folders.root.filePath("dropped/" + name);
        QDir().mkpath(folders.root.filePath("dropped"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }
    // Saves a real picture, its format chosen by the .png suffix, and returns the raw bytes, so
    // that tests can store them under another name or cut them short.
    QByteArray PictureBytes()
    {
        const QString path = folders.root.filePath("picture.png");
        EXPECT_TRUE(PlainPicture(Qt::black).save(path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    // Finds the list by its object name; the result is null if the window has no such child.
    QListWidget* List() const { return window->findChild<QListWidget*>("pageList"); }

    TestFolders folders;
    WorkFolder folder{folders.work};
    QStringList opened;
    std::vector<Notice> notices;
    std::unique_ptr<CVellumoDlg> window;
};

// Four files are dropped and one is good, so the notice must count three. Text under a picture's
// name, a picture without an extension and a picture cut off after 60 bytes each fail in a
// different way.
TEST_F(WindowNoticeTest, AnIntakeThatRefusedFilesNamesEachOnceWithItsReason)
{
    Start();
    const QByteArray picture = PictureBytes();
    const QStringList paths{Dropped("good.png", picture), Dropped("letter.png", "Dear reader,\n"),
                            Dropped("noextension", picture), Dropped("cut.png", picture.left(60))};
    window->OnDropFiles(paths);

    EXPECT_EQ(FileNames(folders.work), QStringList{"00001.bmp"});
    // Stops the test here when there is no notice, since notices[0] below would then be out of
    // range.
    ASSERT_EQ(notices.size(), 1u);
    const QString& text = notices[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("3 個のファイル"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("letter.png: 画像ではありません"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("noextension: 拡張子がありません"))) << text.toStdString();
    // Only the name and the colon are checked, which leaves the wording of the reason for a cut
    // picture open.
    EXPECT_TRUE(text.contains(QStringLiteral("cut.png: "))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("good.png")));
    EXPECT_TRUE(notices[0].details.contains(paths[1])) << notices[0].details.toStdString();
}

// Before, the details of the Japanese window gave each refusal's sentence in English.
TEST_F(WindowNoticeTest, TheDetailsOfARefusalAreInTheWindowsLanguage)
{
    QTranslator japanese;
    ASSERT_TRUE(japanese.load(QStringLiteral(":/i18n/inkferry_ja.qm")));
    // Installed before Start, so that texts the window translates while it is being built are in
    // Japanese too.
    QCoreApplication::installTranslator(&japanese);
    Start();
    const QByteArray picture = PictureBytes();
    // An empty folder and a path that was never written add two more kinds of refusal, so all five
    // paths are refused.
    QDir().mkpath(folders.root.filePath("dropped/empty"));
    const QStringList paths{Dropped("letter.png", "Dear reader,\n"), Dropped("noextension", picture),
                            Dropped("cut.png", picture.left(60)), folders.root.filePath("dropped/empty"),
                            folders.root.filePath("dropped/missing.png")};
    window->OnDropFiles(paths);
    // Removed before the next ASSERT can end the test early, so the translator does not reach the
    // tests that run after this one.
    QCoreApplication::removeTranslator(&japanese);

    ASSERT_EQ(notices.size(), 1u);
    QString details = notices[0].details;
    // Each full path must appear, and is then cut out because its Latin letters would match the
    // pattern below.
    for (const QString& path : paths) {
        EXPECT_TRUE(details.contains(path)) << path.toStdString();
        details.remove(path);
    }
    // What is left are the window's words and the reasons, without a word of English.
    static const QRegularExpression english(QStringLiteral("[A-Za-z]{2,}"));
    // Two Latin letters in a row count as English, so a lone letter passes, while a bare file name
    // left outside its full path would fail.
    EXPECT_FALSE(english.match(details).hasMatch()) << details.toStdString();
}

// Before, an archive's skipped entries were listed by add but not by the window, and an empty
// folder was "a folder" though folders are taken in.
TEST(IntakeNoticeText, NamesSkippedArchiveEntriesAndEmptyFolders)
{
    // The report is filled in by hand, so the wording is tested without a window or any files.
    IntakeReport report;
    IntakeEntry book;
    book.sourcePath = QStringLiteral("/in/book.cbz");
    book.route = IntakeRoute::Document;
    book.pagesWritten = {QStringLiteral("/w/00001.bmp")};
    book.skipped = {QStringLiteral("readme.txt"), QStringLiteral("cover.nfo")};
    IntakeEntry empty;
    empty.sourcePath = QStringLiteral("/in/scans");
    // The text is expected to give its own Japanese reason for this refusal, although the error
    // field holds an English sentence.
    empty.refusal = IntakeRefusal::Folder;
    empty.error = QStringLiteral("The folder /in/scans holds no files to take in.");
    report.entries = {book, empty};

    const QString text = IntakeNotice::Text(report);
    // Only the folder counts as refused: the book wrote a page, so its two skipped entries do not
    // raise the number.
    EXPECT_TRUE(text.contains(QStringLiteral("1 個のファイル"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("scans: 取り込めるファイルのないフォルダーです")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("book.cbz: readme.txt, cover.nfo"))) << text.toStdString();
    EXPECT_TRUE(IntakeNotice::Details(report).contains(QStringLiteral("readme.txt")));

    report.entries = {book}; // skipped entries alone still make a notice
    EXPECT_TRUE(IntakeNotice::Text(report).contains(QStringLiteral("book.cbz: readme.txt")));
}

// A guess is reported even though the text was taken in and gave a page; with the guess cleared,
// the same entry gives no notice at all.
TEST(IntakeNoticeText, NamesTheTextsReadInAGuessedEncoding)
{
    IntakeReport report;
    IntakeEntry text;
    text.sourcePath = QStringLiteral("/in/memo.txt");
    text.route = IntakeRoute::Text;
    text.pagesWritten = {QStringLiteral("/w/00001.bmp")};
    text.guessedEncoding = QStringLiteral("ISO-8859-2");
    report.entries = {text};
    const QString notice = IntakeNotice::Text(report);
    EXPECT_TRUE(notice.contains(QStringLiteral("文字コードを推測"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("memo.txt: ISO-8859-2"))) << notice.toStdString();
    text.guessedEncoding.clear();
    // The report holds a copy of the entry, so the cleared one has to be put in again.
    report.entries = {text};
    EXPECT_TRUE(IntakeNotice::Text(report).isEmpty());
}

TEST_F(WindowNoticeTest, AnIntakeThatRefusedNothingSaysNothing)
{
    Start();
    window->OnDropFiles({Dropped("good.png", PictureBytes())});
    // Shows that the picture really was taken in, so the silence checked next does not come from a
    // drop that did nothing.
    EXPECT_EQ(List()->count(), 1);
    EXPECT_TRUE(notices.empty());
}

// Two pages are sent, and the device already has a file named 00002.bmp. The answer No keeps that
// file, so the caption reports one page sent and one left in place.
TEST_F(WindowNoticeTest, AGoodSendSaysSoInTheCaption)
{
    ASSERT_TRUE(WritePage(folders.work + "/00001.bmp", PlainPicture(Qt::gray)));
    ASSERT_TRUE(WritePage(folders.work + "/00002.bmp", PlainPicture(Qt::gray)));
    Start();
    const QString root = folders.root.filePath("device") + '/';
    ASSERT_TRUE(MakeDeviceFolders(root));
    ASSERT_TRUE(WriteFile(root + "IMPORT/00002.bmp", "the device's own"));
    // Makes the prepared folder the only device the window can find.
    window->Device()->SetRootsProvider([root] { return QStringList{root}; });
    window->Device()->SetReplaceAsker([](const QString&) { return ReplaceAnswer::No; });
    int offers = 0; // the offer to eject that follows, left unanswered
    // The comma operator counts the question first and then returns false.
    window->SetAsker([&offers](const CVellumoDlg::Question&) { return ++offers, false; });

    window->findChild<QPushButton*>("sendButton")->click();

    EXPECT_EQ(offers, 1);
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("1 ページをWG-N10に送りました（1 ページは置き換えずに残しました）"));
    // A good send is told in the caption alone, so the notifier must stay unused.
    EXPECT_TRUE(notices.empty());
}

// The notices add up over three actions, one for each: opening the work folder, opening the
// selected pages and opening the export folder. Each check therefore expects one more than the
// last.
TEST_F(WindowNoticeTest, OpeningThatFindsNothingToOpenWithSaysSoOnce)
{
    ASSERT_TRUE(WritePage(folders.work + "/00001.bmp", PlainPicture(Qt::gray)));
    ASSERT_TRUE(WritePage(folders.work + "/00002.bmp", PlainPicture(Qt::gray)));
    Start();
    QStringList tried;
    // Takes the place of the recording opener that Start put in.
    window->SetOpener(std::make_unique<FailingOpener>(tried));

    window->OnOpenWorkFolder();
    ASSERT_EQ(notices.size(), 1u);
    // The notice shows the path with the platform's own separators, so the expected path is
    // converted in the same way.
    EXPECT_TRUE(notices[0].text.contains(QDir::toNativeSeparators(folders.work)))
        << notices[0].text.toStdString();

    List()->selectAll();
    window->OnPageListDblClk();
    EXPECT_EQ(notices.size(), 2u); // one for both pages

    const QString root = folders.root.filePath("device") + '/';
    ASSERT_TRUE(MakeDeviceFolders(root));
    window->Device()->SetRootsProvider([root] { return QStringList{root}; });
    window->OnOpenExport();
    // An ASSERT, because notices[2] is read next.
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_TRUE(notices[2].text.contains("EXPORT")) << notices[2].text.toStdString();
}

} // namespace
