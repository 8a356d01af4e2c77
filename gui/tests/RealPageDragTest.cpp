// SPDX-License-Identifier: GPL-3.0-or-later
// The page list's drags with a real mouse on a real X display: only there does the list start its
// own drag (a press on a selection, then a move) and the drop go through the platform's
// drag-and-drop. Pages dragged out are offered to copy and only to copy; dragged within the list
// they are reordered. Skipped without Xvfb or xdotool.
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

#include "RealDisplay.h"
#include "gui/CVellumoDlg.h"
#include "testsupport/RunUntil.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestMain.h"
#include "testsupport/WindowTestSupport.h"

namespace {

// Another program's window that takes drops, and would rather move what it is given.
class GreedyTarget : public QWidget {
public:
    GreedyTarget() { setAcceptDrops(true); }
    Qt::DropActions offered;
    QList<QUrl> urls;
    bool dropped = false;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        offered = event->possibleActions();
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
    void dropEvent(QDropEvent* event) override
    {
        offered = event->possibleActions();
        urls = event->mimeData()->urls();
        dropped = true;
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
};

class RealPageDrag : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!RealDisplay::Available())
            GTEST_SKIP() << RealDisplay::WhyNot().toStdString();
        m_work = m_root.filePath(QStringLiteral("Vellumo"));
        ASSERT_TRUE(QDir().mkpath(m_work));
        const QColor greys[] = {Qt::black, Qt::gray, Qt::white};
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(WritePage(Path(i), PlainPicture(greys[i])));
            m_bytes << ReadFile(Path(i));
        }
        m_folder = std::make_unique<WorkFolder>(m_work);
        m_window = std::make_unique<CVellumoDlg>(*m_folder, m_root.filePath(QStringLiteral("config")));
        m_window->SetNotifier(
            [this](const QString&, const QString& text, const QString&) { m_notices << text; });
        m_window->move(0, 0);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        List()->setFocus();
        RunUntil([&] { return List()->hasFocus(); }, 3000);
    }
    QString Path(int i) const
    {
        return m_work + QStringLiteral("/%1.bmp").arg(i + 1, 5, 10, QLatin1Char('0'));
    }
    QListWidget* List() const { return m_window->findChild<QListWidget*>(QStringLiteral("pageList")); }
    QPoint Global(int row, double across) const
    {
        const QRect rect = List()->visualItemRect(List()->item(row));
        return List()->viewport()->mapToGlobal(
            QPoint(rect.left() + int(rect.width() * across), rect.center().y()));
    }
    // Which first page each file holds now: "120".
    std::string FileOrder() const
    {
        std::string order;
        for (int i = 0; i < m_bytes.size(); ++i)
            order += char('0' + m_bytes.indexOf(ReadFile(Path(i))));
        return order;
    }
    // A real press at from, a slow drag to to and a release, while the events go on here (the
    // drag runs a loop of its own).
    bool Drag(QPoint from, QPoint to)
    {
        const QPoint step = from + QPoint(12, 0);
        QStringList args{QStringLiteral("mousemove"), QString::number(from.x()),   QString::number(from.y()),
                         QStringLiteral("mousedown"), QStringLiteral("1"),         QStringLiteral("sleep"),
                         QStringLiteral("0.3"),       QStringLiteral("mousemove"), QString::number(step.x()),
                         QString::number(step.y()),   QStringLiteral("sleep"),     QStringLiteral("0.3")};
        for (int i = 1; i <= 4; ++i) {
            const QPoint at = step + (to - step) * i / 4;
            args << QStringLiteral("mousemove") << QString::number(at.x()) << QString::number(at.y())
                 << QStringLiteral("sleep") << QStringLiteral("0.2");
        }
        args << QStringLiteral("mouseup") << QStringLiteral("1");
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), args);
        if (!xdotool.waitForStarted(5000))
            return false;
        RunUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 15000);
        RunUntil([] { return false; }, 500); // the drop's own handling
        return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
    }

    QTemporaryDir m_root;
    QString m_work;
    std::unique_ptr<WorkFolder> m_folder;
    std::unique_ptr<CVellumoDlg> m_window;
    QStringList m_notices;
    QList<QByteArray> m_bytes;
};

TEST_F(RealPageDrag, PagesDraggedToAnotherProgramAreOfferedOnlyToCopy)
{
    GreedyTarget target;
    target.setGeometry(900, 200, 300, 300);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    List()->item(0)->setSelected(true);
    List()->item(2)->setSelected(true);

    ASSERT_TRUE(Drag(Global(0, 0.5), target.mapToGlobal(target.rect().center())));
    EXPECT_TRUE(target.dropped);
    EXPECT_EQ(target.offered, Qt::DropActions(Qt::CopyAction));
    EXPECT_EQ(target.urls, (QList<QUrl>{QUrl::fromLocalFile(Path(0)), QUrl::fromLocalFile(Path(2))}));
    // The target said it moved them: the work folder keeps every page, in order.
    EXPECT_EQ(QDir(m_work).entryList(QDir::Files, QDir::Name),
              (QStringList{"00001.bmp", "00002.bmp", "00003.bmp"}));
    EXPECT_EQ(FileOrder(), "012");
    EXPECT_EQ(List()->count(), 3);
}

TEST_F(RealPageDrag, APageDraggedWithinTheListTakesItsNewPlace)
{
    List()->item(0)->setSelected(true);
    ASSERT_TRUE(Drag(Global(0, 0.5), Global(2, 0.9)));
    EXPECT_EQ(FileOrder(), "120");
    EXPECT_EQ(QDir(m_work).entryList(QDir::Files, QDir::Name),
              (QStringList{"00001.bmp", "00002.bmp", "00003.bmp"}))
        << "nothing taken in again";
    ASSERT_EQ(List()->count(), 3);
    EXPECT_TRUE(List()->item(2)->isSelected());
    EXPECT_TRUE(m_notices.isEmpty()) << m_notices.join(' ').toStdString();
}

} // namespace

// The display is started before the application and stopped after it has gone.
std::unique_ptr<QCoreApplication> CreateTestApplication(int& argc, char** argv)
{
    static const RealDisplay display;
    return std::make_unique<QApplication>(argc, argv);
}
