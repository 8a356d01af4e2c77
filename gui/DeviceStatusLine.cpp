// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/DeviceStatusLine.h"

#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QSocketNotifier>

// Keeps one label in step with the device. Refresh reads the state from the roots hook and the
// chosen root, stores it, draws it through Show and emits Changed when it differs from the last
// one. It runs at construction, after either setter, and when the settle timer fires after a mount
// table change. A resize or font change of the label only lays the stored state out again, without
// reading the device.
DeviceStatusLine::DeviceStatusLine(QLabel& label, RootsProvider roots, QObject* parent)
    : QObject(parent), m_label(label), m_roots(std::move(roots))
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, &DeviceStatusLine::Refresh);
    if (m_mounts.IsOpen()) {
        // The kernel signals a change of the table as an exceptional condition (POLLPRI).
        m_notifier = new QSocketNotifier(m_mounts.Fd(), QSocketNotifier::Exception, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            m_mounts.Changed();
            // Restarting a running timer pushes its deadline back, so several changes 50 ms apart
            // give one Refresh, 150 ms after the last.
            m_settle.start();
        });
    }
    m_label.installEventFilter(this);
    // Nobody can be connected to Changed yet, so the owner has to take the first state from
    // State().
    Refresh();
}

DeviceStatusLine::~DeviceStatusLine() = default;

void DeviceStatusLine::SetRootsProvider(RootsProvider roots)
{
    m_roots = std::move(roots);
    Refresh();
}

void DeviceStatusLine::SetChosenRoot(const QString& root)
{
    m_chosen = root;
    Refresh();
}

void DeviceStatusLine::Refresh()
{
    const DeviceState state = ReadDeviceState(m_roots ? m_roots() : QStringList(), m_chosen);
    // Compared before m_state is overwritten, and stored before Show and the signal, as both Show
    // and a slot calling State() read the member.
    const bool changed = !(state == m_state);
    m_state = state;
    Show();
    if (changed)
        emit Changed(m_state);
}

// One line when disconnected, three when connected: summary, pages, root. Show tells the two cases
// apart by that count.
QStringList DeviceStatusLine::Lines(const DeviceState& state)
{
    if (!state.connected)
        return {tr("WG-N10: 接続されていません")};
    const QLocale locale;
    const auto size = [&locale](qint64 bytes) {
        return locale.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
    };
    QString first = state.available >= 0 && state.capacity >= 0
                        ? tr("WG-N10: 空き %1 / %2").arg(size(state.available), size(state.capacity))
                        : tr("WG-N10: 空き容量は不明");
    if (state.devices > 1)
        first += tr("（%1 台のうち）").arg(state.devices);
    return {first, tr("IMPORT %1 ページ").arg(state.importPages), state.root};
}

void DeviceStatusLine::Show()
{
    const QStringList lines = Lines(m_state);
    const QFontMetrics metrics = m_label.fontMetrics();
    const int width = std::max(0, m_label.contentsRect().width() - 2);
    QString shown = metrics.elidedText(lines[0], Qt::ElideRight, width);
    if (lines.size() == 3) {
        // The pages, then the mount point in what room is left, shortened in its middle.
        const QString pages = lines[1] + QStringLiteral("  ");
        // With 200 pixels of width and a page text of 80, the mount point is elided to 120; the
        // floor of 0 covers a label narrower than the page text.
        shown += QLatin1Char('\n') + pages +
                 metrics.elidedText(lines[2], Qt::ElideMiddle,
                                    std::max(0, width - metrics.horizontalAdvance(pages)));
    }
    m_label.setText(shown);
    m_label.setToolTip(lines.join(QLatin1Char('\n')));
    m_label.setAccessibleName(lines.join(QLatin1Char(' ')));
}

bool DeviceStatusLine::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_label && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        Show();
    return QObject::eventFilter(watched, event);
}
