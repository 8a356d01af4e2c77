// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PopplerMessages: what poppler says while it draws a page on this thread, kept for that page
// instead of reaching stderr.
//
// Poppler reports problems through its error function (as text only, without their kind), and
// prints a few lines of its own straight to stderr ("Bogus memory allocation size" when a
// picture is too large to hold). Once QuietPoppler() has run, neither reaches the user's
// terminal: while a PopplerMessages lives on a thread, what poppler says on that thread is
// looked at, and PictureFault() tells whether a picture on the page could not be drawn. Every
// other line written to stderr passes through unchanged.

#include <QString>

// Routes poppler's messages as above; once per process, before poppler is first used.
void QuietPoppler();

class PopplerMessages {
public:
    PopplerMessages();
    ~PopplerMessages();
    PopplerMessages(const PopplerMessages&) = delete;
    PopplerMessages& operator=(const PopplerMessages&) = delete;

    // Called with each message poppler gives on this thread while this lives.
    void Take(const QString& message);
    // Why a picture on the page was not drawn, as the end of a sentence ("a JPEG 2000 picture on
    // it is damaged"); empty when poppler reported no such fault.
    const QString& PictureFault() const { return m_pictureFault; }

private:
    PopplerMessages* m_outer;
    QString m_pictureFault;
};
