// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// IntakeRun: one intake (a drop, a paste) run on a worker thread while the window goes on
// painting.
//
// RunIntake returns once the job has ended, with its report; meanwhile the calling (GUI) thread
// handles its events. After about half a second a window-modal progress dialog shows the file
// being taken of all files and the pages made so far; its キャンセル asks the job to stop after
// the page being written, and every page made is kept. The job gets the cancel flag and a
// progress callback in its BatchOptions; both are safe from its thread. The caller keeps every
// other intake and send from starting while one runs (the dialog only blocks the window once
// it shows).

#include <atomic>
#include <functional>
#include <vector>

#include "intake/BatchIntake.h"
#include "pagefolder/WorkFolder.h"
#include "settings/PageSettings.h"
#include "settings/ProcessingOptions.h"

class QWidget;

// What a job works with: copies taken on the GUI thread when the intake starts, so that the
// worker never reads the window's own settings or folder while the window goes on running.
struct IntakeInputs {
    PageSettings settings;
    WorkFolder folder;
    std::vector<PageSourceFactory> sources; // extra kinds of source, asked first
    ProcessingOptions processing;           // how pictures become pages beyond the page rule

    // options with the extra sources.
    BatchOptions With(const BatchOptions& options) const;
};

using IntakeJob = std::function<IntakeReport(IntakeInputs& inputs, const BatchOptions& options)>;

// stop, when given: set on the GUI thread to stop the job as its キャンセル does.
IntakeReport RunIntake(QWidget* owner, IntakeInputs inputs, const IntakeJob& job,
                       std::atomic_bool* stop = nullptr);

// Milliseconds before the progress dialog shows.
inline constexpr int kIntakeProgressDelay = 500;
