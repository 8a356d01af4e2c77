// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/PagePreviewPane.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "convert/DevicePageSize.h"
#include "gui/PreviewRedraw.h"

namespace {

// Between a page and its number under it.
constexpr int kCaptionGap = 4;

// The default m_chooser, blocking until the dialog closes. It opens in the current source's folder
// and returns an empty string on cancel, which OnChooseSource takes as no change.
QString ChooseInDialog(QWidget* parent, const QString& current)
{
    return QFileDialog::getOpenFileName(
        parent, PagePreviewPane::tr("見本を選ぶ"), current.isEmpty() ? QString() : QFileInfo(current).path(),
        PagePreviewPane::tr("画像と文書") +
            QStringLiteral(" (*.jpg *.jpeg *.png *.bmp *.gif *.tif *.tiff *.webp *.svg *.heic *.heif *.avif "
                           "*.pdf *.cbz *.zip *.cbr *.rar *.cb7 *.7z);;") +
            PagePreviewPane::tr("すべてのファイル") + QStringLiteral(" (*)"));
}

} // namespace

// Drawings come back through the lambda to Show. PreviewRedraw queues them to this object, so Show
// runs on the pane's own thread and may touch widgets.
PagePreviewPane::PagePreviewPane(QWidget* parent)
    : QWidget(parent), m_chooser(ChooseInDialog),
      m_redraw(
          std::make_unique<PreviewRedraw>(this, [this](const PreviewDrawing& drawing) { Show(drawing); }))
{
    setObjectName(QStringLiteral("previewPane"));
    m_sourceLabel = new QLabel;
    m_sourceLabel->setObjectName(QStringLiteral("previewSourceLabel"));
    // File names are shown literally; the label's automatic format would render a name that looks
    // like markup.
    m_sourceLabel->setTextFormat(Qt::PlainText);
    m_sourceLabel->setMinimumWidth(1); // a long name is cut, never the pane widened
    m_chooseButton = new QPushButton(tr("ファイルを選ぶ..."));
    m_chooseButton->setObjectName(QStringLiteral("previewChooseButton"));
    connect(m_chooseButton, &QPushButton::clicked, this, &PagePreviewPane::OnChooseSource);

    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("previewMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_pageRow = new QWidget;
    m_pageLayout = new QHBoxLayout(m_pageRow);
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->addWidget(m_message);
    contentLayout->addWidget(m_pageRow, 0, Qt::AlignLeft | Qt::AlignTop);
    contentLayout->addStretch(1);
    m_area = new QScrollArea;
    m_area->setObjectName(QStringLiteral("previewArea"));
    m_area->setWidget(content);
    // The content follows the viewport's width, so the message wraps there instead of scrolling
    // sideways.
    m_area->setWidgetResizable(true);
    m_area->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(m_sourceLabel, 1);
    sourceRow->addWidget(m_chooseButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(sourceRow);
    layout->addWidget(m_area, 1);
    // Comes after the labels exist, since it writes to them. m_active is still false, so nothing
    // is decoded yet.
    SetSource({});
}

// Defined here because destroying the unique_ptr needs PreviewRedraw's full type, which the header
// only declares.
PagePreviewPane::~PagePreviewPane() = default;

// Before the first show this only records the path and labels it; showEvent starts the decoding
// later. Once active, setting the same path again decodes it again.
void PagePreviewPane::SetSource(const QString& path)
{
    m_source = path;
    m_sourceLabel->setText(tr("見本: %1").arg(path.isEmpty() ? tr("なし") : QFileInfo(path).fileName()));
    m_sourceLabel->setToolTip(path);
    if (m_active)
        StartSource();
}

void PagePreviewPane::Redraw(int dither, const ProcessingOptions& options)
{
    m_dither = dither;
    // Kept even when nothing can be drawn yet: StartSource uses the latest values for its first
    // wish.
    m_options = options;
    if (m_active && !m_source.isEmpty())
        m_newestWish = m_redraw->Redraw(m_dither, m_options);
}

void PagePreviewPane::SetSourceChooser(SourceChooser chooser)
{
    m_chooser = std::move(chooser);
}

QString PagePreviewPane::Message() const
{
    // isVisibleTo ignores whether the pane itself is on screen, so the text is still reported
    // while the pane is hidden, and is empty once pages have replaced it.
    return m_message->isVisibleTo(m_area) ? m_message->text() : QString();
}

QSize PagePreviewPane::PageSize() const
{
    // At a pixel ratio of 2, 600 x 700 pixels become 300 x 350 units; at 1.5 they become 400 x
    // 467, rounded.
    return (QSizeF(kDevicePageWidth, kDevicePageHeight) / devicePixelRatioF()).toSize();
}

QSize PagePreviewPane::sizeHint() const
{
    const int frame = 2 * m_area->frameWidth();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_area);
    const QMargins margins = m_area->widget()->layout()->contentsMargins();
    // Room for the numbers under the pages of a split, and for the scroll bar it brings.
    const int caption = kCaptionGap + fontMetrics().height();
    const QSize page = PageSize() + QSize(frame + bar + margins.left() + margins.right(),
                                          frame + bar + margins.top() + margins.bottom() + caption);
    // Item 0 is the source row, because the constructor adds it to the layout first.
    const QSize row = layout()->itemAt(0)->sizeHint();
    return {std::max(page.width(), row.width()), page.height() + layout()->spacing() + row.height()};
}

void PagePreviewPane::OnChooseSource()
{
    const QString chosen = m_chooser(this, m_source);
    if (!chosen.isEmpty())
        SetSource(chosen);
}

void PagePreviewPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_active)
        return;
    // Never reset, so later shows keep the pages already drawn, and a pane hidden again still
    // draws on Redraw.
    m_active = true;
    StartSource();
}

