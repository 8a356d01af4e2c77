// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/FontChooserDlg.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

#include "gui/FixedPitchFaces.h"

namespace {

// A line of each script the pages are likely to hold, in the sample box.
const char kSampleText[] = "AaBbYyZz 0123 あいうアイウ亜唖";

// The first entry whose whole text equals text, or null when there is none. Callers use the null
// to fall back to another face or style.
QListWidgetItem* FindItem(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// Italic or oblique: Qt's italic test says false for an oblique style.
bool Slanted(const QString& family, const QString& style)
{
    return QFontDatabase::font(family, style, 12).style() != QFont::StyleNormal;
}

} // namespace

// Scores each style by its distance in weight plus 10000 for the wrong slant; Qt's weights end at
// 1000, so slant decides first. Asked for 600 italic among Regular 400, Bold 700 and Bold Italic
// 700, the scores are 10200, 10100 and 100, and Bold Italic wins.
QString MatchingStyle(const QString& family, int weight, bool italic)
{
    QString best;
    int bestDistance = INT_MAX;
    for (const QString& style : QFontDatabase::styles(family)) {
        // A wrong slant weighs more than any difference of weight.
        const int distance = std::abs(QFontDatabase::weight(family, style) - weight) +
                             (Slanted(family, style) != italic ? 10000 : 0);
        // The strict comparison keeps the earlier style on a tie: for 400, a 300 listed before a
        // 500 stays.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = style;
        }
    }
    return best;
}

