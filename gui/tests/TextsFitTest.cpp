// SPDX-License-Identifier: GPL-3.0-or-later
// Every caption of the window and the settings dialog fits its control, in Japanese and in
// English: the templates fix each control's size, so a translation that is too long is cut off.
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>
#include <memory>

#include "gui/CSettingDlg.h"
#include "gui/CVellumoDlg.h"
#include "testsupport/WindowTestSupport.h"

namespace {

// Room a control needs besides its text: a push button's frame and margins, a check box's mark.
constexpr int kButtonRoom = 12;
constexpr int kCheckBoxRoom = 24;

QStringList CutCaptions(const QWidget& dialog)
{
    QStringList cut;
    const auto check = [&cut](const QWidget* widget, const QString& text, int room) {
        const QString shown = QString(text).remove(u'&');
        if (!shown.isEmpty() && widget->fontMetrics().horizontalAdvance(shown) + room > widget->width())
            cut << widget->objectName() + QStringLiteral(": ") + shown;
    };
    // A label's text starts at its left edge; only its ink has to fit (the last glyph's advance
    // may run past the edge without cutting anything).
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->text().isEmpty() &&
            label->fontMetrics().tightBoundingRect(label->text()).right() >= label->width())
            cut << label->objectName() + QStringLiteral(": ") + label->text();
    }
    for (const QCheckBox* box : dialog.findChildren<QCheckBox*>())
        check(box, box->text(), kCheckBoxRoom);
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        check(button, button->text(), kButtonRoom);
    return cut;
}

class TextsFitTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (QString::fromLatin1(GetParam()) == QLatin1String("English")) {
            m_translator = std::make_unique<QTranslator>();
            ASSERT_TRUE(m_translator->load(QStringLiteral("inkferry_en"), QStringLiteral(":/i18n")));
            QCoreApplication::installTranslator(m_translator.get());
        }
    }
    void TearDown() override
    {
        if (m_translator)
            QCoreApplication::removeTranslator(m_translator.get());
    }

    std::unique_ptr<QTranslator> m_translator;
};

TEST_P(TextsFitTest, TheWindowsCaptionsAreWhole)
{
    TestFolders folders;
    WorkFolder work(folders.work, 0);
    CVellumoDlg window(work, folders.settings);
    window.show();
    EXPECT_EQ(CutCaptions(window), QStringList());

    CSettingDlg settings(&window);
    settings.show();
    EXPECT_EQ(CutCaptions(settings), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Languages, TextsFitTest, ::testing::Values("Japanese", "English"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace
