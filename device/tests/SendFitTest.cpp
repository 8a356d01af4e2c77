// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/SendFit.h"
#include "device/PageCopier.h"
#include "device/SendablePages.h"
#include "testsupport/TestVolume.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kPageSize = 20000; // five 4 KiB blocks of a tmpfs

// A work folder of pages and a small device volume of its own.
class SendFitTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_work.isValid());
        if (!m_volume.IsMounted())
            GTEST_SKIP() << "cannot mount a tmpfs here: " << m_volume.Error().toStdString();
        ASSERT_TRUE(MakeDeviceFolders(m_volume.Root()));
        m_import = m_volume.Root() + QStringLiteral("IMPORT");
    }

    QStringList AddPages(int count)
    {
        QStringList names;
        for (int i = 1; i <= count; ++i) {
            names << QStringLiteral("%1.bmp").arg(i, 5, 10, QLatin1Char('0'));
            EXPECT_TRUE(WriteFile(m_work.filePath(names.last()), PageBytes(i, kPageSize)));
        }
        return names;
    }

    QTemporaryDir m_work;
    TmpfsVolume m_volume{qint64(1) << 20};
    QString m_import;
};

TEST_F(SendFitTest, PagesThatFitAreSaidToFit)
{
    const QStringList pages = AddPages(10);
    const SendFit fit = MeasureSendFit(m_work.path(), pages, m_import);
    EXPECT_TRUE(fit.measured);
    EXPECT_TRUE(fit.Fits());
    EXPECT_EQ(fit.fitting, 10);
    EXPECT_EQ(fit.needed, 10 * 20480);
    EXPECT_EQ(fit.available, AvailableBytes(m_import));
}

// The count that is said to fit is what a send then really puts there.
TEST_F(SendFitTest, TooManyPagesAreSaidNotToFitWithHowManyWould)
{
    const QStringList pages = AddPages(80);
    const SendFit fit = MeasureSendFit(m_work.path(), pages, m_import);
    ASSERT_TRUE(fit.measured);
    EXPECT_FALSE(fit.Fits());
    EXPECT_GT(fit.fitting, 0);
    EXPECT_LT(fit.fitting, 80);
    EXPECT_GT(fit.needed, fit.available);

    const SendReport report = SendPages(m_work.path(), m_import, {});
    EXPECT_GE(report.copied.size(), fit.fitting) << "more was said to fit than the device took";
    EXPECT_LE(report.copied.size(), fit.fitting + 1);
}

TEST_F(SendFitTest, PagesAlreadyThereNeedOnlyRoomToBeReplaced)
{
    const QStringList pages = AddPages(40);
    ASSERT_TRUE(SendPages(m_work.path(), m_import, {}).Complete());
    const SendFit again = MeasureSendFit(m_work.path(), pages, m_import);
    EXPECT_TRUE(again.Fits());
    EXPECT_EQ(again.needed, 20480); // the one temporary beside the page it replaces
}

TEST(SendFit, AFolderThatIsNotThereIsNotMeasured)
{
    const SendFit fit = MeasureSendFit(QStringLiteral("/nonexistent-work"), {QStringLiteral("00001.bmp")},
                                       QStringLiteral("/nonexistent-device/IMPORT"));
    EXPECT_FALSE(fit.measured);
    EXPECT_TRUE(fit.Fits()); // unknown: the send itself will say what failed
}

} // namespace
