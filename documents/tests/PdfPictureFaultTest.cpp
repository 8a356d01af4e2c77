// SPDX-License-Identifier: GPL-3.0-or-later
// A page whose picture poppler cannot decode is kept as drawn and said to be incomplete, and
// what poppler prints itself about it never reaches stderr.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

#include "documents/PdfSource.h"
#include "testsupport/HeavyPdfFixture.h"
#include "testsupport/TestFiles.h"

namespace {

// A zlib stream, as /FlateDecode takes it: qCompress's without its length in front.
QByteArray Deflated(const QByteArray& bytes)
{
    return qCompress(bytes).mid(4);
}

struct FaultCase {
    const char* label;
    QByteArray entries;
    QByteArray data;
    const char* said; // in the page's sentence; empty for a clean picture
};

std::vector<FaultCase> Cases()
{
    const QByteArray grey = "/Width 200 /Height 200 /ColorSpace /DeviceGray ";
    return {
        {"JPEG2000", grey + "/BitsPerComponent 8 /Filter /JPXDecode",
         QByteArray("\x00\x00\x00\x0cjP  \r\n\x87\n", 12) + QByteArray("damaged").repeated(40),
         "a JPEG 2000 picture on it is damaged"},
        {"JBIG2", grey + "/BitsPerComponent 1 /Filter /JBIG2Decode",
         QByteArray("\x00\x00\x00\x00\x30\x00\x01\x00\x00\x00\x13", 11) + QByteArray(100, '\xff'),
         "a JBIG2 picture on it is damaged"},
        // Too wide for poppler's allocator, which says so on stderr itself.
        {"TooWide",
         "/Width 2000000000 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode",
         Deflated(QByteArray(1000, '\x80')), "a picture on it is too large to draw"},
        {"Clean", "/Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode",
         Deflated(QByteArray("\x00\x40\x80\xc0", 4)), ""},
    };
}

// stderr's descriptor written into a file while it lives.
class CapturedStandardError {
public:
    explicit CapturedStandardError(const QString& path)
        : m_file(std::fopen(path.toLocal8Bit().constData(), "w+")), m_saved(::dup(STDERR_FILENO))
    {
        std::fflush(stderr);
        ::dup2(::fileno(m_file), STDERR_FILENO);
    }
    ~CapturedStandardError() { Restore(); }
    void Restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
        std::fclose(m_file);
    }
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;

private:
    FILE* m_file;
    int m_saved;
};

class PdfPictureFault : public testing::TestWithParam<FaultCase> {};

// Before, each gave a white page and no word of it; the too wide one printed poppler's
// "Bogus memory allocation size" twice on stderr.
TEST_P(PdfPictureFault, ThePageIsKeptAndSaidToBeIncomplete)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("picture.pdf");
    ASSERT_TRUE(WriteFile(path, ImagePdf(GetParam().entries, GetParam().data)));
    const DocumentOpening opening = PdfSource::Open(path, DocumentOptions());
    ASSERT_EQ(opening.error, DocumentFailure::None) << opening.message.toStdString();

    const QString captured = folder.filePath("stderr.txt");
    CapturedStandardError capture(captured);
    const DocumentPage page = opening.source->LoadPage(0, {});
    std::fputs("a line of our own\n", stderr);
    capture.Restore();

    ASSERT_FALSE(page.picture.IsNull());
    EXPECT_EQ(page.failure, DocumentFailure::None);
    const QString said = QString::fromLatin1(GetParam().said);
    if (said.isEmpty()) {
        EXPECT_TRUE(page.error.isEmpty()) << page.error.toStdString();
    } else {
        EXPECT_TRUE(page.error.contains("drew with errors")) << page.error.toStdString();
        EXPECT_TRUE(page.error.contains(said)) << page.error.toStdString();
    }
    EXPECT_EQ(ReadFile(captured), QByteArray("a line of our own\n"));
}

INSTANTIATE_TEST_SUITE_P(Pictures, PdfPictureFault, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.label);
                         });

} // namespace
