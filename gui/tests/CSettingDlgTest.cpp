// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/CSettingDlg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <span>

#include "testsupport/DialogTemplate.h"
#include "testsupport/ProcessingOptionsCases.h"
#include "text/PageFont.h"

namespace {

// Checks CSettingDlg through its real widgets, found by object name: layout and tab order against
// this table, the field checks made on accept, the exchange between controls and members, the page
// processing tab and the font chooser. Fixture tests begin with a dialog that is filled with the
// default settings and shown, its warnings collected in a list. Some chooser tests put a function
// in the chooser's place; the others open the real modal one and let OnChooser act on it from a
// timer while the click that opened it is still running.
const TemplateControl kControls[] = {
    {"okButton", "OK", 144, 172, 50, 14},
    {"cancelButton", "キャンセル", 92, 172, 50, 14},
    {"leftMarginEdit", "", 52, 16, 40, 14},
    {"rightMarginEdit", "", 148, 16, 40, 14},
    {"topMarginEdit", "", 52, 36, 40, 14},
    {"bottomMarginEdit", "", 148, 36, 40, 14},
    {"lineSpacingEdit", "", 52, 56, 40, 14},
    {"charSizeEdit", "", 148, 56, 40, 14},
    {"tabCountEdit", "", 52, 76, 40, 14},
    {"faceNameEdit", "", 52, 96, 96, 14},
    {"browseFontButton", "参照...", 148, 96, 40, 16},
    {"largeItemsCheck", "アイテムを大きく表示", 12, 132, 81, 10},
    {"ditherCheck", "誤差拡散ディザで処理する", 12, 148, 101, 10},
    {"textGroup", "テキスト設定", 4, 4, 192, 112},
    {"leftMarginLabel", "左余白", 12, 19, 25, 8},
    {"rightMarginLabel", "右余白", 108, 19, 25, 8},
    {"topMarginLabel", "上余白", 12, 39, 25, 8},
    {"bottomMarginLabel", "下余白", 108, 39, 25, 8},
    {"lineSpacingLabel", "行間", 12, 59, 17, 8},
    {"charSizeLabel", "文字サイズ", 108, 59, 36, 8},
    {"tabCountLabel", "タブ数", 12, 79, 20, 8},
    {"fontLabel", "フォント", 12, 99, 23, 8},
    {"pageGroup", "ページ設定", 4, 120, 192, 44},
};
// Counts the rows from okButton to ditherCheck; the groups and labels follow. A new control that
// takes the Tab key belongs before that boundary, at its place in the tab order, and raises this
// number.
constexpr int kFocusableCount = 13; // the first rows, in tab order

// Gives each test a dialog of its own. The warner appends to warnings, so a test can read
// afterwards what accept complained about, in order.
class SettingDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog = std::make_unique<CSettingDlg>();
        dialog->SetWarner([this](QWidget*, const QString& text) { warnings << text; });
        dialog->CopyFrom(DefaultPageSettings());
        // CopyFrom fills the dialog's members; UpdateData(false) carries them on to the controls,
        // and UpdateData(true) goes the other way. A test that changes a member and wants it shown
        // has to call this again.
        dialog->UpdateData(false);
        dialog->show();
    }
    // The name has to be that of a QLineEdit in the dialog; findChild gives nullptr for any other,
    // and the callers use the result at once.
    QLineEdit* Edit(const char* name) { return dialog->findChild<QLineEdit*>(name); }

    std::unique_ptr<CSettingDlg> dialog;
    QStringList warnings;
};

