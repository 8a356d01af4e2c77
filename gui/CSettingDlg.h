// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CSettingDlg: the settings dialog ("設定"). It edits copies of the PageSettings fields; the main
// window copies them in before the run and back after a confirmed one (CopyFrom / CopyInto).
//
// UpdateData(false) fills the controls from the members; UpdateData(true) reads and checks them
// in exchange order (left, right, top, bottom margin, line spacing, character size, tab count,
// face, the two switches) and stops at the first bad field: it reports the message, which names
// the field, through the warner, puts the focus in that field and returns false. A number may be
// typed in full-width digits; a negative one is out of range. The dialog opens with the focus in
// the first field. accept() runs UpdateData(true) and closes only when it passes; Cancel, Esc and
// the close box discard everything.
//
// A second tab ("ページ処理") edits a copy of the page processing options (Processing), exchanged
// by UpdateData with the rest; the first keeps the template's fields where it puts them. Beside
// its options the second tab previews the pages a source becomes (PagePreviewPane), redrawn as
// its picture options or the dither switch change; the preview changes no member. The dialog is
// the template's size on the first tab; on the second it grows to show a page at 1:1, and may
// be made larger.
//
// The font chooser and the message box sit behind replaceable hooks so that tests never block.

#include <QDialog>
#include <QFont>
#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "settings/PageSettings.h"
#include "settings/ProcessingOptions.h"

namespace Ui {
class CSettingDlg;
}
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class QWidget;
class PagePreviewPane;

// QFont -> font record for what the chooser returns: face, weight (100..900), italic, character
// set (128 for a face that writes Japanese, else 0) and pitch and family. Height, width,
// escapement, effects and precision fields are taken from base.
FontRecord FontRecordFromFont(const QFont& font, const FontRecord& base);

class CSettingDlg : public QDialog {
    Q_OBJECT

public:
    // Returns the chosen font, or nothing when the chooser was cancelled or nothing else was
    // chosen (the record then stays exactly as it was). Default: FontChooserDlg::Choose.
    using FontChooser = std::function<std::optional<QFont>(const QFont& initial, QWidget* parent)>;
    using Warner = std::function<void(QWidget* parent, const QString& text)>;

    explicit CSettingDlg(QWidget* parent = nullptr);
    ~CSettingDlg() override;

    // Members edited by the dialog, as the controls show them.
    std::uint32_t LeftMargin = 0;
    std::uint32_t RightMargin = 0;
    std::uint32_t TopMargin = 0;
    std::uint32_t BottomMargin = 0;
    std::uint32_t LineSpacing = 0;
    std::uint32_t CharSize = 0;
    std::uint32_t TabCount = 0;
    QString FaceName;
    FontRecord Font{};
    int LargeItems = 0;
    int Dither = 0;
    // The second tab's options, as the controls show them.
    ProcessingOptions Processing;

    // Copies every field but Reserved in (the face name from the font record).
    void CopyFrom(const PageSettings& settings);
    // Copies back in this order: the whole font record, the margins, lfHeight := CharSize, line
    // spacing, tab count and the switches. Reserved stays as it was.
    void CopyInto(PageSettings& settings) const;

    // true: controls -> members with validation; false: members -> controls. Returns false when
    // a field failed its check.
    bool UpdateData(bool saveAndValidate);
    // Fills the controls and runs the dialog modally; QDialog::Accepted after a passing OK.
    int DoModal();

    void SetFontChooser(FontChooser chooser);
    void SetWarner(Warner warner);
    // The file the second tab's preview starts with (empty: none); it may pick another.
    void SetPreviewSource(const QString& path);
    QString PreviewSource() const;

    void accept() override;

public slots:
    void OnBrowseFont();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct NumberField {
        QLineEdit* edit;
        std::uint32_t& value;
        std::uint32_t low;
        std::uint32_t high;
        QString name; // as the message names the field
    };
    bool ExchangeNumber(const NumberField& field, std::uint32_t& value);
    QWidget* BuildProcessingPage();
    void ShowProcessing();
    // Processing as the second tab's controls show it.
    ProcessingOptions ShownProcessing() const;
    void RedrawPreview();
    void ShowTab(int index);
    // The tabs, the pages and OK and Cancel over them, for the dialog's size.
    void ArrangeOverPages();

    // The second tab's controls, owned by its page.
    struct ProcessingControls {
        QComboBox* order = nullptr;
        QComboBox* spreads = nullptr;
        QComboBox* crop = nullptr;
        QSpinBox* cropStrength = nullptr;
        QCheckBox* strips = nullptr;
        QDoubleSpinBox* gamma = nullptr;
        QCheckBox* autolevel = nullptr;
        QSpinBox* contrast = nullptr;
        QComboBox* kernel = nullptr;
        QCheckBox* serpentine = nullptr;
        QComboBox* aozora = nullptr;
        QComboBox* ruby = nullptr;
        QCheckBox* vertical = nullptr;
        QComboBox* kinsoku = nullptr;
        QCheckBox* chapterBreaks = nullptr;
        QCheckBox* reflow = nullptr;
    };

    std::unique_ptr<Ui::CSettingDlg> m_ui;
    ProcessingControls m_processing;
    PagePreviewPane* m_preview = nullptr;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    QSize m_templateSize;   // the template's page: the first tab, and the dialog on it
    QSize m_processingSize; // the dialog on the second tab, as the user last left it
    // OK and Cancel, each with its place measured from the lower right corner of the template.
    std::vector<std::pair<QPushButton*, QPoint>> m_cornerButtons;
    FontChooser m_fontChooser;
    Warner m_warner;
};
