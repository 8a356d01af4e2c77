#include "fileio/WholeFileReplacement.h"

#include "fileio/ErrorText.h"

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
    Fail();
    m_file.cancelWriting();
    return false;
}

bool WholeFileReplacement::Commit()
{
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
    m_reason = m_file.errorString();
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
