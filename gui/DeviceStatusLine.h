// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// DeviceStatusLine: the window's line that shows the device at all times: connected or not, its
// mount point, its free space and the pages already in its IMPORT.
//
// It follows the mount table (the kernel marks it when a volume is mounted or unmounted; no disk
// is polled), settles for a moment after a change, then reads the state again; Refresh() reads
// it at once (after a send or an eject). The full text is the label's tool tip; the label shows
// it on two lines, the mount point shortened in the middle where it does not fit.

#include "device/DeviceState.h"
#include "device/MountTableWatch.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

class QLabel;
class QSocketNotifier;

class DeviceStatusLine : public QObject {
    Q_OBJECT

public:
    // How long the mount table must have been quiet before the state is read.
    static constexpr int kSettleMilliseconds = 150;

    using RootsProvider = std::function<QStringList()>; // roots ending in "/"

    DeviceStatusLine(QLabel& label, RootsProvider roots, QObject* parent = nullptr);
    ~DeviceStatusLine() override;

    void SetRootsProvider(RootsProvider roots);
    // The device the user chose among several; empty: the first one.
    void SetChosenRoot(const QString& root);

    const DeviceState& State() const { return m_state; }

    // The state's two lines, in the window's language.
    static QStringList Lines(const DeviceState& state);

public slots:
    void Refresh();

signals:
    void Changed(const DeviceState& state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show();

    QLabel& m_label;
    RootsProvider m_roots;
    QString m_chosen;
    DeviceState m_state;
    MountTableWatch m_mounts;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_settle;
};
