// SPDX-License-Identifier: GPL-3.0-or-later
// System error texts: the C library's English of our own for the errors files and sends meet,
// Japanese through the Japanese catalogue, the C library's text for anything else.
#include "i18n/SystemErrorText.h"

#include <QCoreApplication>
#include <QTranslator>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

const int kOwnTexts[] = {EROFS,  ENOSPC,       EDQUOT, EFBIG,  EACCES, EPERM, ENOENT, ENOTDIR, EISDIR,
                         EEXIST, ENAMETOOLONG, EIO,    ENODEV, ENXIO,  EBUSY, EMFILE, ENOMEM,  ELOOP};

// Installs the catalogue for as long as it lives, on an application of its own.
class Catalogue {
public:
    explicit Catalogue(const char* name) : m_application(m_argc, m_argv)
    {
        m_loaded = m_translator.load(QString::fromLatin1(name), QStringLiteral(":/i18n")) &&
                   QCoreApplication::installTranslator(&m_translator);
    }
    ~Catalogue() { QCoreApplication::removeTranslator(&m_translator); }
    bool Loaded() const { return m_loaded; }

private:
    int m_argc = 1;
    char m_name[5] = "test";
    char* m_argv[2] = {m_name, nullptr};
    QCoreApplication m_application;
    QTranslator m_translator;
    bool m_loaded = false;
};

TEST(SystemErrorText, IsJapaneseThroughTheJapaneseCatalogue)
{
    const Catalogue japanese("inkferry_ja");
    ASSERT_TRUE(japanese.Loaded());
    EXPECT_EQ(SystemErrorText(EROFS), QStringLiteral("読み取り専用のファイルシステムです"));
    EXPECT_EQ(SystemErrorText(ENOSPC), QStringLiteral("デバイスに空き領域がありません"));
    for (int error : kOwnTexts) {
        EXPECT_NE(SystemErrorText(error), QString::fromLocal8Bit(std::strerror(error))) << error;
    }
}

// The tests run in the C locale, where strerror is the C library's English; the window in
// English has the English catalogue, which leaves these texts as they are.
TEST(SystemErrorText, IsTheCLibrarysEnglishWithoutTheJapaneseCatalogue)
{
    for (int error : kOwnTexts) {
        EXPECT_EQ(SystemErrorText(error), QString::fromLocal8Bit(std::strerror(error))) << error;
    }
    const Catalogue english("inkferry_en");
    ASSERT_TRUE(english.Loaded());
    for (int error : kOwnTexts) {
        EXPECT_EQ(SystemErrorText(error), QString::fromLocal8Bit(std::strerror(error))) << error;
    }
}

TEST(SystemErrorText, LeavesOtherErrorsToTheCLibrary)
{
    EXPECT_EQ(SystemErrorText(ECONNRESET), QString::fromLocal8Bit(std::strerror(ECONNRESET)));
}

} // namespace
