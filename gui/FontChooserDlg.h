// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// FontChooserDlg: the settings dialog's font chooser ("参照...").
//
// Offers the fixed-pitch faces (FixedPitchFaces.h, dual-width Japanese faces included) and each
// face's styles, with a sample; no size (the settings' 文字サイズ decides it) and no effects.
// It opens on the face and style of the font it is given: a face that is not installed, such as
// the default "ＭＳ ゴシック", shows as the face it resolves to, and the style is the face's
// style of the same weight and slant (the nearest when there is none). When nothing matches,
// nothing is selected.
//
// Choose() returns the chosen font (face, weight, italic and fixed pitch, at the given font's
// pixel size), or nothing when the chooser was cancelled or confirmed without another face or
// style than the one it opened on: the record then stays exactly as it was.

#include <QDialog>
#include <QFont>
#include <QString>
#include <optional>

class QLabel;
class QListWidget;
class QPushButton;

class FontChooserDlg : public QDialog {
    Q_OBJECT

public:
    explicit FontChooserDlg(const QFont& initial, QWidget* parent = nullptr);

    static std::optional<QFont> Choose(const QFont& initial, QWidget* parent);

    QString Face() const;
    QString Style() const;
    // The selected face and style at the initial font's pixel size.
    QFont SelectedFont() const;
    // Another face or style than the one the chooser opened on is selected.
    bool Changed() const;

private:
    void ShowStyles(const QString& preferredStyle);
    void ShowSample();

    QFont m_initial;
    QString m_openedFace;
    QString m_openedStyle;
    QListWidget* m_faces;
    QListWidget* m_styles;
    QLabel* m_sample;
    QPushButton* m_ok;
};

// The style of family that has weight and italic, or the nearest one; empty when the family has
// no styles.
QString MatchingStyle(const QString& family, int weight, bool italic);
