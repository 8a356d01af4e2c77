// SPDX-License-Identifier: GPL-3.0-or-later
// An EPUB is read in its spine's order: each document's text as paragraphs, a heading beginning a
// page, ruby kept or dropped, a picture on its own as a part; DRM and damage refuse the book.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "documents/EpubBook.h"
#include "testsupport/DocumentFixtures.h"
#include "testsupport/TestPictures.h"

namespace {

// Names the package file. As that lies in OEBPS/, the paths in its manifest are relative to OEBPS/
// and not to the archive's root.
const QByteArray kContainer = R"(<?xml version="1.0"?>
<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">
  <rootfiles><rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles>
</container>)";

// The manifest lists c2 before c1 and the cover last, so only the spine gives the reading order.
// The href three%20b.xhtml has to be decoded to find the entry "three b.xhtml", and plate is a
// picture standing in the spine without a document around it.
const QByteArray kPackage = R"(<?xml version="1.0"?>
<package xmlns="http://www.idpf.org/2007/opf" version="3.0" unique-identifier="id">
  <manifest>
    <item id="c2" href="text/two.xhtml" media-type="application/xhtml+xml"/>
    <item id="c1" href="text/one.xhtml" media-type="application/xhtml+xml"/>
    <item id="plate" href="images/plate.png" media-type="image/png"/>
    <item id="c3" href="text/three%20b.xhtml" media-type="application/xhtml+xml"/>
    <item id="cover" href="cover.xhtml" media-type="application/xhtml+xml"/>
  </manifest>
  <spine><itemref idref="cover"/><itemref idref="c1"/><itemref idref="c2"/><itemref idref="plate"/><itemref idref="c3"/></spine>
</package>)";

// Wraps a body in a full document whose head holds a title, a style and a script: none of their
// text may turn up among the lines read.
QByteArray Xhtml(const QByteArray& body)
{
    return R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE html><html xmlns="http://www.w3.org/1999/xhtml"><head><title>t</title>
<style>p { color: red }</style><script>var x = 1;</script></head><body>)" +
           body + "</body></html>";
}

// A sound book that other tests alter. The cover document holds nothing but an image, whose path
// is relative to that document; cover.png is not in the manifest, so it can only be found by its
// path.
QList<ArchiveFile> Book()
{
    const QByteArray png = PngBytes(UniformPicture(30, 40, qRgb(10, 10, 10)));
    return {
        {"mimetype", "application/epub+zip"},
        {"META-INF/container.xml", kContainer},
        {"OEBPS/content.opf", kPackage},
        {"OEBPS/cover.xhtml", Xhtml(R"(<div><img src="images/cover.png" alt=""/></div>)")},
        {"OEBPS/images/cover.png", png},
        {"OEBPS/images/plate.png", png},
        {"OEBPS/text/one.xhtml", Xhtml("<h1>Chapter One</h1><p>It   was\n a <em>dark</em>&nbsp;night.</p>"
                                       "<p>Line one<br/>line two</p>")},
        {"OEBPS/text/two.xhtml",
         Xhtml("<h2>Chapter "
               "Two</h2><p><ruby>漢字<rp>(</rp><rt>かんじ</rt><rp>)</rp></ruby>を読む&amp;書く</p>")},
        {"OEBPS/text/three b.xhtml", Xhtml("<p>The end.</p>")},
    };
}

class EpubBookTest : public testing::Test {
protected:
    QString Write(const QString& name, const QList<ArchiveFile>& files)
    {
        QString path = m_folder.filePath(name);
        EXPECT_TRUE(WriteArchive(path, "zip", files));
        return path;
    }
    QTemporaryDir m_folder;
};

TEST_F(EpubBookTest, TheSpineIsReadInOrderWithPicturesInTheirPlace)
{
    const EpubBook book = ReadEpub(Write("book.epub", Book()));
    ASSERT_EQ(book.error, DocumentFailure::None) << book.message.toStdString();
    // Five spine items give four parts: the cover picture, the documents one and two joined into
    // one text, the plate, and the last text. A picture ends the text before it. ASSERT keeps the
    // indexing below in range.
    ASSERT_EQ(book.parts.size(), 4u);
    EXPECT_TRUE(book.parts[0].IsPicture());
    EXPECT_EQ(book.parts[0].name, "OEBPS/images/cover.png");
    EXPECT_EQ(book.parts[1].text.lines,
              QStringList({"Chapter One", "It was a dark\u00a0night.", "Line one", "line two", "Chapter Two",
                           "漢字（かんじ）を読む&書く"}));
    // The second chapter begins a page.
    EXPECT_EQ(book.parts[1].text.pageBreaks, std::vector<qsizetype>({4}));
    EXPECT_TRUE(book.parts[2].IsPicture());
    EXPECT_EQ(book.parts[2].name, "OEBPS/images/plate.png");
    EXPECT_EQ(book.parts[3].text.lines, QStringList({"The end."}));
}