TEST_F(SettingDlgTest, ControlsSitWhereTheTemplatePutsThem)
{
    EXPECT_EQ(dialog->windowTitle(), "設定");
    // The template is the first tab's page; OK and Cancel sit over it where the template puts them.
    const auto* page = dialog->findChild<QWidget*>("settingsPage");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "the dialog has a fixed size";
    // OK and Cancel are the first two rows of kControls. The page comparison leaves them out and
    // the loop below measures them, so both have to stay at the front of the table.
    constexpr std::size_t kButtons = 2;
    ExpectDialogTemplate(*page, QSize(200, 191), std::span(kControls).subspan(kButtons), 0,
                         TemplateSizing::Resizable);
    for (const TemplateControl& control : std::span(kControls).first(kButtons)) {
        SCOPED_TRACE(control.name);
        const auto* button = dialog->findChild<QPushButton*>(control.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(ControlText(button), QString::fromUtf8(control.text));
        // Both corners are mapped to the dialog's coordinates first; their difference is the
        // button's place relative to the page, whichever widget below the dialog is its parent.
        const QPoint onPage = button->mapTo(dialog.get(), QPoint()) - page->mapTo(dialog.get(), QPoint());
        EXPECT_EQ(QRect(onPage, button->size()),
                  QRect(control.x * kDialogUnit, control.y * kDialogUnit, control.width * kDialogUnit,
                        control.height * kDialogUnit));
    }
    EXPECT_TRUE(dialog->findChild<QLineEdit*>("faceNameEdit")->isReadOnly());
    EXPECT_TRUE(dialog->findChild<QPushButton*>("okButton")->isDefault());
}

TEST_F(SettingDlgTest, TabOrderFollowsTheTemplate)
{
    QWidget* widget = dialog->findChild<QWidget*>(kControls[0].name);
    for (int i = 1; i < kFocusableCount; ++i) {
        // The focus chain also holds widgets that Tab passes over, such as labels, so the walk
        // goes on until the policy has the TabFocus bit, which StrongFocus includes. Starting at
        // okButton, the first widget compared is cancelButton.
        do {
            widget = widget->nextInFocusChain();
        } while (!(widget->focusPolicy() & Qt::TabFocus));
        EXPECT_EQ(widget->objectName(), kControls[i].name);
    }
}

TEST_F(SettingDlgTest, OpensShowingTheCurrentValues)
{
    const char* edits[] = {"leftMarginEdit",  "rightMarginEdit", "topMarginEdit", "bottomMarginEdit",
                           "lineSpacingEdit", "charSizeEdit",    "tabCountEdit"};
    // Runs parallel to edits: the sixth entry, 16, belongs to charSizeEdit, and the other fields
    // show 4.
    const char* expected[] = {"4", "4", "4", "4", "4", "16", "4"};
    for (std::size_t i = 0; i < std::size(edits); ++i) {
        EXPECT_EQ(Edit(edits[i])->text(), expected[i]) << edits[i];
    }
    EXPECT_EQ(Edit("faceNameEdit")->text(), QString::fromUtf8("ＭＳ ゴシック"));
    EXPECT_FALSE(dialog->findChild<QCheckBox*>("largeItemsCheck")->isChecked());
    EXPECT_FALSE(dialog->findChild<QCheckBox*>("ditherCheck")->isChecked());
}

// One text put into one field, and the warning that accept should answer it with.
struct Entry {
    const char* field;
    const char* text;
    const char* message; // nullptr: accepted
};

// GoogleTest finds this overload by the argument's type and names a failing case by field and text
// instead of dumping the struct's bytes.
void PrintTo(const Entry& c, std::ostream* out)
{
    *out << c.field << " = '" << c.text << "'";
}

class SettingDlgValidation : public SettingDlgTest, public ::testing::WithParamInterface<Entry> {};

// An accepted text closes the dialog with Accepted and no warning. A refused one gives exactly one
// warning, leaves the dialog open and puts the focus in the field at fault.
TEST_P(SettingDlgValidation, ChecksTheFieldAgainstItsRange)
{
    const Entry entry = GetParam();
    Edit(entry.field)->setText(QString::fromUtf8(entry.text));
    dialog->accept();
    if (!entry.message) {
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('|').toStdString();
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        return;
    }
    EXPECT_EQ(warnings, QStringList{QString::fromUtf8(entry.message)});
    EXPECT_TRUE(dialog->isVisible());
    // The dialog's own focusWidget is asked because it answers even when the window is not active,
    // unlike QApplication::focusWidget.
    EXPECT_EQ(dialog->focusWidget(), Edit(entry.field));
}

// Values on either side of a limit pin it: 299 passes for the left margin and 300 does not. Two
// messages are told apart, one for text that is no integer (empty, 1a, 1.5) and one for an integer
// out of range. 99999999999 does not fit a 32-bit int, yet it has to get the range message, as has
// its negative.
INSTANTIATE_TEST_SUITE_P(
    Fields, SettingDlgValidation,
    ::testing::Values(
        Entry{"leftMarginEdit", "299", nullptr},
        Entry{"leftMarginEdit", "300", "左余白には 0 から 299 までの整数を入力してください。"},
        Entry{"rightMarginEdit", "300", "右余白には 0 から 299 までの整数を入力してください。"},
        Entry{"topMarginEdit", "350", "上余白には 0 から 349 までの整数を入力してください。"},
        Entry{"bottomMarginEdit", "349", nullptr},
        Entry{"bottomMarginEdit", "350", "下余白には 0 から 349 までの整数を入力してください。"},
        Entry{"lineSpacingEdit", "699", nullptr},
        Entry{"lineSpacingEdit", "700", "行間には 0 から 699 までの整数を入力してください。"},
        Entry{"charSizeEdit", "0", "文字サイズには 1 から 599 までの整数を入力してください。"},
        Entry{"charSizeEdit", "599", nullptr},
        Entry{"tabCountEdit", "0", "タブ数には 1 から 599 までの整数を入力してください。"},
        Entry{"tabCountEdit", "599", nullptr},
        Entry{"leftMarginEdit", "", "左余白には整数を入力してください。"},
        Entry{"leftMarginEdit", "1a", "左余白には整数を入力してください。"},
        Entry{"leftMarginEdit", "-", "左余白には整数を入力してください。"},
        Entry{"leftMarginEdit", "1.5", "左余白には整数を入力してください。"},
        // A negative number is a number, only out of range.
        Entry{"leftMarginEdit", "-1", "左余白には 0 から 299 までの整数を入力してください。"},
        Entry{"charSizeEdit", "－５", "文字サイズには 1 から 599 までの整数を入力してください。"},
        Entry{"leftMarginEdit", "-0", nullptr},
        // Full-width digits, as a Japanese input method types them, and blanks around.
        Entry{"leftMarginEdit", "２９９", nullptr}, Entry{"tabCountEdit", "　１２　", nullptr},
        Entry{"leftMarginEdit", "３００", "左余白には 0 から 299 までの整数を入力してください。"},
        Entry{"leftMarginEdit", "99999999999", "左余白には 0 から 299 までの整数を入力してください。"},
        Entry{"leftMarginEdit", "-99999999999", "左余白には 0 から 299 までの整数を入力してください。"}));

// The cases above only show that full-width digits are accepted. Here the members are read after
// accept, so the digits must also arrive with their values, 299 and 10.
TEST_F(SettingDlgTest, TakesFullWidthDigitsAsTheirNumbers)
{
    Edit("leftMarginEdit")->setText(QString::fromUtf8("２９９"));
    Edit("lineSpacingEdit")->setText(QString::fromUtf8("１０"));
    dialog->accept();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('|').toStdString();
    EXPECT_EQ(dialog->LeftMargin, 299u);
    EXPECT_EQ(dialog->LineSpacing, 10u);
}

// Before, the focus went to OK, the first control in tab order, so typing changed nothing.
TEST_F(SettingDlgTest, OpensWithTheFocusInTheFirstFieldReadyToOverwrite)
{
    // QApplication::focusWidget is null while none of the application's windows is active, so the
    // checks wait for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    EXPECT_EQ(QApplication::focusWidget(), Edit("leftMarginEdit"));
    EXPECT_EQ(Edit("leftMarginEdit")->selectedText(), "4");
    // The keys go to whichever widget has the focus. The selected 4 is replaced by the typing,
    // giving 12; without the selection the field would hold 412 or 124.
    QTest::keyClicks(QApplication::focusWidget(), "12");
    dialog->accept();
    EXPECT_EQ(dialog->LeftMargin, 12u);
}

// Stands outside the fixture, whose SetUp would build the dialog before the translator is
// installed. One field draws both messages: 350 is out of range, x is no integer.
TEST(SettingDlgLanguage, EnglishMessagesNameTheFieldToo)
{
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral("inkferry_en"), QStringLiteral(":/i18n")));
    QCoreApplication::installTranslator(&english);
    CSettingDlg dialog;
    QStringList warnings;
    dialog.SetWarner([&](QWidget*, const QString& text) { warnings << text; });
    dialog.CopyFrom(DefaultPageSettings());
    dialog.UpdateData(false);
    dialog.findChild<QLineEdit*>("bottomMarginEdit")->setText("350");
    dialog.accept();
    dialog.findChild<QLineEdit*>("bottomMarginEdit")->setText("x");
    dialog.accept();
    // A translator applies to the whole application, and the other tests expect the Japanese
    // texts.
    QCoreApplication::removeTranslator(&english);
    EXPECT_EQ(warnings, (QStringList{"Enter an integer from 0 to 349 for the bottom margin.",
                                     "Enter an integer for the bottom margin."}));
}

