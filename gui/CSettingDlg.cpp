// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/CSettingDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "gui/FontChooserDlg.h"
#include "gui/PagePreviewPane.h"
#include "text/PageFont.h"
#include "ui_CSettingDlg.h"

namespace {

// Windows LOGFONT constants, because the record keeps the stored layout's meaning.
constexpr std::uint8_t kAnsiCharset = 0;
constexpr std::uint8_t kShiftJisCharset = 128;
// Pitch takes the low bits and family the high ones, so the two are joined with a bitwise or:
// fixed and modern give 0x01 | 0x30 = 0x31.
constexpr std::uint8_t kFixedPitch = 1;
constexpr std::uint8_t kVariablePitch = 2;
constexpr std::uint8_t kFamilyDontCare = 0x00;
constexpr std::uint8_t kFamilyRoman = 0x10;
constexpr std::uint8_t kFamilySwiss = 0x20;
constexpr std::uint8_t kFamilyModern = 0x30;
constexpr std::uint8_t kFamilyScript = 0x40;
constexpr std::uint8_t kFamilyDecorative = 0x50;

// Goes by the style hint the QFont carries, not by its face: a font without a hint ends as
// kFamilyDontCare. FontRecordFromFont asks only for fonts that are not fixed pitch.
std::uint8_t FamilyOf(const QFont& font)
{
    switch (font.styleHint()) {
    case QFont::Serif:
        return kFamilyRoman;
    case QFont::SansSerif:
        return kFamilySwiss;
    case QFont::Monospace:
    case QFont::TypeWriter:
        return kFamilyModern;
    case QFont::Cursive:
        return kFamilyScript;
    case QFont::Decorative:
    case QFont::Fantasy:
        return kFamilyDecorative;
    default:
        return kFamilyDontCare;
    }
}

// The default warner. It blocks until the box is closed, which ExchangeNumber relies on when it
// moves the focus afterwards.
void WarnInBox(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, parent ? parent->windowTitle() : QString(), text);
}

} // namespace

FontRecord FontRecordFromFont(const QFont& font, const FontRecord& base)
{
    // Starting from the base keeps the fields that nothing below sets, such as width and
    // escapement.
    FontRecord record = base;
    SetFaceName(record, font.family());
    // Qt's weights already sit on the 100..900 scale that LOGFONT uses.
    record.lfWeight = std::clamp(static_cast<int>(font.weight()), 100, 900);
    record.lfItalic = font.italic() ? 1 : 0;
    // Asked of the family as a whole: one that supports Japanese gets the Japanese character set
    // even if it covers other scripts too.
    const bool japanese = QFontDatabase::writingSystems(font.family()).contains(QFontDatabase::Japanese);
    record.lfCharSet = japanese ? kShiftJisCharset : kAnsiCharset;
    // QFontInfo describes the font that is really used, the QFont flag what was asked for; either
    // one makes it fixed. A fixed font is then modern whatever its hint, while a proportional
    // serif one gives 0x02 | 0x10 = 0x12.
    const bool fixed = QFontInfo(font).fixedPitch() || font.fixedPitch();
    record.lfPitchAndFamily = static_cast<std::uint8_t>((fixed ? kFixedPitch : kVariablePitch) |
                                                        (fixed ? kFamilyModern : FamilyOf(font)));
    // The resolved size in pixels, even when the font was given in points. It replaces the base's
    // height; only a size that is not positive leaves that height standing.
    const int pixels = QFontInfo(font).pixelSize();
    if (pixels > 0) {
        record.lfHeight = pixels;
    }
    return record;
}

