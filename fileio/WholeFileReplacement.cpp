// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileio/WholeFileReplacement.h"

#include "fileio/ErrorText.h"
#include "i18n/SystemErrorText.h"

#include <cerrno>

// Drives one QSaveFile through opening, writing and committing, and turns each failed step into
// false plus a stored reason. A failed Write or Commit also cancels, so a later Commit cannot
// replace the old file.
WholeFileReplacement::WholeFileReplacement(const QString& path) : m_file(path)
{
    m_file.setDirectWriteFallback(false);
}

bool WholeFileReplacement::Open()
{
    return m_file.open(QIODevice::WriteOnly) || Fail();
}

bool WholeFileReplacement::Write(const QByteArray& bytes)
{
    if (m_file.write(bytes) == bytes.size())
        return true;
    // The reason is taken first, since cancelWriting() sets an error of its own.
    Fail();
    m_file.cancelWriting();
    return false;
}

bool WholeFileReplacement::Commit()
{
    // The chain stops at the first failure, so the rename is reached only after a good flush;
    // error() also catches a failed write made through Device().
    if (m_file.flush() && m_file.error() == QFileDevice::NoError && m_file.commit())
        return true;
    Fail();
    m_file.cancelWriting();
    return false;
}

void WholeFileReplacement::Cancel()
{
    m_file.cancelWriting();
}

bool WholeFileReplacement::Fail()
{
    // QSaveFile words some failures "Unknown error" (a full disk at the flush); the system's own
    // reason is still in errno then.
    const int code = errno;
    m_reason = m_file.errorString();
    if ((m_reason.isEmpty() || m_reason == QLatin1String("Unknown error")) && code != 0)
        m_reason = SystemErrorText(code);
    return false;
}

bool ReplaceFileWhole(const QString& path, const QByteArray& bytes, QString* reason)
{
    WholeFileReplacement file(path);
    if (file.Open() && file.Write(bytes) && file.Commit())
        return true;
    SetError(reason, file.Reason());
    return false;
}