// The bad fields are filled in with the tab count first and the right margin second, yet the
// warning names the right margin: the order of checking counts, not that of editing. The left
// margin's 12 is valid in itself but LeftMargin stays 4, since no value is taken over unless all
// pass.
TEST_F(SettingDlgTest, ReportsOnlyTheFirstBadFieldAndTakesNothing)
{
    Edit("tabCountEdit")->setText("0");
    Edit("rightMarginEdit")->setText("300");
    Edit("leftMarginEdit")->setText("12");
    dialog->accept();
    EXPECT_EQ(warnings, QStringList{"右余白には 0 から 299 までの整数を入力してください。"});
    EXPECT_EQ(dialog->focusWidget(), Edit("rightMarginEdit"));
    EXPECT_EQ(dialog->LeftMargin, 4u);
}

TEST_F(SettingDlgTest, ChosenFontGivesFaceWeightAndSlantButNotItsSize)
{
    QFont chosen("IPAGothic");
    // A size unlike the stored 16, so that the lfHeight check below shows that the chooser's size
    // is dropped while weight and slant are taken.
    chosen.setPixelSize(40);
    chosen.setWeight(QFont::Bold);
    chosen.setItalic(true);
    QFont offered;
    dialog->SetFontChooser([&](const QFont& initial, QWidget*) {
        offered = initial;
        return std::optional<QFont>(chosen);
    });
    dialog->findChild<QPushButton*>("browseFontButton")->click();
    EXPECT_EQ(offered.family(), QString::fromUtf8("ＭＳ ゴシック"));
    EXPECT_EQ(Edit("faceNameEdit")->text(), "IPAGothic");

    dialog->accept();
    PageSettings settings = DefaultPageSettings();
    // A marker in a field that the dialog does not edit: CopyInto has to change the settings it is
    // given in place, not replace them whole.
    settings.Reserved = 77;
    dialog->CopyInto(settings);
    EXPECT_EQ(FaceNameOf(settings.Font), "IPAGothic");
    EXPECT_EQ(settings.Font.lfWeight, 700);
    EXPECT_EQ(settings.Font.lfItalic, 1);
    EXPECT_EQ(settings.Font.lfCharSet, 128);
    EXPECT_EQ(settings.Font.lfHeight, 16);
    EXPECT_EQ(settings.Reserved, 77);
}