CSettingDlg::CSettingDlg(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CSettingDlg>()), m_fontChooser(FontChooserDlg::Choose),
      m_warner(WarnInBox)
{
    // Has to come first: every m_ui pointer used below is created here.
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The template's page is the first tab, as it always was. OK and Cancel stay on the dialog,
    // over the pages where the template puts them, so that they serve both tabs.
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("settingsTabs"));
    m_tabs->addTab(tr("基本"));
    m_tabs->addTab(tr("ページ処理"));
    // Taken before the page goes into the stack, which resizes its pages. The first tab's fixed
    // size, the width of the second tab's options and the places of OK and Cancel are all derived
    // from it.
    m_templateSize = m_ui->settingsPage->size();
    m_tabs->resize(m_templateSize.width(), m_tabs->sizeHint().height());
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("settingsPages"));
    // The pages go in the same order as the tabs, because ShowTab uses the tab's index for the
    // stack as it is and takes 1 to be the processing page.
    m_pages->addWidget(m_ui->settingsPage);
    // Also sets m_processing and m_preview, which the focus chain and the redraw connections below
    // need.
    m_pages->addWidget(BuildProcessingPage());
    // Connected only once the pages exist: adding the first tab already changes the bar's current
    // index, and ShowTab would then use a null m_pages.
    connect(m_tabs, &QTabBar::currentChanged, this, &CSettingDlg::ShowTab);
    for (QPushButton* button : {m_ui->cancelButton, m_ui->okButton}) {
        m_cornerButtons.emplace_back(button,
                                     QPoint(m_templateSize.width(), m_templateSize.height()) - button->pos());
        // The stack was created after the buttons and would otherwise lie over them.
        button->raise();
    }
    // No signal is due for the tab that is already current, so the first size is set by hand. The
    // same goes for the arrangement: a hidden widget gets its resize event only when it is shown.
    ShowTab(0);
    ArrangeOverPages();
    // Moving the page into the stack moved its fields in the focus chain: the template's order
    // again, then the tabs and the second page.
    QWidget* const chooseSample = m_preview->findChild<QWidget*>(QStringLiteral("previewChooseButton"));
    QWidget* const order[] = {
        m_ui->okButton,         m_ui->cancelButton,
        m_ui->leftMarginEdit,   m_ui->rightMarginEdit,
        m_ui->topMarginEdit,    m_ui->bottomMarginEdit,
        m_ui->lineSpacingEdit,  m_ui->charSizeEdit,
        m_ui->tabCountEdit,     m_ui->faceNameEdit,
        m_ui->browseFontButton, m_ui->largeItemsCheck,
        m_ui->ditherCheck,      m_tabs,
        m_processing.order,     m_processing.spreads,
        m_processing.crop,      m_processing.cropStrength,
        m_processing.strips,    m_processing.gamma,
        m_processing.autolevel, m_processing.contrast,
        m_processing.kernel,    m_processing.serpentine,
        m_processing.aozora,    m_processing.ruby,
        m_processing.vertical,  m_processing.kinsoku,
        chooseSample,
    };
    // Each call places the second widget right after the first, so the pairs have to be linked
    // from front to back.
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
    // Each field is named by the label beside it, for screen readers and for the label's own
    // keyboard focus.
    const std::pair<QLabel*, QLineEdit*> labelled[] = {
        {m_ui->leftMarginLabel, m_ui->leftMarginEdit},   {m_ui->rightMarginLabel, m_ui->rightMarginEdit},
        {m_ui->topMarginLabel, m_ui->topMarginEdit},     {m_ui->bottomMarginLabel, m_ui->bottomMarginEdit},
        {m_ui->lineSpacingLabel, m_ui->lineSpacingEdit}, {m_ui->charSizeLabel, m_ui->charSizeEdit},
        {m_ui->tabCountLabel, m_ui->tabCountEdit},       {m_ui->fontLabel, m_ui->faceNameEdit},
    };
    for (const auto& [label, edit] : labelled) {
        label->setBuddy(edit);
        edit->setAccessibleName(label->text());
    }
    connect(m_ui->okButton, &QPushButton::clicked, this, &CSettingDlg::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &CSettingDlg::reject);
    connect(m_ui->browseFontButton, &QPushButton::clicked, this, &CSettingDlg::OnBrowseFont);
    // What changes a picture's page redraws the preview; the text options do not.
    const auto redraw = [this] { RedrawPreview(); };
    // These signals also fire when code changes a value, so filling the controls in
    // UpdateData(false) redraws the preview as well, once for each connected control whose value
    // really changes.
    for (QComboBox* box :
         {m_processing.order, m_processing.spreads, m_processing.crop, m_processing.kernel}) {
        connect(box, &QComboBox::currentIndexChanged, this, redraw);
    }
    for (QSpinBox* box : {m_processing.cropStrength, m_processing.contrast}) {
        connect(box, &QSpinBox::valueChanged, this, redraw);
    }
    connect(m_processing.gamma, &QDoubleSpinBox::valueChanged, this, redraw);
    for (QCheckBox* check :
         {m_processing.strips, m_processing.autolevel, m_processing.serpentine, m_ui->ditherCheck}) {
        connect(check, &QCheckBox::toggled, this, redraw);
    }
}

// Defined here, where ui_CSettingDlg.h is included: the header only declares Ui::CSettingDlg, and
// unique_ptr needs the complete type to delete it.
CSettingDlg::~CSettingDlg() = default;

namespace {

// Room left under the second tab's controls for OK and Cancel, which sit over both pages.
constexpr int kButtonRowHeight = 48;
constexpr int kPageMargin = 8;
constexpr int kGripRoom = 8;

// Each entry carries its value as item data, so entries can be reordered or translated without
// changing what ChoiceOf returns. The box has no parent until a layout takes it in.
QComboBox* ChoiceBox(std::initializer_list<std::pair<QString, int>> choices)
{
    auto* box = new QComboBox;
    for (const auto& [text, value] : choices) {
        box->addItem(text, value);
    }
    return box;
}

int ChoiceOf(const QComboBox* box)
{
    return box->currentData().toInt();
}

// findData gives -1 for a value the box does not list; the first entry is then chosen, so that
// ChoiceOf has an entry to read.
void Choose(QComboBox* box, int value)
{
    box->setCurrentIndex(std::max(0, box->findData(value)));
}

// The kinsoku choice: unset (follow the writing direction), on or off.
constexpr int kKinsokuFollows = 0;
// An optional bool has three states, which a check box for on and off could not show;
// ShowProcessing and ShownProcessing translate between the two forms.
constexpr int kKinsokuOn = 1;
constexpr int kKinsokuOff = 2;

} // namespace

// Needs m_templateSize to be set. It creates the controls with their ranges and choices but gives
// them no stored values, which is left to ShowProcessing. The page is returned without a parent,
// and the stack takes it over.
QWidget* CSettingDlg::BuildProcessingPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("processingPage"));
    auto& c = m_processing;
    c.order = ChoiceBox(
        {{tr("左から右"), int(ReadingOrder::LeftToRight)}, {tr("右から左"), int(ReadingOrder::RightToLeft)}});
    c.spreads = ChoiceBox({{tr("回転する"), int(SpreadHandling::Turn)},
                           {tr("分割する"), int(SpreadHandling::Split)},
                           {tr("両方"), int(SpreadHandling::Both)}});
    c.crop = ChoiceBox({{tr("しない"), int(CropMode::Off)},
                        {tr("余白"), int(CropMode::Margins)},
                        {tr("余白と番号"), int(CropMode::Numbers)}});
    c.cropStrength = new QSpinBox;
    // The range is the only check this number gets: the box forces a value set from code into it,
    // just as it limits typing.
    c.cropStrength->setRange(kCropStrengthMin, kCropStrengthMax);
    c.strips = new QCheckBox(tr("縦長の画像を分ける"));
    c.gamma = new QDoubleSpinBox;
    c.gamma->setRange(kGammaMin, kGammaMax);
    c.gamma->setSingleStep(0.1);
    // ShownProcessing rounds to hundredths to tell whether the user changed the gamma, so the
    // number of decimals here and the factor 100 there have to change together.
    c.gamma->setDecimals(2);
    c.autolevel = new QCheckBox(tr("自動レベル補正"));
    c.contrast = new QSpinBox;
    c.contrast->setRange(kContrastMin, kContrastMax);
    c.kernel = ChoiceBox({{QStringLiteral("Floyd-Steinberg"), int(DiffusionKernel::FloydSteinberg)},
                          {QStringLiteral("Atkinson"), int(DiffusionKernel::Atkinson)},
                          {QStringLiteral("Sierra Lite"), int(DiffusionKernel::SierraLite)},
                          {QStringLiteral("Stucki"), int(DiffusionKernel::Stucki)},
                          {QStringLiteral("Bayer 8x8"), int(DiffusionKernel::Bayer)}});
    c.serpentine = new QCheckBox(tr("蛇行走査"));
    c.aozora = ChoiceBox({{tr("しない"), int(AozoraMode::Off)},
                          {tr("する"), int(AozoraMode::On)},
                          {tr("自動"), int(AozoraMode::Auto)}});
    c.ruby = ChoiceBox({{tr("残す"), int(RubyMode::Keep)}, {tr("除く"), int(RubyMode::Drop)}});
    c.vertical = new QCheckBox(tr("縦書き"));
    c.kinsoku = ChoiceBox(
        {{tr("縦書きのみ"), kKinsokuFollows}, {tr("する"), kKinsokuOn}, {tr("しない"), kKinsokuOff}});
    c.chapterBreaks = new QCheckBox(tr("章ごとに改ページ"));
    c.reflow = new QCheckBox(tr("PDFの文字を組み直す"));

    // Object names let findChild reach a control without depending on its translated label.
    const std::pair<const char*, QWidget*> named[] = {
        {"orderBox", c.order},
        {"spreadsBox", c.spreads},
        {"cropBox", c.crop},
        {"cropStrengthBox", c.cropStrength},
        {"stripsCheck", c.strips},
        {"gammaBox", c.gamma},
        {"autolevelCheck", c.autolevel},
        {"contrastBox", c.contrast},
        {"kernelBox", c.kernel},
        {"serpentineCheck", c.serpentine},
        {"aozoraBox", c.aozora},
        {"rubyBox", c.ruby},
        {"verticalCheck", c.vertical},
        {"kinsokuBox", c.kinsoku},
        {"chapterBreaksCheck", c.chapterBreaks},
        {"reflowCheck", c.reflow},
    };
    for (const auto& [name, widget] : named) {
        widget->setObjectName(QString::fromLatin1(name));
    }

    // Nothing here is deleted by hand: a layout gives the widgets added to it to the widget it is
    // installed on, so every control ends up below the page.
    auto* pictures = new QGroupBox(tr("画像"));
    auto* pictureForm = new QFormLayout(pictures);
    pictureForm->addRow(tr("読む順"), c.order);
    pictureForm->addRow(tr("見開き"), c.spreads);
    pictureForm->addRow(tr("切り抜き"), c.crop);
    pictureForm->addRow(tr("強さ"), c.cropStrength);
    pictureForm->addRow(c.strips);
    pictureForm->addRow(tr("ガンマ"), c.gamma);
    pictureForm->addRow(c.autolevel);
    pictureForm->addRow(tr("コントラスト"), c.contrast);
    pictureForm->addRow(tr("ディザ"), c.kernel);
    pictureForm->addRow(c.serpentine);
    auto* texts = new QGroupBox(tr("テキスト"));
    auto* textForm = new QFormLayout(texts);
    textForm->addRow(tr("青空文庫"), c.aozora);
    textForm->addRow(tr("ルビ"), c.ruby);
    textForm->addRow(c.vertical);
    textForm->addRow(tr("禁則"), c.kinsoku);
    textForm->addRow(c.chapterBreaks);
    textForm->addRow(c.reflow);
    // The text choices are short: their column gives the pictures' column the room.
    for (QComboBox* box : {c.aozora, c.ruby, c.kinsoku}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // Together with the policy above, the width follows this count of characters instead of
        // the longest entry; a longer text may be cut off in the closed box.
        box->setMinimumContentsLength(5);
    }
    // The options keep the template's width; the preview takes the rest.
    auto* options = new QWidget;
    // The page's layout adds the margin on both sides, so a template 400 wide leaves 400 - 2 * 8 =
    // 384 for the options.
    options->setFixedWidth(m_templateSize.width() - 2 * kPageMargin);
    auto* optionColumns = new QHBoxLayout(options);
    optionColumns->setContentsMargins(0, 0, 0, 0);
    optionColumns->addWidget(pictures, 1, Qt::AlignTop);
    optionColumns->addWidget(texts, 0, Qt::AlignTop);
    m_preview = new PagePreviewPane;
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kButtonRowHeight);
    columns->addWidget(options, 0, Qt::AlignTop);
    // Only the preview has a stretch factor, so all width gained by enlarging the dialog goes to
    // it.
    columns->addWidget(m_preview, 1);
    return page;
}

// The counterpart of ShownProcessing: an option that gets a control has to be added to both, or it
// is shown but not kept, or kept but not shown.
void CSettingDlg::ShowProcessing()
{
    const ProcessingOptions& o = Processing;
    auto& c = m_processing;
    Choose(c.order, int(o.order));
    Choose(c.spreads, int(o.spreads));
    Choose(c.crop, int(o.crop));
    // A stored number outside the box's range is shown as the nearest limit, and that limit is
    // what ShownProcessing reads back.
    c.cropStrength->setValue(o.cropStrength);
    c.strips->setChecked(o.strips);
    c.gamma->setValue(o.gamma);
    c.autolevel->setChecked(o.autolevel);
    c.contrast->setValue(o.contrast);
    Choose(c.kernel, int(o.kernel));
    c.serpentine->setChecked(o.serpentine);
    Choose(c.aozora, int(o.text.aozora));
    Choose(c.ruby, int(o.text.ruby));
    c.vertical->setChecked(o.text.vertical);
    // The optional is tested before it is read: unset shows as following the direction, and only a
    // set value is told apart as on or off.
    Choose(c.kinsoku, !o.text.kinsoku ? kKinsokuFollows : *o.text.kinsoku ? kKinsokuOn : kKinsokuOff);
    c.chapterBreaks->setChecked(o.text.chapterBreaks);
    c.reflow->setChecked(o.reflow);
}

// Starts from a copy of Processing, so an option without a control keeps its value. Nothing is
// stored here: the preview calls this while the user is still editing, and UpdateData(true)
// assigns the result once the fields have passed.
ProcessingOptions CSettingDlg::ShownProcessing() const
{
    ProcessingOptions o = Processing;
    const auto& c = m_processing;
    // The casts back to the enums hold because the item data was made from the same enumerators in
    // BuildProcessingPage.
    o.order = static_cast<ReadingOrder>(ChoiceOf(c.order));
    o.spreads = static_cast<SpreadHandling>(ChoiceOf(c.spreads));
    o.crop = static_cast<CropMode>(ChoiceOf(c.crop));
    o.cropStrength = c.cropStrength->value();
    o.strips = c.strips->isChecked();
    // A gamma finer than the box shows stays as the file gave it unless the box was changed.
    const double shown = std::round(o.gamma * 100.0) / 100.0;
    // With 1.234 stored the box shows 1.23, which equals the rounded value, so 1.234 is kept; once
    // the box is set to 1.30 that value is taken.
    if (c.gamma->value() != shown) {
        o.gamma = c.gamma->value();
    }
    o.autolevel = c.autolevel->isChecked();
    o.contrast = c.contrast->value();
    o.kernel = static_cast<DiffusionKernel>(ChoiceOf(c.kernel));
    o.serpentine = c.serpentine->isChecked();
    o.text.aozora = static_cast<AozoraMode>(ChoiceOf(c.aozora));
    o.text.ruby = static_cast<RubyMode>(ChoiceOf(c.ruby));
    o.text.vertical = c.vertical->isChecked();
    switch (ChoiceOf(c.kinsoku)) {
    case kKinsokuOn:
        o.text.kinsoku = true;
        break;
    case kKinsokuOff:
        o.text.kinsoku = false;
        break;
    default:
        // The copy may have brought a set value along, so following the direction has to clear it.
        o.text.kinsoku.reset();
    }
    o.text.chapterBreaks = c.chapterBreaks->isChecked();
    o.reflow = c.reflow->isChecked();
    return o;
}

// Reads the dither box itself, since the Dither member changes only when OK passes.
void CSettingDlg::RedrawPreview()
{
    m_preview->Redraw(m_ui->ditherCheck->isChecked() ? 1 : 0, ShownProcessing());
}

void CSettingDlg::SetPreviewSource(const QString& path)
{
    m_preview->SetSource(path);
}

// Asked of the pane, not remembered here, so it also tells of a file picked in the preview.
QString CSettingDlg::PreviewSource() const
{
    return m_preview->Source();
}

void CSettingDlg::ShowTab(int index)
{
    // Has to run before the page is switched, while the size still belongs to the second tab. The
    // constructor's call finds page 0 current and stores nothing, so m_processingSize stays
    // invalid until the second tab is first left.
    if (m_pages->currentIndex() == 1 && index != 1) {
        m_processingSize = size();
    }
    m_pages->setCurrentIndex(index);
    const QSize bar(0, m_tabs->height());
    if (index != 1) {
        // Sets the minimum and the maximum alike, which is why the way to the second tab below has
        // to lift both limits.
        setFixedSize(m_templateSize + bar);
        return;
    }
    // Wide and tall enough for a page at 1:1 beside the options, as far as the screen allows; the
    // user may widen it for a split's second page.
    const QSize least(m_templateSize.width() * 3 / 2, m_templateSize.height() + bar.height());
    // A remembered size already includes the tab bar; the page's own hint does not, so the bar is
    // added. For a 400 x 300 template and a bar of 30, least is 600 x 330.
    QSize wanted = (m_processingSize.isValid() ? m_processingSize : m_pages->widget(1)->sizeHint() + bar)
                       .expandedTo(least);
    const QScreen* const shown = screen();
    const QRect room = shown ? shown->availableGeometry() : QRect();
    // The frame as it is now, and room for more: a window manager may give a window that can be
    // resized a grip along its bottom.
    const QSize frame = (isVisible() ? frameGeometry().size() - size() : QSize(0, 0)) + QSize(0, kGripRoom);
    if (shown) {
        // Limited to the screen first and raised to the minimum last, so on a very small screen
        // the minimum wins and the dialog may reach past the edge.
        wanted = wanted.boundedTo(room.size() - frame).expandedTo(least);
    }
    setMinimumSize(least);
    // Has to precede the resize, which would otherwise be held to the first tab's fixed size.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(wanted);
    // Grown to the right and down: moved back within the screen.
    if (shown && isVisible()) {
        // Built from the wanted size, because the window system may apply the resize only later
        // and frameGeometry could still give the old one.
        const QRect grown(frameGeometry().topLeft(), wanted + frame);
        // QRect::right() is the last column inside, hence the + 1: in a room of columns 0 to 1919
        // a frame 900 wide at 1200 moves to 1920 - 900 = 1020. The inner max keeps the upper limit
        // from falling below the lower one, which std::clamp does not allow; a frame wider than
        // the room starts at its left edge.
        move(std::clamp(grown.left(), room.left(), std::max(room.left(), room.right() + 1 - grown.width())),
             std::clamp(grown.top(), room.top(), std::max(room.top(), room.bottom() + 1 - grown.height())));
    }
}

void CSettingDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ArrangeOverPages();
}

// No layout manages the dialog itself, so the tabs, the stack and the buttons are placed by hand
// at every change of size.
void CSettingDlg::ArrangeOverPages()
{
    const int bar = m_tabs->height();
    m_tabs->resize(width(), bar);
    m_pages->setGeometry(0, bar, width(), height() - bar);
    // OK and Cancel keep the template's place from the page's lower right corner: on the first
    // tab exactly where the template puts them.
    for (const auto& [button, fromCorner] : m_cornerButtons) {
        // A button at (300, 260) on a 400 x 300 template has the offset (100, 40). Under a bar of
        // 30 the first tab's dialog is 400 x 330, so it lands at (300, 290), which is 260 below
        // the bar; at 700 x 500 it lands at (600, 460).
        button->move(QPoint(width(), height()) - fromCorner);
    }
}

// Changes the members only; the controls follow with UpdateData(false), which DoModal calls.
// Processing is not part of PageSettings and has to be set separately.
void CSettingDlg::CopyFrom(const PageSettings& settings)
{
    // A negative stored number turns into a huge unsigned one: -1 is shown as 4294967295 and is
    // refused by the range check on OK until it is corrected.
    LeftMargin = static_cast<std::uint32_t>(settings.LeftMargin);
    RightMargin = static_cast<std::uint32_t>(settings.RightMargin);
    TopMargin = static_cast<std::uint32_t>(settings.TopMargin);
    BottomMargin = static_cast<std::uint32_t>(settings.BottomMargin);
    LineSpacing = static_cast<std::uint32_t>(settings.LineSpacing);
    CharSize = static_cast<std::uint32_t>(settings.Font.lfHeight);
    TabCount = static_cast<std::uint32_t>(settings.TabCount);
    FaceName = FaceNameOf(settings.Font);
    Font = settings.Font;
    LargeItems = settings.LargeItems;
    Dither = settings.Dither;
}