// The order matters: the faces are filled in, the opening face and style are selected and
// recorded, and only then are the list signals connected, so that setting up does not run the
// handlers for a user's choice.
FontChooserDlg::FontChooserDlg(const QFont& initial, QWidget* parent)
    : QDialog(parent), m_initial(initial), m_faces(new QListWidget(this)), m_styles(new QListWidget(this)),
      m_sample(new QLabel(this))
{
    setWindowTitle(tr("フォント"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto* faceLabel = new QLabel(tr("フォント名(&F):"), this);
    auto* styleLabel = new QLabel(tr("スタイル(&Y):"), this);
    auto* sampleLabel = new QLabel(tr("サンプル"), this);
    faceLabel->setBuddy(m_faces);
    styleLabel->setBuddy(m_styles);
    m_faces->setObjectName(QStringLiteral("faceList"));
    m_styles->setObjectName(QStringLiteral("styleList"));
    m_sample->setObjectName(QStringLiteral("sample"));
    m_faces->setAccessibleName(tr("フォント名"));
    m_styles->setAccessibleName(tr("スタイル"));
    m_sample->setAccessibleName(tr("サンプル"));
    m_sample->setText(QString::fromUtf8(kSampleText));
    m_sample->setFrameShape(QFrame::StyledPanel);
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setMinimumHeight(60);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(tr("キャンセル"), QDialogButtonBox::RejectRole);
    m_ok->setObjectName(QStringLiteral("okButton"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(faceLabel, 0, 0);
    layout->addWidget(styleLabel, 0, 1);
    layout->addWidget(m_faces, 1, 0);
    layout->addWidget(m_styles, 1, 1);
    layout->addWidget(sampleLabel, 2, 0, 1, 2);
    layout->addWidget(m_sample, 3, 0, 1, 2);
    layout->addWidget(buttons, 4, 0, 1, 2);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 2);

    m_faces->addItems(FixedPitchFaces());

    // A face that is not installed is shown as the face it resolves to, as the pages use it.
    QString face = initial.family();
    if (!FindItem(m_faces, face))
        face = QFontInfo(initial).family();
    // When neither name is in the list, the opened face and style stay empty, no face is selected
    // here and OK is disabled below.
    if (QListWidgetItem* item = FindItem(m_faces, face)) {
        m_openedFace = face;
        // The style recorded here is the baseline Changed() compares with. It is the face's own
        // style name, which may differ in weight from the initial font when only a near match
        // exists.
        m_openedStyle = MatchingStyle(face, initial.weight(), initial.italic());
        m_faces->setCurrentItem(item);
        ShowStyles(m_openedStyle);
        m_faces->scrollToItem(item);
    }
    m_ok->setEnabled(!Face().isEmpty());

    connect(m_faces, &QListWidget::currentTextChanged, this, [this] {
        // Style() returns a copy of the name before ShowStyles clears the list, so the user's
        // style can be looked up again in the new face.
        ShowStyles(Style());
        m_ok->setEnabled(!Face().isEmpty());
    });
    connect(m_styles, &QListWidget::currentTextChanged, this, [this] { ShowSample(); });
    resize(420, 360);
}

std::optional<QFont> FontChooserDlg::Choose(const QFont& initial, QWidget* parent)
{
    FontChooserDlg dialog(initial, parent);
    if (dialog.exec() != QDialog::Accepted || !dialog.Changed())
        return std::nullopt;
    return dialog.SelectedFont();
}

QString FontChooserDlg::Face() const
{
    const QListWidgetItem* item = m_faces->currentItem();
    return item ? item->text() : QString();
}

QString FontChooserDlg::Style() const
{
    const QListWidgetItem* item = m_styles->currentItem();
    return item ? item->text() : QString();
}

// Weight and slant are looked up from the style's name and set separately; the name itself is not
// stored in the font. An oblique style therefore comes back as italic.
QFont FontChooserDlg::SelectedFont() const
{
    const QString face = Face();
    const QString style = Style();
    QFont font(face);
    font.setWeight(static_cast<QFont::Weight>(QFontDatabase::weight(face, style)));
    font.setItalic(Slanted(face, style));
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    // pixelSize() is -1 for a font sized in points; the new font then keeps its default size.
    if (m_initial.pixelSize() > 0)
        font.setPixelSize(m_initial.pixelSize());
    return font;
}

// False without a face, so Choose never returns a font built from an empty name. Going to another
// face and back to the opening face and style also counts as unchanged.
bool FontChooserDlg::Changed() const
{
    return !Face().isEmpty() && (Face() != m_openedFace || Style() != m_openedStyle);
}

// Refills the style list for the current face, selects a style and redraws the sample. The face
// has to be current in its list before the call, because it is read from there.
void FontChooserDlg::ShowStyles(const QString& preferredStyle)
{
    const QString face = Face();
    const bool italic = m_initial.italic();
    m_styles->clear();
    // Lightest first, upright before slanted, as font choosers order them; fontconfig's own order
    // is whatever the files were found in.
    QStringList styles = QFontDatabase::styles(face);
    // The pair compares weight first, then slant, with false before true: Bold 700, Italic 400,
    // Regular 400 becomes Regular, Italic, Bold. Styles with equal keys keep the order they came
    // in.
    std::stable_sort(styles.begin(), styles.end(), [&face](const QString& a, const QString& b) {
        const auto key = [&face](const QString& style) {
            return std::pair(QFontDatabase::weight(face, style), Slanted(face, style));
        };
        return key(a) < key(b);
    });
    m_styles->addItems(styles);
    // Keep the style the user had, or the one nearest the font the chooser opened with.
    QListWidgetItem* item = FindItem(m_styles, preferredStyle);
    // The fallback measures from the font the chooser opened with, not from the style just left.
    // If "Bold" was selected and the new face lacks it, an initial weight of 400 leads to that
    // face's style nearest 400.
    if (!item)
        item = FindItem(m_styles, MatchingStyle(face, m_initial.weight(), italic));
    if (item)
        m_styles->setCurrentItem(item);
    // Called directly because the style list's signal is not yet connected when the constructor
    // comes through here.
    ShowSample();
}

void FontChooserDlg::ShowSample()
{
    if (Face().isEmpty())
        return;
    // Starts from SelectedFont so that the sample has the face, weight and slant Choose would
    // return; setPointSize then replaces the pixel size in this copy only.
    QFont font = SelectedFont();
    font.setPointSize(14); // the sample's own size, whatever the pages use
    m_sample->setFont(font);
}
