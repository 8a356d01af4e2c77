// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher's plain reading of inkferry.conf: which files it takes as leaving pictures plain,
// and that the full program's loader reads each of those as the defaults for a picture, with no
// note to print.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "companion/PlainOptionsFile.h"
#include "settings/ProcessingOptionsFile.h"
#include "settings/ProcessingOptionsKeys.h"
#include "testsupport/TestFiles.h"

namespace {

// What the loader gives for a picture: the options without those only texts and documents take.
ProcessingOptions PictureOptions(ProcessingOptions options)
{
    // Texts and reflow go back to their defaults, so that comparing the result with
    // ProcessingOptions{} judges the picture options alone.
    options.text = TextOptions{};
    options.reflow = false;
    return options;
}

class PlainOptionsFileTest : public ::testing::Test {
protected:
    QString Path(const char* name) const { return m_folder.filePath(QString::fromLatin1(name)); }

    // The file's text is plain for pictures in the full program's eyes too: the defaults, no note.
    void ExpectTheLoaderAgrees(const QByteArray& text) const
    {
        const QString path = Path("agree.conf");
        ASSERT_TRUE(WriteFile(path, text));
        // Both results count: the loader can give default options and still add a note about a
        // value it did not accept, and such a text must not be taken as plain.
        QStringList notes;
        EXPECT_EQ(PictureOptions(LoadProcessingOptionsFile(path, &notes)), ProcessingOptions{})
            << text.toStdString();
        EXPECT_TRUE(notes.isEmpty()) << notes.join(u'\n').toStdString();
    }

    QTemporaryDir m_folder;
};

// One options text and the answer expected for it. The name also becomes the name of the test.
struct TextCase {
    const char* name;
    const char* text;
    bool plain;
};

class PlainOptionsTextTest : public PlainOptionsFileTest, public ::testing::WithParamInterface<TextCase> {};

// GoogleTest finds this through the namespace of TextCase and prints the name for a failing case,
// instead of the raw bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.name;
}

TEST_P(PlainOptionsTextTest, TakesOnlyWhatCertainlyLeavesPicturesPlain)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(OptionsTextLeavesPicturesPlain(c.text), c.plain);
    // Agreement is asked for in one direction only: a text taken as plain must give the loader's
    // defaults. A refused text is not compared, so false does not claim that a picture would come
    // out differently.
    if (c.plain)
        ExpectTheLoaderAgrees(c.text);
}

// An empty text is plain, but blank lines, a comment or the header alone are not: each other plain
// row has the [processing] header and at least one key. Many refused rows hold a harmless value in
// an unusual spelling, such as quotes, carriage returns or a byte order mark, so loosening the
// reader has to be weighed against the loader row by row.
const TextCase kTextCases[] = {
    {"Empty", "", true},
    {"CommentsBlanksAndSpaces", "; by hand\n\n[processing]\n  ; gamma\n\tgamma = 1.0\t\nkernel=fs\n", true},
    {"TextKeysOnly",
     "[processing]\naozora=auto\nruby=drop\nvertical=true\nkinsoku=0\nreflow=1\nchapter-breaks=false\n",
     true},
    {"NoLastNewline", "[processing]\ncontrast=0", true},
    {"RepeatedKey", "[processing]\nstrips=0\nstrips=false\n", true},
    {"BlankLinesOnly", "\n\n", false},
    {"HeaderOnly", "[processing]\n", false},
    {"CommentOnly", "; nothing\n", false},
    {"Gamma", "[processing]\ngamma=1.8\n", false},
    {"Spreads", "[processing]\nspreads=split\n", false},
    {"Order", "[processing]\norder=rtl\n", false},
    {"CropStrength", "[processing]\ncrop-strength=01\n", false},
    {"Autolevel", "[processing]\nautolevel=true\n", false},
    {"Kernel", "[processing]\nkernel=atkinson\n", false},
    {"SwitchInCapitals", "[processing]\nserpentine=False\n", false},
    {"EmptyValue", "[processing]\ngamma=\n", false},
    {"TextValueTheLoaderNotes", "[processing]\nvertical=yes\n", false},
    {"KeyBeforeTheGroup", "gamma=1\n[processing]\nkernel=fs\n", false},
    {"AnotherGroup", "[processing]\nkernel=fs\n[General]\nkernel=fs\n", false},
    {"GroupTwice", "[processing]\nkernel=fs\n[processing]\nkernel=fs\n", false},
    {"GroupWithSomethingAfter", "[processing] ; x\nkernel=fs\n", false},
    {"UnknownKey", "[processing]\nkernel=fs\nsharpen=1\n", false},
    {"KeyInCapitals", "[processing]\nGamma=1\n", false},
    {"KeyInAGroupPath", "[processing]\nprocessing/gamma=1\n", false},
    {"HashLine", "[processing]\n# a note\nkernel=fs\n", false},
    {"LineWithoutEquals", "[processing]\nkernel=fs\nkernel\n", false},
    {"PercentEscape", "[processing]\n%67amma=1\n", false},
    {"Quoted", "[processing]\ngamma=\"1\"\n", false},
    {"Backslash", "[processing]\nkernel=f\\\ns\n", false},
    {"CommentAfterAValue", "[processing]\ngamma=1 ;x\n", false},
    {"CarriageReturns", "[processing]\r\ngamma=1\r\n", false},
    {"ByteOrderMark", "\xef\xbb\xbf[processing]\ngamma=1\n", false},
};

INSTANTIATE_TEST_SUITE_P(Files, PlainOptionsTextTest, testing::ValuesIn(kTextCases),
                         [](const testing::TestParamInfo<TextCase>& info) {
                             // GoogleTest needs these names to be unique and made of letters,
                             // digits and underscores, so a new row's name may hold no spaces or
                             // hyphens.
                             return std::string(info.param.name);
                         });

