// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/IntakeRun.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

namespace {

// What the worker last reported, read by the GUI thread's timer.
struct SharedProgress {
    // Each counter is atomic by itself, but the three are not read as one snapshot: a text may
    // briefly mix two steps.
    std::atomic<int> filesDone{0};
    std::atomic<int> fileCount{0};
    std::atomic<int> pagesMade{0};
};

// Shows the file being worked on, not those finished: 2 done of 5 reads 3/5, and 5 done stays at
// 5/5 through the min.
QString ProgressText(const SharedProgress& shared, bool cancelling)
{
    const int pages = shared.pagesMade.load();
    if (cancelling)
        return QCoreApplication::translate("IntakeRun", "取り消しています... (%1 ページ作成済み)").arg(pages);
    const int count = shared.fileCount.load();
    const int current = std::min(shared.filesDone.load() + 1, std::max(count, 1));
    return QCoreApplication::translate("IntakeRun", "取り込んでいます: ファイル %1/%2、%3 ページ作成済み")
        .arg(current)
        .arg(count)
        .arg(pages);
}

} // namespace

// Only the sources and processing are replaced; the cancel flag and progress callback RunIntake
// put into options are carried over to the copy.
BatchOptions IntakeInputs::With(const BatchOptions& options) const
{
    BatchOptions withSources = options;
    withSources.sources = sources;
    withSources.processing = processing;
    return withSources;
}

// Runs job on a worker thread while a local event loop keeps the window responsive, and returns
// its report once the thread has ended. The job and callbacks use this function's locals by
// reference, so it must not return earlier. With stop given, the dialog's cancel sets the caller's
// flag, and the caller can set it too.
IntakeReport RunIntake(QWidget* owner, IntakeInputs inputs, const IntakeJob& job, std::atomic_bool* stop)
{
    std::atomic_bool ownCancel{false};
    std::atomic_bool& cancel = stop ? *stop : ownCancel;
    SharedProgress shared;
    BatchOptions options;
    options.cancel = &cancel;
    // Only stores numbers, since widgets may be touched only from the GUI thread; the timer below
    // does the drawing.
    options.progress = [&shared](const BatchProgress& step) {
        shared.fileCount = step.fileCount;
        shared.filesDone = step.filesDone;
        shared.pagesMade = step.pagesMade;
    };

    IntakeReport report;
    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create([&] { report = job(inputs, options); }));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);

    QProgressDialog progress(owner);
    progress.setWindowTitle(QCoreApplication::translate("IntakeRun", "取り込み"));
    // Enter, pressed for a question that closed a moment before, must not stop the intake: only a
    // click, Space on the button or Esc cancels.
    auto* cancelButton = new QPushButton(QCoreApplication::translate("IntakeRun", "キャンセル"));
    cancelButton->setAutoDefault(false);
    progress.setCancelButton(cancelButton);
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setMinimumDuration(kIntakeProgressDelay);
    // An empty range shows a busy bar until the worker has reported a file count.
    progress.setRange(0, 0);
    progress.setValue(0);
    progress.setLabelText(ProgressText(shared, false));
    QObject::connect(&progress, &QProgressDialog::canceled, [&] {
        // Only raises the flag. The event loop runs on until the job returns, so the report of a
        // cancelled intake is still handed back.
        cancel = true;
        progress.setLabelText(ProgressText(shared, true));
    });
    QTimer update;
    QObject::connect(&update, &QTimer::timeout, [&] {
        // setValue can bring a QProgressDialog up by itself, so a hidden one is left alone.
        if (!progress.isVisible())
            return;
        const int count = shared.fileCount.load();
        if (progress.maximum() != count)
            progress.setRange(0, count);
        progress.setValue(std::min(shared.filesDone.load(), count));
        progress.setLabelText(ProgressText(shared, cancel.load()));
    });
    update.start(100);

    worker->start();
    // The job may end before the loop runs: finished is queued, so quit still arrives.
    loop.exec();
    // finished is emitted just before the thread ends; waiting makes sure it has ended before the
    // QThread is destroyed.
    worker->wait();
    update.stop();
    progress.hide();
    return report;
}
