// SPDX-License-Identifier: GPL-3.0-or-later
// Sending 500 pages of about 105 KB to a local folder, against `cp` of the same files followed by
// `sync`, in the same run. Both end with the pages durable on disk; the ratio send / (cp + sync)
// is printed at the end (the target is at most 2).
//
// The folders live under $INKFERRY_BENCH_DIR when set, else the system's temporary folder.

#include "device/PageCopier.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr int kPages = 500;
constexpr int kPageBytes = 105 * 1024;

struct Fixture {
    Fixture()
        : base(qEnvironmentVariableIsSet("INKFERRY_BENCH_DIR")
                   ? qEnvironmentVariable("INKFERRY_BENCH_DIR") + QStringLiteral("/inkferry-bench-XXXXXX")
                   : QDir::tempPath() + QStringLiteral("/inkferry-bench-XXXXXX"))
    {
        work = base.filePath(QStringLiteral("work"));
        QDir().mkpath(work);
        QByteArray bytes(kPageBytes, Qt::Uninitialized);
        for (int page = 1; page <= kPages; ++page) {
            for (int i = 0; i < kPageBytes; ++i)
                bytes[i] = static_cast<char>((i * 31 + page * 7) >> 3);
            QFile file(QStringLiteral("%1/%2.bmp").arg(work).arg(page, 5, 10, QLatin1Char('0')));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                std::abort();
        }
        std::system("sync"); // start both measurements with nothing pending
    }

    // A fresh, empty destination; the previous one is removed first (outside the timing).
    QString FreshDestination()
    {
        QString destination = base.filePath(QStringLiteral("IMPORT"));
        QDir(destination).removeRecursively();
        QDir().mkpath(destination);
        std::system("sync");
        return destination;
    }

    QTemporaryDir base;
    QString work;
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

int Run(const std::string& script, const QString& from, const QString& to)
{
    const std::string source = from.toStdString();
    const std::string destination = to.toStdString();
    char sh[] = "/bin/sh";
    char dashC[] = "-c";
    std::string command = script;
    char name[] = "bench";
    char* argv[] = {sh,
                    dashC,
                    command.data(),
                    name,
                    const_cast<char*>(source.c_str()),
                    const_cast<char*>(destination.c_str()),
                    nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_SendPages(benchmark::State& state)
{
    Fixture& fixture = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        const QString destination = fixture.FreshDestination();
        state.ResumeTiming();
        const SendReport report = SendPages(fixture.work, destination, {});
        if (report.copied.size() != kPages)
            state.SkipWithError("not every page was sent");
    }
    state.SetBytesProcessed(state.iterations() * kPages * qint64(kPageBytes));
}

void BM_CpThenSync(benchmark::State& state)
{
    Fixture& fixture = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        const QString destination = fixture.FreshDestination();
        state.ResumeTiming();
        if (Run("cp -- \"$1\"/*.bmp \"$2\"/ && sync", fixture.work, destination) != 0)
            state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(state.iterations() * kPages * qint64(kPageBytes));
}

BENCHMARK(BM_CpThenSync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_SendPages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// Remembers each benchmark's real time per iteration to print the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    const std::map<std::string, double>& Times() const { return m_times; }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& times = reporter.Times();
    const auto send = times.find("BM_SendPages/iterations:10/real_time");
    const auto copy = times.find("BM_CpThenSync/iterations:10/real_time");
    if (send != times.end() && copy != times.end() && copy->second > 0)
        std::printf("send / (cp + sync) = %.2f (target <= 2)\n", send->second / copy->second);
    benchmark::Shutdown();
    return 0;
}
