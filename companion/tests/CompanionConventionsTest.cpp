// The companion's manners as a command-line tool: its language, its help, its usage errors.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "testsupport/CompanionRunner.h"

namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

class CompanionConventionsTest : public ::testing::Test {
protected:
    // Runs inkferry-pages with only the variables given (besides a scratch home), so that the
    // caller's language settings do not leak in.
    Outcome Execute(const QStringList& arguments, const QStringList& variables = {}) const
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        for (const QString& variable : variables)
            environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        const CompanionRun run = RunCompanion(arguments, environment);
        return Outcome{run.exitCode, run.Out(), run.Err()};
    }

    // A root that is not the device: no IMPORT, EXPORT or BACKUP.
    QString NotADevice() const { return m_home.path(); }
    QString Work() const
    {
        QDir().mkpath(m_home.filePath(QStringLiteral("work")));
        return m_home.filePath(QStringLiteral("work"));
    }

    QTemporaryDir m_home;
};

TEST_F(CompanionConventionsTest, TheDeviceWarningFollowsTheLanguage)
{
    const QStringList arguments{QStringLiteral("send"), QStringLiteral("--work"), Work(),
                                QStringLiteral("--device"), NotADevice()};
    const struct {
        QStringList variables;
        QString expected;
    } cases[] = {
        {{}, QStringLiteral("WG-N10が見つかりません。")},
        {{QStringLiteral("LANG=C")}, QStringLiteral("WG-N10が見つかりません。")},
        {{QStringLiteral("LANG=ja_JP.UTF-8")}, QStringLiteral("WG-N10が見つかりません。")},
        {{QStringLiteral("LANG=en_US.UTF-8")}, QStringLiteral("WG-N10 not found.")},
    };
    for (const auto& c : cases) {
        const Outcome run = Execute(arguments, c.variables);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.section(u'\n', 0, 0), c.expected) << c.variables.join(u' ').toStdString();
    }
}

} // namespace
