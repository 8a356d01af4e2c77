// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "intake/IntakeRefusal.h"

namespace {

// Checks which refusal RefusalOf gives for a document's failure, the document's path and, where a
// page's picture was refused, the load error of that picture. Each DocumentCase row feeds the one
// parameterized test, which calls RefusalOf and compares the answer with the row's expected
// refusal. Those rows share a path with no file behind it, so there CannotOpen comes out as
// CannotRead. The last test gives the same failure with the path of a real folder and expects
// Folder, since the answer also depends on what lies at the path.
struct DocumentCase {
    // Becomes the gtest test name, so it must be unique in the table and hold only letters, digits
    // and underscores.
    const char* name;
    DocumentFailure failure;
    // None in each row whose failure is not PictureRefused. The PictureRefused rows are told apart
    // by this alone: OutOfMemory gives TooLarge, CannotOpen gives Damaged.
    RasterLoadError picture;
    IntakeRefusal refusal;
};

class DocumentRefusalTest : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(DocumentRefusalTest, GroupsTheDocumentsFailure)
{
    const DocumentCase& c = GetParam();
    EXPECT_EQ(RefusalOf(c.failure, QStringLiteral("/no/such/book.cbz"), c.picture), c.refusal);
}

// A page's picture is read from the document's bytes, never from a path: whatever says it could
// not be opened is damage to the document, not a file the user named.
INSTANTIATE_TEST_SUITE_P(
    Failures, DocumentRefusalTest,
    ::testing::Values(
        DocumentCase{"None", DocumentFailure::None, RasterLoadError::None, IntakeRefusal::None},
        DocumentCase{"CannotOpen", DocumentFailure::CannotOpen, RasterLoadError::None,
                     IntakeRefusal::CannotRead},
        DocumentCase{"Damaged", DocumentFailure::Damaged, RasterLoadError::None, IntakeRefusal::Damaged},
        DocumentCase{"Protected", DocumentFailure::Protected, RasterLoadError::None,
                     IntakeRefusal::Protected},
        DocumentCase{"TooLarge", DocumentFailure::TooLarge, RasterLoadError::None, IntakeRefusal::TooLarge},
        DocumentCase{"NoPages", DocumentFailure::NoPages, RasterLoadError::None, IntakeRefusal::NoPages},
        DocumentCase{"PagesOutside", DocumentFailure::PagesOutside, RasterLoadError::None,
                     IntakeRefusal::NoPages},
        DocumentCase{"Stopped", DocumentFailure::Stopped, RasterLoadError::None, IntakeRefusal::Stopped},
        DocumentCase{"PictureNotAPicture", DocumentFailure::PictureRefused, RasterLoadError::NotAPicture,
                     IntakeRefusal::NotAPicture},
        DocumentCase{"PictureNeedsFonts", DocumentFailure::PictureRefused, RasterLoadError::NeedsFonts,
                     IntakeRefusal::NotAPicture},
        DocumentCase{"PictureDamaged", DocumentFailure::PictureRefused, RasterLoadError::Damaged,
                     IntakeRefusal::Damaged},
        DocumentCase{"PictureCannotOpen", DocumentFailure::PictureRefused, RasterLoadError::CannotOpen,
                     IntakeRefusal::Damaged},
        DocumentCase{"PictureNotAFile", DocumentFailure::PictureRefused, RasterLoadError::NotAFile,
                     IntakeRefusal::Damaged},
        DocumentCase{"PictureOutOfMemory", DocumentFailure::PictureRefused, RasterLoadError::OutOfMemory,
                     IntakeRefusal::TooLarge}),
    [](const ::testing::TestParamInfo<DocumentCase>& info) { return std::string(info.param.name); });

TEST(DocumentRefusal, AFolderThatCannotBeOpenedIsAFolder)
{
    // Must outlive the call below: the destructor deletes the folder, and the path would then lead
    // to nothing.
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_EQ(RefusalOf(DocumentFailure::CannotOpen, folder.path()), IntakeRefusal::Folder);
}

} // namespace
