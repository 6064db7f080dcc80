// Saves and loads a log of one million lines, and writes and reads the same
// number of bytes with plain buffered stdio, so the cost of the log format is
// seen against the cost of the bytes themselves. Prints the two ratios last.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.LogRam.h"
#include "core/platform/Platform.h"

namespace {

constexpr int kLines = 1000000;

struct Fixture {
    TRamLog log{false, nullptr, false};
    std::wstring folder = platform::TempFolder();
    std::wstring logFile = folder + L"quill-benchmark.logbin";
    std::wstring plainFile = folder + L"quill-benchmark.bin";
    int64_t fileBytes = 0;

    Fixture()
    {
        const TLogVerbLvl levels[] = {lvVerbose, lvInfos, lvInfos, lvWarnings, lvErrors};
        for (int i = 0; i < kLines; ++i)
            log.Lines->AddNewLine(L"Step " + std::to_wstring(i) + L": removed C:\\ProgramData\\Battle.net\\Agent",
                                  levels[i % 5], i % 10 == 0);
        log.SaveToFile(logFile);
        std::FILE* f = std::fopen(Narrow(logFile).c_str(), "rb");
        std::fseek(f, 0, SEEK_END);
        fileBytes = std::ftell(f);
        std::fclose(f);
        // PlainRead's file, there also when PlainWrite is filtered out.
        f = std::fopen(Narrow(plainFile).c_str(), "wb");
        const std::vector<char> bytes(static_cast<size_t>(fileBytes), 'x');
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    ~Fixture()
    {
        std::remove(Narrow(logFile).c_str());
        std::remove(Narrow(plainFile).c_str());
    }
    static std::string Narrow(const std::wstring& path) { return WideToUtf8(platform::NativePath(path)); }
};

Fixture& Data()
{
    static Fixture fixture;
    return fixture;
}

// The plain baseline moves the bytes in pieces of about one log line.
constexpr size_t kPiece = 64;

void LogSave(benchmark::State& state)
{
    auto& d = Data();
    for (auto _ : state) d.log.SaveToFile(d.logFile);
    state.SetBytesProcessed(state.iterations() * d.fileBytes);
}

void LogLoad(benchmark::State& state)
{
    auto& d = Data();
    TRamLog loaded(false, nullptr, false);
    for (auto _ : state) {
        if (!loaded.LoadFromFile(d.logFile)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded.Lines->Count());
    }
    state.SetBytesProcessed(state.iterations() * d.fileBytes);
}

void PlainWrite(benchmark::State& state)
{
    auto& d = Data();
    const std::vector<char> bytes(static_cast<size_t>(d.fileBytes), 'x');
    for (auto _ : state) {
        std::FILE* f = std::fopen(Fixture::Narrow(d.plainFile).c_str(), "wb");
        for (size_t at = 0; at < bytes.size(); at += kPiece)
            std::fwrite(bytes.data() + at, 1, std::min(kPiece, bytes.size() - at), f);
        std::fclose(f);
    }
    state.SetBytesProcessed(state.iterations() * d.fileBytes);
}

void PlainRead(benchmark::State& state)
{
    auto& d = Data();
    std::vector<char> bytes(static_cast<size_t>(d.fileBytes));
    for (auto _ : state) {
        std::FILE* f = std::fopen(Fixture::Narrow(d.plainFile).c_str(), "rb");
        size_t got = 0;
        for (size_t at = 0; at < bytes.size(); at += kPiece)
            got += std::fread(bytes.data() + at, 1, std::min(kPiece, bytes.size() - at), f);
        std::fclose(f);
        if (got != bytes.size()) state.SkipWithError("short read");
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * d.fileBytes);
}

BENCHMARK(PlainWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(LogSave)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(LogLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Keeps each benchmark's throughput for the closing ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            const double bytes = static_cast<double>(run.iterations) * static_cast<double>(Data().fileBytes);
            FThroughput[run.benchmark_name()] = {bytes / run.real_accumulated_time, bytes / run.cpu_accumulated_time};
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double mib = 1024.0 * 1024.0;
        std::printf("\nlog file: %.1f MB for %d lines\n", Data().fileBytes / 1e6, kLines);
        // Wall-clock time counts the disk; CPU time is steadier on a busy machine.
        for (int cpu = 0; cpu < 2; ++cpu) {
            std::printf("%s time:\n", cpu ? "CPU" : "wall-clock");
            for (const auto& [log, plain] : {std::pair{"LogSave", "PlainWrite"}, std::pair{"LogLoad", "PlainRead"}}) {
                const double a = Rate(log, cpu), b = Rate(plain, cpu);
                if (a > 0 && b > 0)
                    std::printf("  %-8s %8.1f MiB/s   %-10s %8.1f MiB/s   plain/log = %.2f\n", log, a / mib, plain,
                                b / mib, b / a);
            }
        }
    }

private:
    double Rate(const std::string& prefix, int cpu) const
    {
        for (const auto& [name, rate] : FThroughput)
            if (name.rfind(prefix, 0) == 0) return cpu ? rate.second : rate.first;
        return 0;
    }
    std::map<std::string, std::pair<double, double>> FThroughput; // wall-clock, CPU bytes per second
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