// An empty optional stands for a cancelled chooser. Comparing the record's bytes catches a change
// in any field, also in those that no control shows.
TEST_F(SettingDlgTest, CancelledChooserKeepsTheFace)
{
    dialog->SetFontChooser([](const QFont&, QWidget*) { return std::optional<QFont>(); });
    const FontRecord before = dialog->Font;
    dialog->findChild<QPushButton*>("browseFontButton")->click();
    EXPECT_EQ(Edit("faceNameEdit")->text(), QString::fromUtf8("ＭＳ ゴシック"));
    EXPECT_EQ(std::memcmp(&before, &dialog->Font, sizeof before), 0);
}

TEST_F(SettingDlgTest, ChooserStartsFromThePagesFontAtTheStoredSize)
{
    FontRecord record = DefaultPageSettings().Font;
    record.lfWeight = 700;
    record.lfItalic = 1;
    record.lfHeight = 22;
    // Set on the member without UpdateData, so the weight, slant and size the chooser starts with
    // have to come from the record and not from the controls.
    dialog->Font = record;
    QFont offered;
    dialog->SetFontChooser([&](const QFont& initial, QWidget*) {
        offered = initial;
        // The test only needs the font that was offered; returning nothing ends the choice as a
        // cancel would.
        return std::optional<QFont>();
    });
    dialog->findChild<QPushButton*>("browseFontButton")->click();
    // The same mapping as the pages' font, so the chooser never offers a face the pages do not use.
    QFont expected = FontFromRecord(record);
    expected.setPixelSize(22);
    EXPECT_EQ(offered, expected);
    EXPECT_TRUE(offered.fixedPitch());
    EXPECT_EQ(offered.weight(), QFont::Bold);
    EXPECT_TRUE(offered.italic());
}

