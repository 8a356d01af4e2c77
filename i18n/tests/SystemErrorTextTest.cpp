// SPDX-License-Identifier: GPL-3.0-or-later
// System error texts: Japanese of our own for the errors a send meets, the C library's English
// through the English catalogue, the C library's text for anything else.
#include "i18n/SystemErrorText.h"

#include <QCoreApplication>
#include <QTranslator>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

const int kOwnTexts[] = {EROFS,  ENOSPC,       EDQUOT, EFBIG,  EACCES, EPERM, ENOENT, ENOTDIR, EISDIR,
                         EEXIST, ENAMETOOLONG, EIO,    ENODEV, ENXIO,  EBUSY, EMFILE, ENOMEM};

TEST(SystemErrorText, IsJapaneseForTheErrorsOfASend)
{
    EXPECT_EQ(SystemErrorText(EROFS), QStringLiteral("読み取り専用のファイルシステムです"));
    EXPECT_EQ(SystemErrorText(ENOSPC), QStringLiteral("デバイスに空き領域がありません"));
    for (int error : kOwnTexts) {
        EXPECT_NE(SystemErrorText(error), QString::fromLocal8Bit(std::strerror(error))) << error;
    }
}

TEST(SystemErrorText, IsTheCLibrarysEnglishThroughTheEnglishCatalogue)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral("inkferry_en"), QStringLiteral(":/i18n")));
    QCoreApplication::installTranslator(&english);
    // The tests run in the C locale, where strerror is the C library's English.
    for (int error : kOwnTexts) {
        EXPECT_EQ(SystemErrorText(error), QString::fromLocal8Bit(std::strerror(error))) << error;
    }
    QCoreApplication::removeTranslator(&english);
}

TEST(SystemErrorText, LeavesOtherErrorsToTheCLibrary)
{
    EXPECT_EQ(SystemErrorText(ECONNRESET), QString::fromLocal8Bit(std::strerror(ECONNRESET)));
}

} // namespace