void CSettingDlg::CopyInto(PageSettings& settings) const
{
    // The whole record goes first, because its height may be the one picked in the font chooser;
    // lfHeight is then overwritten with the character size field. The other way round the typed
    // size would be lost.
    settings.Font = Font;
    settings.LeftMargin = static_cast<std::int32_t>(LeftMargin);
    settings.RightMargin = static_cast<std::int32_t>(RightMargin);
    settings.TopMargin = static_cast<std::int32_t>(TopMargin);
    settings.BottomMargin = static_cast<std::int32_t>(BottomMargin);
    settings.Font.lfHeight = static_cast<std::int32_t>(CharSize);
    settings.LineSpacing = static_cast<std::int32_t>(LineSpacing);
    settings.TabCount = static_cast<std::int32_t>(TabCount);
    settings.LargeItems = LargeItems;
    settings.Dither = Dither;
}

namespace {

// The field's number as typed: decimal digits of any script (a Japanese input method gives
// full-width ones), an optional minus sign before them, blanks around.
struct TypedNumber {
    // Must be checked first: when it is false, magnitude may hold the digits read before the bad
    // character.
    bool isNumber = false;
    bool negative = false;
    std::uint64_t magnitude = 0; // saturated: anything above an unsigned 32-bit value is out of range
};

// Full-width digits for 120 give 120, and "-5" gives negative with magnitude 5. A plus sign, a
// decimal point or a blank between digits makes the text no number.
TypedNumber ReadTypedNumber(const QString& typed)
{
    TypedNumber read;
    QStringView text = QStringView(typed).trimmed();
    // The plain hyphen, the full-width one and the mathematical minus sign. Only one is taken off,
    // so a second sign, or a blank after the first, fails the digit test below.
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'\uFF0D' || text.front() == u'\u2212')) {
        read.negative = true;
        text = text.mid(1);
    }
    // Reached by an empty or blank field and by a lone minus sign.
    if (text.isEmpty()) {
        return read;
    }
    for (const QChar c : text) {
        if (c.category() != QChar::Number_DecimalDigit) {
            return read;
        }
        // Held at 4294967296, one above the largest 32-bit value. Ten times that plus a digit
        // still fits in 64 bits, so however many digits are typed the number cannot wrap around
        // into the valid range.
        read.magnitude = std::min<std::uint64_t>(
            read.magnitude * 10 + static_cast<std::uint64_t>(c.digitValue()), std::uint64_t(UINT32_MAX) + 1);
    }
    read.isNumber = true;
    return read;
}

} // namespace

// Writes to value, not to field.value, and only after the checks, so that UpdateData can collect
// all numbers before it changes a member.
bool CSettingDlg::ExchangeNumber(const NumberField& field, std::uint32_t& value)
{
    const TypedNumber typed = ReadTypedNumber(field.edit->text());
    QString problem;
    // Text that is no number and a number out of range get different messages, the second naming
    // the limits. A typed "-0" counts as 0 and passes where the lower limit is 0.
    if (!typed.isNumber) {
        problem = tr("%1には整数を入力してください。").arg(field.name);
    } else if ((typed.negative && typed.magnitude > 0) || typed.magnitude < field.low ||
               typed.magnitude > field.high) {
        problem = tr("%1には %2 から %3 までの整数を入力してください。")
                      .arg(field.name)
                      .arg(field.low)
                      .arg(field.high);
    }
    if (!problem.isEmpty()) {
        // The message comes first: a modal box takes the focus while it is open. Selecting the
        // text afterwards lets the next key replace the bad entry.
        m_warner(this, problem);
        field.edit->setFocus(Qt::OtherFocusReason);
        field.edit->selectAll();
        return false;
    }
    value = static_cast<std::uint32_t>(typed.magnitude);
    return true;
}