// The second tab shows the options it was given and gives back what its controls say. Opened and
// confirmed untouched, they come back exactly: the defaults stay the defaults (kinsoku unset),
// and a gamma finer than the box shows stays as it was.
class ProcessingTabExchange : public SettingDlgTest,
                              public ::testing::WithParamInterface<ProcessingOptionsCase> {};

// Reads the controls twice. The first read goes over the given options and must leave them equal,
// even a gamma with more decimals than the box shows. The second starts from default options, so
// an option that the read failed to take from its control would turn up with its default value.
TEST_P(ProcessingTabExchange, GivesBackWhatItShowsAndUntouchedExactlyWhatItWasGiven)
{
    const ProcessingOptions& given = GetParam().options;
    dialog->Processing = given;
    dialog->UpdateData(false);
    ASSERT_TRUE(dialog->UpdateData(true));
    EXPECT_EQ(dialog->Processing, given);

    // Read into a record of defaults, every option comes from its control; the gamma as shown.
    ProcessingOptions shown = given;
    // The box shows two decimals: a gamma of 1.234 becomes 123.4, rounds to 123 and is expected
    // back as 1.23.
    shown.gamma = std::round(given.gamma * 100.0) / 100.0;
    dialog->Processing = ProcessingOptions{};
    ASSERT_TRUE(dialog->UpdateData(true));
    EXPECT_EQ(dialog->Processing, shown);
}

INSTANTIATE_TEST_SUITE_P(Records, ProcessingTabExchange, ::testing::ValuesIn(ProcessingOptionsCases()),
                         [](const ::testing::TestParamInfo<ProcessingOptionsCase>& info) {
                             // Names each test after its case instead of its index. GoogleTest
                             // accepts only letters, digits and underscores here, and a name may
                             // occur once in the suite.
                             return std::string(info.param.name);
                         });

TEST_F(SettingDlgTest, TheProcessingTabShowsTheOptionsInItsControlsAndTakesTheirChanges)
{
    dialog->Processing = EveryOptionChanged();
    dialog->UpdateData(false);
    EXPECT_EQ(dialog->findChild<QComboBox*>("kernelBox")->currentText(), "Sierra Lite");
    EXPECT_DOUBLE_EQ(dialog->findChild<QDoubleSpinBox*>("gammaBox")->value(), 1.8);

    // The choices are made by index, so the checks also pin the order of the entries: 1 in
    // spreadsBox is Split, and 0 in kinsokuBox is the entry that leaves kinsoku unset.
    dialog->findChild<QComboBox*>("spreadsBox")->setCurrentIndex(1);
    dialog->findChild<QSpinBox*>("contrastBox")->setValue(25);
    dialog->findChild<QComboBox*>("kinsokuBox")->setCurrentIndex(0);
    ASSERT_TRUE(dialog->UpdateData(true));
    EXPECT_EQ(dialog->Processing.spreads, SpreadHandling::Split);
    EXPECT_EQ(dialog->Processing.contrast, 25);
    EXPECT_EQ(dialog->Processing.text.kinsoku, std::nullopt); // follows the writing direction again
}

