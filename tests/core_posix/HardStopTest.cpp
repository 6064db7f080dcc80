// Hard stops: a child process writes the settings file (through our own INI
// engine, key after key) or saves the log over and over, and is killed at 100
// random moments. After every kill the file must read as a whole: every key
// holds the value of one write or the next, a log is the old save or the new
// one; never a torn or empty file. POSIX only: fork and SIGKILL stop a process
// where it stands, which is what a crash or a pulled plug does.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/QuillCore.IniFiles.h"
#include "core/QuillCore.LogRam.h"
#include "core/platform/Platform.h"
#include "tests/support/TempFolder.h"

using testsupport::TempFolder;

namespace {

constexpr int kKills = 100;
constexpr int kKeys = 20;

std::wstring KeyName(int i) { return L"Key" + std::to_wstring(i); }

using Micros = std::chrono::microseconds;

// Runs Work in a child process and kills it once it has done Steps pieces of
// work and then a random part of the next: Work calls its argument after each
// piece, which the child reports through a pipe. MaxExtra bounds the pause
// after the last reported piece (about the length of one piece).
template <class Work>
void KillWhileRunning(std::mt19937& random, int steps, Micros maxExtra, Work work)
{
    int progress[2];
    ASSERT_EQ(pipe(progress), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child never returns into the test: a failure ends it at once.
        close(progress[0]);
        try {
            work([&] { (void)!write(progress[1], "+", 1); });
        }
        catch (const std::exception& e) {
            std::fprintf(stderr, "child: %s\n", e.what());
        }
        _exit(1);
    }
    close(progress[1]);
    char done;
    for (int i = 0; i < steps && read(progress[0], &done, 1) == 1; ++i) {
    }
    std::this_thread::sleep_for(Micros(std::uniform_int_distribution<int64_t>(0, maxExtra.count())(random)));
    kill(child, SIGKILL);
    close(progress[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";
}

// How long Work takes here (the median of five runs).
template <class Work>
Micros TimeOf(Work work)
{
    std::vector<Micros> times;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration_cast<Micros>(std::chrono::steady_clock::now() - start));
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

// The generation numbers of all keys, read back; -1 for a key that is missing
// or not a number.
std::vector<int> Generations(const std::wstring& file)
{
    TMemIniFile ini(file);
    std::vector<int> generations;
    for (int i = 0; i < kKeys; ++i) generations.push_back(ini.ReadInteger(L"Settings", KeyName(i), -1));
    return generations;
}

} // namespace

TEST(HardStop, SettingsFileKilledMidWriteHoldsTheOldOrNewValueOfEveryKey)
{
    TempFolder folder;
    const std::wstring file = folder / L"Settings.ini";
    {
        TIniFile ini(file);
        for (int i = 0; i < kKeys; ++i) ini.WriteInteger(L"Settings", KeyName(i), 0);
    }
    const Micros write = TimeOf([&] { TIniFile(file).WriteInteger(L"Timing", L"Key", 1); });
    TIniFile(file).EraseSection(L"Timing");
    std::mt19937 random(12345);
    int midRound = 0; // kills that left some keys at one generation and some at the next
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        // The child carries on from what the file holds: it finishes the round
        // that the last kill broke off, then writes each next generation into
        // every key, one write per key.
        const int start = Generations(file).front();
        const int steps = std::uniform_int_distribution<int>(0, 2 * kKeys)(random);
        KillWhileRunning(random, steps, 2 * write, [&](auto wrote) {
            TIniFile ini(file);
            for (int generation = start;; ++generation)
                for (int i = 0; i < kKeys; ++i) {
                    ini.WriteInteger(L"Settings", KeyName(i), generation);
                    wrote();
                }
        });
        // Keys written so far hold generation g, the rest still g - 1.
        const std::vector<int> generations = Generations(file);
        const int newest = generations.front();
        ASSERT_GE(newest, start) << testing::PrintToString(generations);
        for (int i = 0; i < kKeys; ++i) {
            ASSERT_TRUE(generations[i] == newest || generations[i] == newest - 1)
                << "key " << i << ": " << testing::PrintToString(generations);
            ASSERT_LE(generations[i], i == 0 ? newest : generations[i - 1]) << testing::PrintToString(generations);
        }
        if (generations.back() != newest) ++midRound;
    }
    // The kills fell while the child wrote, not only before it began.
    EXPECT_GT(midRound, kKills / 4);
    // And the engine goes on writing the file after all that.
    TIniFile(file).WriteString(L"Settings", L"After", L"kills");
    EXPECT_EQ(TIniFile(file).ReadString(L"Settings", L"After", L""), L"kills");
}

TEST(HardStop, LogSaveKilledMidWriteLeavesTheOldOrNewSave)
{
    TempFolder folder;
    const std::wstring file = folder / L"PeriodicLogSave.logbin";
    // Two logs that tell apart by every line: 2000 lines of "old" or "new".
    auto fill = [](TRamLog& log, const wchar_t* word) {
        for (int i = 0; i < 2000; ++i) log.AddInfo(std::wstring(word) + L" line " + std::to_wstring(i));
    };
    {
        TRamLog old(false, nullptr, false);
        fill(old, L"old");
        old.SaveToFile(file);
    }
    const Micros save = TimeOf([&] {
        TRamLog log(false, nullptr, false);
        fill(log, L"new");
        log.SaveToFile(folder / L"timing.logbin");
    });
    std::mt19937 random(54321);
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const int steps = std::uniform_int_distribution<int>(0, 3)(random);
        KillWhileRunning(random, steps, 2 * save, [&](auto saved) {
            TRamLog newer(false, nullptr, false), older(false, nullptr, false);
            fill(newer, L"new");
            fill(older, L"old");
            for (;;) {
                newer.SaveToFile(file);
                saved();
                older.SaveToFile(file);
                saved();
            }
        });
        TRamLog loaded(false, nullptr, false);
        ASSERT_TRUE(loaded.LoadFromFile(file));
        ASSERT_EQ(loaded.Count(false, lvDebug), 2000);
        const std::wstring first = loaded.Lines->getItem(0)->Msg();
        ASSERT_TRUE(first == L"old line 0" || first == L"new line 0") << WideToUtf8(first);
        const std::wstring word = first.substr(0, 3);
        EXPECT_EQ(loaded.Lines->getItem(1999)->Msg(), word + L" line 1999");
    }
}
