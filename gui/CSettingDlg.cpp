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

namespace {

// The field's number as typed: decimal digits of any script (a Japanese input method gives
// full-width ones), an optional minus sign before them, blanks around.
struct TypedNumber {
    bool isNumber = false;
    bool negative = false;
    std::uint64_t magnitude = 0; // saturated: anything above an unsigned 32-bit value is out of range
};

TypedNumber ReadTypedNumber(const QString& typed)
{
    TypedNumber read;
    QStringView text = QStringView(typed).trimmed();
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'\uFF0D' || text.front() == u'\u2212')) {
        read.negative = true;
        text = text.mid(1);
    }
    if (text.isEmpty()) {
        return read;
    }
    for (const QChar c : text) {
        if (c.category() != QChar::Number_DecimalDigit) {
            return read;
        }
        read.magnitude = std::min<std::uint64_t>(
            read.magnitude * 10 + static_cast<std::uint64_t>(c.digitValue()), std::uint64_t(UINT32_MAX) + 1);
    }
    read.isNumber = true;
    return read;
}

} // namespace

bool CSettingDlg::ExchangeNumber(const NumberField& field, std::uint32_t& value)
{
    const TypedNumber typed = ReadTypedNumber(field.edit->text());
    QString problem;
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
        if (!ExchangeNumber(numbers[i], read[i])) {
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

void CSettingDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The keyboard starts in the first field, ready to overwrite it, rather than on OK.
    m_ui->leftMarginEdit->setFocus(Qt::ActiveWindowFocusReason);
    m_ui->leftMarginEdit->selectAll();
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