TEST_F(SettingDlgTest, TheSecondTabIsPageProcessing)
{
    auto* tabs = dialog->findChild<QTabBar*>("settingsTabs");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), "ページ処理");
    tabs->setCurrentIndex(1);
    // isVisible also needs every parent to be shown, which SetUp's show provides. OK stays visible
    // while settingsPage is hidden, which a child of that page could not.
    EXPECT_TRUE(dialog->findChild<QWidget*>("processingPage")->isVisible());
    EXPECT_FALSE(dialog->findChild<QWidget*>("settingsPage")->isVisible());
    EXPECT_TRUE(dialog->findChild<QPushButton*>("okButton")->isVisible());
}

// Samples the scale at its ends and between: QFont's lightest named weight, Thin, gives 100 and
// its heaviest, Black, 900.
TEST(FontRecordFromFont, MapsWeightsOntoTheStoredScale)
{
    const std::pair<QFont::Weight, int> weights[] = {
        {QFont::Thin, 100}, {QFont::Normal, 400}, {QFont::DemiBold, 600}, {QFont::Black, 900}};
    for (const auto& [weight, expected] : weights) {
        QFont font("IPAGothic");
        font.setWeight(weight);
        EXPECT_EQ(FontRecordFromFont(font, DefaultPageSettings().Font).lfWeight, expected);
    }
}

} // namespace

namespace {

// Runs act on the font chooser once it is up (the real one, not a hook); closes it afterwards if
// act left it open, so that no test hangs.
void OnChooser(QWidget* settings, const std::function<void(QDialog*)>& act)
{
    // Has to be called before the click that opens the chooser, because that click returns only
    // when the chooser has closed; the timer fires in the chooser's own event loop. While no other
    // modal dialog is up, the function sets itself again for 10 ms later. With settings as the
    // timer's context, a pending call is dropped when the dialog is destroyed.
    QTimer::singleShot(10, settings, [settings, act] {
        auto* chooser = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!chooser || chooser == settings) {
            OnChooser(settings, act);
            return;
        }
        act(chooser);
        if (chooser->isVisible())
            chooser->reject();
    });
}

// The texts of every list in the chooser, and those of their current items.
struct ChooserLists {
    QStringList all;
    QStringList current;
};

ChooserLists ListsOf(QDialog* chooser)
{
    // Reads the rows directly under each view's root index, first column only. A view without a
    // model adds no rows, and each view adds at most one current item, so the chosen face and the
    // chosen style end up side by side in current.
    ChooserLists lists;
    for (QAbstractItemView* view : chooser->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        for (int row = 0; model && row < model->rowCount(view->rootIndex()); ++row)
            lists.all << model->index(row, 0, view->rootIndex()).data().toString();
        if (view->currentIndex().isValid())
            lists.current << view->currentIndex().data().toString();
    }
    return lists;
}

FontRecord RecordWithFace(const char* face, int weight, bool italic)
{
    FontRecord record = DefaultPageSettings().Font;
    SetFaceName(record, QString::fromUtf8(face));
    record.lfWeight = weight;
    record.lfItalic = italic ? 1 : 0;
    // ChooserOpening compares the record byte for byte after an untouched OK, so a DejaVu record
    // has to start with the character set that choosing such a face stores: 0, as AnotherFaceBold
    // expects.
    if (QString::fromUtf8(face).startsWith(QStringLiteral("DejaVu")))
        record.lfCharSet = 0;
    return record;
}

