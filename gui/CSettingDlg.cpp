// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/CSettingDlg.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <cstring>
#include <utility>

#include "gui/FontChooserDlg.h"
#include "text/PageFont.h"
#include "ui_CSettingDlg.h"

namespace {

// Windows LOGFONT constants, because the record keeps the stored layout's meaning.
constexpr std::uint8_t kAnsiCharset = 0;
constexpr std::uint8_t kShiftJisCharset = 128;
constexpr std::uint8_t kFixedPitch = 1;
constexpr std::uint8_t kVariablePitch = 2;
constexpr std::uint8_t kFamilyDontCare = 0x00;
constexpr std::uint8_t kFamilyRoman = 0x10;
constexpr std::uint8_t kFamilySwiss = 0x20;
constexpr std::uint8_t kFamilyModern = 0x30;
constexpr std::uint8_t kFamilyScript = 0x40;
constexpr std::uint8_t kFamilyDecorative = 0x50;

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

void WarnInBox(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, parent ? parent->windowTitle() : QString(), text);
}

} // namespace

FontRecord FontRecordFromFont(const QFont& font, const FontRecord& base)
{
    FontRecord record = base;
    SetFaceName(record, font.family());
    // Qt's weights already sit on the 100..900 scale that LOGFONT uses.
    record.lfWeight = std::clamp(static_cast<int>(font.weight()), 100, 900);
    record.lfItalic = font.italic() ? 1 : 0;
    const bool japanese = QFontDatabase::writingSystems(font.family()).contains(QFontDatabase::Japanese);
    record.lfCharSet = japanese ? kShiftJisCharset : kAnsiCharset;
    const bool fixed = QFontInfo(font).fixedPitch() || font.fixedPitch();
    record.lfPitchAndFamily = static_cast<std::uint8_t>((fixed ? kFixedPitch : kVariablePitch) |
                                                        (fixed ? kFamilyModern : FamilyOf(font)));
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
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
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
}

CSettingDlg::~CSettingDlg() = default;

void CSettingDlg::CopyFrom(const PageSettings& settings)
{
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

bool CSettingDlg::ExchangeNumber(QLineEdit* edit, std::uint32_t& value, std::uint32_t low, std::uint32_t high)
{
    const QString text = edit->text().trimmed();
    const bool digitsOnly = !text.isEmpty() && std::all_of(text.begin(), text.end(),
                                                           [](QChar c) { return c >= u'0' && c <= u'9'; });
    QString problem;
    std::uint64_t number = 0;
    if (!digitsOnly) {
        problem = tr("整数を入力してください。");
    } else {
        // More than ten digits cannot be an unsigned 32-bit value, let alone one in range.
        number = text.size() > 10 ? UINT64_MAX : text.toULongLong();
        if (number < low || number > high) {
            problem = tr("%1 から %2 までの整数を入力してください。").arg(low).arg(high);
        }
    }
    if (!problem.isEmpty()) {
        m_warner(this, problem);
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        return false;
    }
    value = static_cast<std::uint32_t>(number);
    return true;
}

bool CSettingDlg::UpdateData(bool saveAndValidate)
{
    struct NumberField {
        QLineEdit* edit;
        std::uint32_t& value;
        std::uint32_t low;
        std::uint32_t high;
    };
    const NumberField numbers[] = {
        {m_ui->leftMarginEdit, LeftMargin, 0, 299},   {m_ui->rightMarginEdit, RightMargin, 0, 299},
        {m_ui->topMarginEdit, TopMargin, 0, 349},     {m_ui->bottomMarginEdit, BottomMargin, 0, 349},
        {m_ui->lineSpacingEdit, LineSpacing, 0, 699}, {m_ui->charSizeEdit, CharSize, 1, 599},
        {m_ui->tabCountEdit, TabCount, 1, 599},
    };
    if (!saveAndValidate) {
        for (const NumberField& field : numbers) {
            field.edit->setText(QString::number(field.value));
        }
        m_ui->faceNameEdit->setText(FaceName);
        m_ui->largeItemsCheck->setChecked(LargeItems != 0);
        m_ui->ditherCheck->setChecked(Dither != 0);
        return true;
    }
    // Nothing is taken over until every field has passed, in exchange order.
    std::uint32_t read[std::size(numbers)] = {};
    for (std::size_t i = 0; i < std::size(numbers); ++i) {
        if (!ExchangeNumber(numbers[i].edit, read[i], numbers[i].low, numbers[i].high)) {
            return false;
        }
    }
    for (std::size_t i = 0; i < std::size(numbers); ++i) {
        numbers[i].value = read[i];
    }
    FaceName = m_ui->faceNameEdit->text();
    LargeItems = m_ui->largeItemsCheck->isChecked() ? 1 : 0;
    Dither = m_ui->ditherCheck->isChecked() ? 1 : 0;
    return true;
}

int CSettingDlg::DoModal()
{
    UpdateData(false);
    return exec();
}

void CSettingDlg::SetFontChooser(FontChooser chooser)
{
    m_fontChooser = std::move(chooser);
}

void CSettingDlg::SetWarner(Warner warner)
{
    m_warner = std::move(warner);
}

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
    if (Font.lfHeight > 0) {
        initial.setPixelSize(Font.lfHeight);
    }
    if (const std::optional<QFont> chosen = m_fontChooser(initial, this)) {
        Font = FontRecordFromFont(*chosen, Font);
    }
    // Rewritten either way, as the chooser leaves the record alone when cancelled.
    m_ui->faceNameEdit->setText(FaceNameOf(Font));
}