TEST_F(EpubBookTest, RubyDroppedAndNoChapterBreaks)
{
    EpubReadOptions options;
    options.ruby = RubyMode::Drop;
    options.chapterBreaks = false;
    const EpubBook book = ReadEpub(Write("book.epub", Book()), options);
    ASSERT_EQ(book.error, DocumentFailure::None) << book.message.toStdString();
    ASSERT_EQ(book.parts.size(), 4u);
    // The reading goes together with its rp brackets, leaving only the base text.
    EXPECT_EQ(book.parts[1].text.lines.last(), "漢字を読む&書く");
    EXPECT_TRUE(book.parts[1].text.pageBreaks.empty());
}

TEST_F(EpubBookTest, ABookProtectedAgainstCopyingIsRefused)
{
    QList<ArchiveFile> files = Book();
    // One document declared as encrypted with AES is enough to refuse the book. The entry itself
    // is still plain text here, so the refusal rests on this declaration.
    files.append(ArchiveFile{"META-INF/encryption.xml",
                             R"(<encryption xmlns="urn:oasis:names:tc:opendocument:xmlns:container"
 xmlns:enc="http://www.w3.org/2001/04/xmlenc#"><enc:EncryptedData>
 <enc:EncryptionMethod Algorithm="http://www.w3.org/2001/04/xmlenc#aes128-cbc"/>
 <enc:CipherData><enc:CipherReference URI="OEBPS/text/one.xhtml"/></enc:CipherData></enc:EncryptedData></encryption>)"});
    const EpubBook book = ReadEpub(Write("drm.epub", files));
    EXPECT_EQ(book.error, DocumentFailure::Protected);
    EXPECT_TRUE(book.message.contains("DRM")) << book.message.toStdString();
    // The other documents are readable, but a refused book gives none of them.
    EXPECT_TRUE(book.parts.empty());
}

TEST_F(EpubBookTest, ObfuscatedFontsAreNoProtection)
{
    QList<ArchiveFile> files = Book();
    // Differs from the declaration above in its algorithm, the EPUB standard's scheme for embedded
    // fonts, and in the file it names. Text and pictures stay readable, so the book must open.
    files.append(ArchiveFile{"META-INF/encryption.xml",
                             R"(<encryption xmlns="urn:oasis:names:tc:opendocument:xmlns:container"
 xmlns:enc="http://www.w3.org/2001/04/xmlenc#"><enc:EncryptedData>
 <enc:EncryptionMethod Algorithm="http://www.idpf.org/2008/embedding"/>
 <enc:CipherData><enc:CipherReference URI="OEBPS/fonts/a.otf"/></enc:CipherData></enc:EncryptedData></encryption>)"});
    EXPECT_EQ(ReadEpub(Write("fonts.epub", files)).error, DocumentFailure::None);
}

TEST_F(EpubBookTest, ADamagedBookIsRefusedWhole)
{
    // Copies the book in its order, leaving out the named file, or putting the replacement in its
    // place when one is given. An empty replacement therefore means removal.
    const auto without = [](const QString& name, const QByteArray& replacement = {}) {
        QList<ArchiveFile> files;
        for (const ArchiveFile& file : Book()) {
            if (file.name != name)
                files.append(file);
            else if (!replacement.isEmpty())
                files.append(ArchiveFile{file.name, replacement});
        }
        return files;
    };
    // No container, no package, a spine document that is missing, and one whose markup breaks off
    // before its closing tags.
    const QList<QList<ArchiveFile>> damaged = {
        without("META-INF/container.xml"),
        without("OEBPS/content.opf"),
        without("OEBPS/text/two.xhtml"),
        without("OEBPS/text/one.xhtml", "<html><body><p>cut off"),
    };
    for (const QList<ArchiveFile>& files : damaged) {
        const EpubBook book = ReadEpub(Write("damaged.epub", files));
        EXPECT_EQ(book.error, DocumentFailure::Damaged) << book.message.toStdString();
        // In the third case the cover and the first chapter come before the missing document; they
        // must not be returned as half a book.
        EXPECT_TRUE(book.parts.empty());
    }
}

} // namespace