TEST_F(SettingDlgTest, TheChooserOffersTheFixedPitchFacesWithTheDualWidthJapaneseOne)
{
    ChooserLists lists;
    // Only reads the lists; OnChooser then rejects the chooser, which lets the click below return.
    OnChooser(dialog.get(), [&](QDialog* chooser) { lists = ListsOf(chooser); });
    dialog->findChild<QPushButton*>("browseFontButton")->click();
    EXPECT_TRUE(lists.all.contains(QStringLiteral("IPAGothic"))) << lists.all.join(',').toStdString();
    EXPECT_TRUE(lists.all.contains(QStringLiteral("DejaVu Sans Mono")));
    // The list's contains compares whole entries, so DejaVu Sans Mono does not count as DejaVu
    // Sans.
    EXPECT_FALSE(lists.all.contains(QStringLiteral("DejaVu Sans")));
    EXPECT_FALSE(lists.all.contains(QStringLiteral("DejaVu Serif")));
}

TEST_F(SettingDlgTest, TheChooserOffersNoEffects)
{
    // Stays -1 when the callback never runs, so a chooser that did not open is not mistaken for
    // one without check boxes.
    int checkBoxes = -1;
    OnChooser(dialog.get(), [&](QDialog* chooser) {
        checkBoxes = static_cast<int>(chooser->findChildren<QCheckBox*>().size());
    });
    dialog->findChild<QPushButton*>("browseFontButton")->click();
    EXPECT_EQ(checkBoxes, 0); // no strike-out, no underline
}

// A saved record, with the face and style that should be current when the chooser opens on it. The
// face can differ from the record's own name, as in the default case.
struct OpeningCase {
    const char* name;
    FontRecord record;
    const char* face;
    const char* style;
};

