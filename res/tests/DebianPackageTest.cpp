// SPDX-License-Identifier: GPL-3.0-or-later
// The Debian package as a packager checks it: cpack makes one .deb that lintian passes (pedantic
// included), that holds the installed tree and that names the packages loaded only at run time.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds the package with cpack into a temporary directory, then questions that one file with
// dpkg-deb and lintian. Each tool runs through a helper that waits for it and hands back its exit
// code and both output streams. The build and the count of packages are fatal checks, because the
// later steps need the path of the one package; the rest report and go on.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

Outcome Execute(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The wait also fails when the program cannot be started. Either way the caller gets exit code
    // -1 and empty output, so a missing tool shows up as a failed expectation.
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(DebianPackage, IsCleanForLintianAndPullsWhatIsLoadedAtRunTime)
{
    QTemporaryDir output;
    const Outcome cpack =
        Execute(QStringLiteral(CPACK_COMMAND),
                {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                 QStringLiteral(BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), output.path()});
    ASSERT_EQ(cpack.exitCode, 0) << cpack.out.toStdString() << cpack.err.toStdString();
    const QStringList debs = QDir(output.path()).entryList({QStringLiteral("inkferry_*.deb")}, QDir::Files);
    ASSERT_EQ(debs.size(), 1) << debs.join(u' ').toStdString();
    // The underscore after the version pins its end: 1.2 would not pass for 1.20, nor for 1.2-1.
    EXPECT_TRUE(debs.first().startsWith(QStringLiteral("inkferry_" INKFERRY_VERSION "_")))
        << debs.first().toStdString();
    const QString deb = output.filePath(debs.first());

    const Outcome depends =
        Execute(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Depends")});
    for (const char* package :
         {"qt6-image-formats-plugins", "libqt6svg6", "qt6-translations-l10n", "fonts-ipafont-gothic",
          "libqt6widgets6", "libqt6network6", "libuchardet0", "libharfbuzz0b", "libheif1", "libarchive13"}) {
        // A substring match, so a version constraint after the name does no harm.
        EXPECT_TRUE(depends.out.contains(QLatin1String(package)))
            << package << " in " << depends.out.toStdString();
    }

    const Outcome contents = Execute(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb});
    for (const char* file :
         {"./usr/bin/inkferry", "./usr/bin/inkferry-pages", "./usr/share/man/man1/inkferry.1.gz",
          "./usr/share/man/man1/inkferry-pages.1.gz", "./usr/share/doc/inkferry/copyright",
          "./usr/share/applications/" INKFERRY_APP_ID ".desktop",
          "./usr/share/metainfo/" INKFERRY_APP_ID ".metainfo.xml"}) {
        EXPECT_TRUE(contents.out.contains(QLatin1String(file))) << file;
    }

    const Outcome lintian = Execute(QStringLiteral("lintian"), {QStringLiteral("--pedantic"), deb});
    EXPECT_EQ(lintian.exitCode, 0) << lintian.out.toStdString() << lintian.err.toStdString();
    // Lintian can print weaker tags and still exit with 0, so its output has to be empty as well.
    EXPECT_EQ(lintian.out, QString()) << lintian.out.toStdString();
}

} // namespace