void PagePreviewPane::StartSource()
{
    m_pages.clear();
    if (m_source.isEmpty()) {
        ShowMessage(
            tr("取り込んだ画像や文書はまだありません。「ファイルを選ぶ...」で見本を選んでください。"));
        return;
    }
    ShowMessage(tr("読み込み中..."));
    // SetSource only notes the file; the Redraw after it makes the wish that sets the worker
    // going, so both calls are needed, in this order.
    m_redraw->SetSource(m_source);
    m_newestWish = m_redraw->Redraw(m_dither, m_options);
}

void PagePreviewPane::ShowMessage(const QString& text)
{
    // Taking an item out of the layout does not delete its widget, so both are deleted. It happens
    // at once because Show looks labels up by name: an old previewPage1 still alive could be found
    // in place of the new one.
    while (QLayoutItem* item = m_pageLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_pageRow->hide();
    m_message->setText(text);
    m_message->show();
}

void PagePreviewPane::Show(const PreviewDrawing& drawing)
{
    // A drawing overtaken by a newer one already shown, or of a source since replaced, is dropped.
    if (drawing.wish <= m_shownWish || drawing.source != m_source)
        return;
    // Wishes count from 1, so the first drawing passes the initial 0. Numbers may skip: if wishes
    // 4 and 5 arrive while 3 is being drawn, only 5 is drawn next.
    m_shownWish = drawing.wish;
    if (drawing.pages.empty()) {
        m_pages.clear();
        ShowMessage(tr("この見本はプレビューできません。") + QLatin1Char('\n') + drawing.error);
        emit Drawn();
        return;
    }
    m_pages = drawing.pages;
    // One label a page, made again only when the number of pages changes.
    const int count = static_cast<int>(m_pages.size());
    // ShowMessage empties the row, so after any message the count is 0 and the labels are made
    // anew. From two pages to two, they are reused and only their pixmaps change.
    if (m_pageLayout->count() != count) {
        // Called for its clearing of old columns; the blank message it shows is hidden again
        // below.
        ShowMessage({});
        for (int i = 0; i < count; ++i) {
            auto* column = new QWidget;
            auto* columnLayout = new QVBoxLayout(column);
            columnLayout->setContentsMargins(0, 0, 0, 0);
            columnLayout->setSpacing(kCaptionGap);
            auto* page = new QLabel;
            page->setObjectName(QStringLiteral("previewPage%1").arg(i + 1));
            page->setFixedSize(PageSize());
            columnLayout->addWidget(page);
            // Only a split gets captions, such as "1 / 2" and "2 / 2".
            if (count > 1)
                columnLayout->addWidget(new QLabel(QStringLiteral("%1 / %2").arg(i + 1).arg(count)), 0,
                                        Qt::AlignHCenter);
            m_pageLayout->addWidget(column, 0, Qt::AlignTop);
        }
    }
    m_message->hide();
    m_pageRow->show();
    for (int i = 0; i < count; ++i) {
        QPixmap pixmap = QPixmap::fromImage(m_pages[static_cast<std::size_t>(i)]);
        // Without this, at a ratio of 2 a 600-pixel-wide page would count as 600 units and be cut
        // off by its 300-unit label.
        pixmap.setDevicePixelRatio(devicePixelRatioF());
        m_pageRow->findChild<QLabel*>(QStringLiteral("previewPage%1").arg(i + 1))->setPixmap(pixmap);
    }
    // Emitted last, so a listener finds Pages() and Message() already matching what is shown.
    emit Drawn();
}