void PrintTo(const OpeningCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChooserOpening : public SettingDlgTest, public ::testing::WithParamInterface<OpeningCase> {};

// Covers a record whose face is shown under another name: the default one says ＭＳ ゴシック while the
// chooser stands on IPAGothic. After an untouched OK the record must still hold its own name, so
// writing back simply what is shown would fail here.
TEST_P(ChooserOpening, OpensOnTheSavedFaceAndStyleAndOkUntouchedChangesNothing)
{
    dialog->Font = GetParam().record;
    const FontRecord before = dialog->Font;
    ChooserLists lists;
    OnChooser(dialog.get(), [&](QDialog* chooser) {
        lists = ListsOf(chooser);
        chooser->accept();
    });
    dialog->findChild<QPushButton*>("browseFontButton")->click();
    EXPECT_TRUE(lists.current.contains(QString::fromUtf8(GetParam().face)))
        << lists.current.join(',').toStdString();
    EXPECT_TRUE(lists.current.contains(QString::fromUtf8(GetParam().style)))
        << lists.current.join(',').toStdString();
    EXPECT_EQ(std::memcmp(&before, &dialog->Font, sizeof before), 0);
    EXPECT_EQ(Edit("faceNameEdit")->text(), FaceNameOf(before));
}

// The expected style is the face's own name for it: upright at weight 400 is Regular in IPAGothic
// but Book in DejaVu Sans Mono.
INSTANTIATE_TEST_SUITE_P(
    Records, ChooserOpening,
    ::testing::Values(
        OpeningCase{"DefaultShowsTheFaceItResolvesTo", DefaultPageSettings().Font, "IPAGothic", "Regular"},
        OpeningCase{"BoldObliqueFace", RecordWithFace("DejaVu Sans Mono", 700, true), "DejaVu Sans Mono",
                    "Bold Oblique"},
        OpeningCase{"PlainFace", RecordWithFace("DejaVu Sans Mono", 400, false), "DejaVu Sans Mono", "Book"}),
    [](const ::testing::TestParamInfo<OpeningCase>& info) { return std::string(info.param.name); });

// Before, a face's styles came in fontconfig's order (Oblique, Book, Bold Oblique, Bold).
TEST_F(SettingDlgTest, TheChooserListsStylesLightestFirstUprightBeforeSlanted)
{
    if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans Mono")))
        GTEST_SKIP() << "DejaVu Sans Mono is not installed";
    dialog->Font = RecordWithFace("DejaVu Sans Mono", 400, false);
    QStringList shown;
    OnChooser(dialog.get(), [&](QDialog* chooser) {
        auto* styles = chooser->findChild<QListWidget*>("styleList");
        // A failed ASSERT leaves only this lambda. OnChooser then closes the chooser, and the
        // final comparison runs against an empty list.
        ASSERT_NE(styles, nullptr);
        for (int row = 0; row < styles->count(); ++row)
            shown << styles->item(row)->text();
        chooser->reject();
    });
    dialog->findChild<QPushButton*>("browseFontButton")->click();
    // Weight decides first and slant breaks the tie: Book and Oblique share the lighter weight,
    // with the upright one ahead, then Bold and Bold Oblique follow in the same way.
    EXPECT_EQ(shown, (QStringList{"Book", "Oblique", "Bold", "Bold Oblique"}));
}

// start is the record the chooser opens on, face and style are what the test picks in its lists,
// and the remaining fields are what the record should hold after OK.
struct ChoiceCase {
    const char* name;
    FontRecord start;
    const char* face;
    const char* style;
    int weight;
    int italic;
    int charSet;
};

void PrintTo(const ChoiceCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChooserChoice : public SettingDlgTest, public ::testing::WithParamInterface<ChoiceCase> {};

// Picks in the real chooser by list entry and confirms with its button, so the way from the lists
// through the dialog to the record and the face name field is covered whole.
TEST_P(ChooserChoice, TheChosenFaceAndStyleReachTheRecord)
{
    const ChoiceCase& choice = GetParam();
    dialog->Font = choice.start;
    OnChooser(dialog.get(), [&](QDialog* chooser) {
        auto* faces = chooser->findChild<QListWidget*>("faceList");
        auto* styles = chooser->findChild<QListWidget*>("styleList");
        ASSERT_NE(faces, nullptr);
        ASSERT_NE(styles, nullptr);
        const auto face = faces->findItems(QString::fromUtf8(choice.face), Qt::MatchExactly);
        ASSERT_FALSE(face.isEmpty());
        faces->setCurrentItem(face.first());
        // Looked up only after the face is current, since style names belong to a face: Regular
        // exists for IPAGothic, while DejaVu Sans Mono calls its plain style Book.
        const auto style = styles->findItems(QString::fromUtf8(choice.style), Qt::MatchExactly);
        ASSERT_FALSE(style.isEmpty());
        styles->setCurrentItem(style.first());
        // Searched from the chooser, because the settings dialog has an okButton of its own.
        chooser->findChild<QPushButton*>("okButton")->click();
    });
    dialog->findChild<QPushButton*>("browseFontButton")->click();
    EXPECT_EQ(FaceNameOf(dialog->Font), QString::fromUtf8(choice.face));
    EXPECT_EQ(Edit("faceNameEdit")->text(), QString::fromUtf8(choice.face));
    EXPECT_EQ(dialog->Font.lfWeight, choice.weight);
    EXPECT_EQ(dialog->Font.lfItalic, choice.italic);
    EXPECT_EQ(dialog->Font.lfCharSet, choice.charSet);
    EXPECT_EQ(dialog->Font.lfPitchAndFamily, 0x31); // fixed pitch, modern: dual width included
    EXPECT_EQ(dialog->Font.lfUnderline, 0);
    EXPECT_EQ(dialog->Font.lfStrikeOut, 0);
}

// The two cases cross between the faces in opposite directions. The way back starts from a bold,
// slanted record with character set 0 and has to end at 400, 0 and 128, so nothing of the old
// style or character set may linger.
INSTANTIATE_TEST_SUITE_P(
    Choices, ChooserChoice,
    ::testing::Values(ChoiceCase{"AnotherFaceBold", DefaultPageSettings().Font, "DejaVu Sans Mono", "Bold",
                                 700, 0, 0},
                      ChoiceCase{"BackToTheJapaneseFace", RecordWithFace("DejaVu Sans Mono", 700, true),
                                 "IPAGothic", "Regular", 400, 0, 128}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

} // namespace