bool CSettingDlg::UpdateData(bool saveAndValidate)
{
    // The names are those a message gives the field, which may differ from its short label.
    const NumberField numbers[] = {
        {m_ui->leftMarginEdit, LeftMargin, 0, 299, tr("左余白", "the field a message names")},
        {m_ui->rightMarginEdit, RightMargin, 0, 299, tr("右余白", "the field a message names")},
        {m_ui->topMarginEdit, TopMargin, 0, 349, tr("上余白", "the field a message names")},
        {m_ui->bottomMarginEdit, BottomMargin, 0, 349, tr("下余白", "the field a message names")},
        {m_ui->lineSpacingEdit, LineSpacing, 0, 699, tr("行間", "the field a message names")},
        {m_ui->charSizeEdit, CharSize, 1, 599, tr("文字サイズ", "the field a message names")},
        {m_ui->tabCountEdit, TabCount, 1, 599, tr("タブ数", "the field a message names")},
    };
    // Filling does not check anything: a member outside its limits is shown as it is and is met
    // only by the validation on OK.
    if (!saveAndValidate) {
        for (const NumberField& field : numbers) {
            field.edit->setText(QString::number(field.value));
        }
        m_ui->faceNameEdit->setText(FaceName);
        // Any value other than 0 shows as checked, and a confirmed dialog stores it back as 1.
        m_ui->largeItemsCheck->setChecked(LargeItems != 0);
        m_ui->ditherCheck->setChecked(Dither != 0);
        ShowProcessing();
        return true;
    }
    // Nothing is taken over until every field has passed, in exchange order.
    std::uint32_t read[std::size(numbers)] = {};
    for (std::size_t i = 0; i < std::size(numbers); ++i) {
        if (!ExchangeNumber(numbers[i], read[i])) {
            return false;
        }
    }
    // The table is const, but each value is a reference to a member, so this assigns the dialog's
    // own fields.
    for (std::size_t i = 0; i < std::size(numbers); ++i) {
        numbers[i].value = read[i];
    }
    FaceName = m_ui->faceNameEdit->text();
    LargeItems = m_ui->largeItemsCheck->isChecked() ? 1 : 0;
    Dither = m_ui->ditherCheck->isChecked() ? 1 : 0;
    Processing = ShownProcessing();
    return true;
}

// The members, Processing included, have to be set before this call, since the controls are filled
// from them here. On OK the caller reads the results from the same members.
int CSettingDlg::DoModal()
{
    UpdateData(false);
    return exec();
}

// The hook is called without a test for emptiness, so it has to hold something callable; an empty
// std::function throws when called.
void CSettingDlg::SetFontChooser(FontChooser chooser)
{
    m_fontChooser = std::move(chooser);
}

void CSettingDlg::SetWarner(Warner warner)
{
    m_warner = std::move(warner);
}

// Runs at each show. DoModal has filled the fields by then, so the selection covers the stored
// number.
void CSettingDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The keyboard starts in the first field, ready to overwrite it, rather than on OK.
    m_ui->leftMarginEdit->setFocus(Qt::ActiveWindowFocusReason);
    m_ui->leftMarginEdit->selectAll();
}

// When a field fails, the base class is not called: the dialog stays open and the members keep
// their former values.
void CSettingDlg::accept()
{
    if (UpdateData(true)) {
        QDialog::accept();
    }
}

void CSettingDlg::OnBrowseFont()
{
    // The chooser starts from the font the pages are drawn with, at the stored size.
    QFont initial = FontFromRecord(Font);
    // Qt takes only positive pixel sizes; otherwise the size that FontFromRecord gave is left.
    if (Font.lfHeight > 0) {
        initial.setPixelSize(Font.lfHeight);
    }
    if (const std::optional<QFont> chosen = m_fontChooser(initial, this)) {
        // Font changes at once, before OK; a cancelled dialog drops it only because the caller
        // then does not copy the members back. A size picked here lands in the record alone: the
        // character size field keeps its number, and CopyInto uses that one.
        Font = FontRecordFromFont(*chosen, Font);
    }
    // Rewritten either way, as the chooser leaves the record alone when cancelled.
    m_ui->faceNameEdit->setText(FaceNameOf(Font));
}