TEST_F(PlainOptionsFileTest, EveryListedValueIsOneTheLoaderTakesForTheDefaults)
{
    // Each listed value is tried alone in a file of one key. For the key kernel and the value fs
    // the text would be "[processing]\nkernel=fs\n". A value added to the list that the loader
    // reads as something else, or notes, fails here.
    for (const PlainProcessingKey& known : kPlainProcessingKeys) {
        for (const std::string_view value : known.values) {
            // An empty entry would build a line like "gamma=", which the EmptyValue row expects to
            // be refused.
            if (value.empty())
                continue;
            // The value is a string_view, which need not end in a NUL, so its size is passed along
            // with its data.
            const QByteArray text = QByteArray("[processing]\n") + known.key + '=' +
                                    QByteArray(value.data(), qsizetype(value.size())) + '\n';
            EXPECT_TRUE(OptionsTextLeavesPicturesPlain(text.toStdString())) << text.toStdString();
            ExpectTheLoaderAgrees(text);
        }
    }
}

TEST_F(PlainOptionsFileTest, TakesTheSavedDefaultsAndTextOptionsButNoPictureOption)
{
    using Change = std::function<void(ProcessingOptions&)>;
    // Each row changes freshly made default options and says whether the saved file still counts
    // as plain. The rows expected to be false change one picture option each, so a failure points
    // at the option that was missed. std::function gives the lambdas one common type, so that they
    // fit in one array.
    const std::pair<Change, bool> saves[] = {
        {[](ProcessingOptions&) {}, true},
        {[](ProcessingOptions& o) {
             // Text options and reflow move away from their defaults together, and the file must
             // still be plain, since a picture does not use them.
             o.text = TextOptions{AozoraMode::Auto, RubyMode::Drop, true, false, false};
             o.reflow = true;
         },
         true},
        {[](ProcessingOptions& o) { o.order = ReadingOrder::RightToLeft; }, false},
        {[](ProcessingOptions& o) { o.spreads = SpreadHandling::Both; }, false},
        {[](ProcessingOptions& o) { o.crop = CropMode::Numbers; }, false},
        {[](ProcessingOptions& o) { o.cropStrength = 2; }, false},
        {[](ProcessingOptions& o) { o.strips = true; }, false},
        {[](ProcessingOptions& o) { o.gamma = 1.8; }, false},
        {[](ProcessingOptions& o) { o.autolevel = true; }, false},
        {[](ProcessingOptions& o) { o.contrast = -1; }, false},
        {[](ProcessingOptions& o) { o.kernel = DiffusionKernel::Bayer; }, false},
        {[](ProcessingOptions& o) { o.serpentine = true; }, false},
    };
    const QString path = Path("inkferry.conf");
    int i = 0;
    for (const auto& [change, plain] : saves) {
        ProcessingOptions options;
        change(options);
        // This is a round trip between two pieces of code: the full program's writer makes the
        // file and the launcher's reader judges it. A change in how options are written can
        // therefore fail here even though the table of texts still passes.
        ASSERT_TRUE(SaveProcessingOptionsFile(options, path));
        // The launcher's function takes a C string path, so the QString is turned into the bytes
        // the file system uses.
        EXPECT_EQ(OptionsFileLeavesPicturesPlain(QFile::encodeName(path).constData()), plain)
            << "save " << i << ":\n"
            << ReadFile(path).toStdString();
        ++i;
    }
}

TEST_F(PlainOptionsFileTest, TakesOnlyASmallRegularFileOrNone)
{
    // The same plain text serves the file, the link's target and the large file, so what differs
    // between those cases is the kind or size of the file.
    const QByteArray defaults = "[processing]\ngamma=1\n";
    const QString file = Path("defaults.conf");
    ASSERT_TRUE(WriteFile(file, defaults));
    const QString link = Path("link.conf");
    ASSERT_TRUE(QFile::link(file, link));
    const QString dangling = Path("dangling.conf");
    // The target does not exist. A missing file counts as plain, but a link to a missing file must
    // not, so the link itself has to be noticed.
    ASSERT_TRUE(QFile::link(Path("none.conf"), dangling));
    const QString folder = Path("folder.conf");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString pipe = Path("pipe.conf");
    // Nothing ever writes to this pipe. An ordinary blocking open for reading would wait for a
    // writer, and the test would hang instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString large = Path("large.conf");
    // The 21 bytes of defaults and 5000 spaces make a file of 5021 bytes, which is over the size
    // the reader takes.
    ASSERT_TRUE(WriteFile(large, defaults + QByteArray(5000, ' ')));

    // No file, or no folder to hold one, counts as plain. Anything else that is not a small
    // regular file is refused, even where its contents would be plain.
    const std::pair<QString, bool> cases[] = {
        {file, true},
        {Path("none.conf"), true},
        {Path("no/such/folder.conf"), true},
        {link, false},
        {dangling, false},
        {folder, false},
        {pipe, false},
        {large, false},
    };
    for (const auto& [path, plain] : cases)
        EXPECT_EQ(OptionsFileLeavesPicturesPlain(QFile::encodeName(path).constData()), plain)
            << path.toStdString();

    // The super-user reads any file.
    if (::geteuid() != 0) {
        // This comes after the loop because the loop needs the file readable. A file that exists
        // but cannot be read is refused, unlike one that is missing.
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0), 0);
        EXPECT_FALSE(OptionsFileLeavesPicturesPlain(QFile::encodeName(file).constData()));
    }
}

} // namespace
