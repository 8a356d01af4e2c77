// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a file whole under a name that nothing stands at, and never replaces a file that does.
//
// The bytes go to a hidden file beside the name and reach the disk first; then that file takes
// the name in one step that fails when the name has been taken meanwhile (by another program,
// or a second window). A failure leaves nothing behind.

#include <QByteArray>
#include <QString>

enum class NewFileWrite {
    Written,
    NameTaken, // something stands at the path; it was left as it is
    Failed,    // the file could not be written; error says why
};

NewFileWrite WriteNewFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);
