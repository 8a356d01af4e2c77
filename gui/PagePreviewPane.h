// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PagePreviewPane: the live preview of the ページ処理 tab: the pages a chosen source becomes
// under the options the tab shows, each at 1:1 (one page pixel a screen pixel), side by side in
// page order, with the source's name and a button that picks another file above them.
//
// It shows and routes only: the decoding and drawing happen on PreviewRedraw's worker, and
// nothing here writes a setting or a page. Nothing is decoded before the pane is first shown;
// from then on each Redraw draws again, the newest wish superseding any still waiting. A source
// that gives no picture is said in the pane, in place of the pages.
//
// The file chooser sits behind a replaceable hook so that tests never block.

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "settings/ProcessingOptions.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class PreviewRedraw;
struct PreviewDrawing;

class PagePreviewPane : public QWidget {
    Q_OBJECT

public:
    // Returns the file chosen, or an empty string when none was. Default: a file dialog.
    using SourceChooser = std::function<QString(QWidget* parent, const QString& current)>;

    explicit PagePreviewPane(QWidget* parent = nullptr);
    ~PagePreviewPane() override;

    // The file to preview (empty: none); decoded when the pane is shown.
    void SetSource(const QString& path);
    QString Source() const { return m_source; }
    // The pages for dither and options, drawn once the pane has been shown.
    void Redraw(int dither, const ProcessingOptions& options);
    void SetSourceChooser(SourceChooser chooser);

    // What the pane shows now: the pages of the newest drawing (empty while there are none),
    // and the sentence shown instead of them.
    const std::vector<QImage>& Pages() const { return m_pages; }
    QString Message() const;

    // One page whole at 1:1, with the source's row above it.
    QSize sizeHint() const override;

public slots:
    void OnChooseSource();

signals:
    // A drawing has been shown (pages or a message).
    void Drawn();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Show(const PreviewDrawing& drawing);
    void ShowMessage(const QString& text);
    void StartSource();
    QSize PageSize() const; // the page's 600 x 700 pixels, in this screen's units

    QString m_source;
    int m_dither = 0;
    ProcessingOptions m_options;
    bool m_active = false; // shown once: drawings are asked for
    int m_newestWish = 0;
    int m_shownWish = 0;
    std::vector<QImage> m_pages;
    SourceChooser m_chooser;

    QLabel* m_sourceLabel = nullptr;
    QPushButton* m_chooseButton = nullptr;
    QScrollArea* m_area = nullptr;
    QLabel* m_message = nullptr;
    QWidget* m_pageRow = nullptr;
    QHBoxLayout* m_pageLayout = nullptr;
    // Last, so gone first: no drawing is handed to a pane half destroyed.
    std::unique_ptr<PreviewRedraw> m_redraw;
};
