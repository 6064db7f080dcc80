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

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "core/QuillCore.IniFiles.h"
#include "core/QuillCore.LogRam.h"
#include "core/platform/Platform.h"
#include "tests/support/TempFolder.h"

using testsupport::TempFolder;

namespace {

constexpr int kKills = 100;
constexpr int kKeys = 40;

std::wstring KeyName(int i) { return L"Key" + std::to_wstring(i); }

// Runs Work in a child process and kills it after a random pause.
template <class Work>
void KillWhileRunning(std::mt19937& random, Work work)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        work();
        _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(500, 30000)(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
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
    std::mt19937 random(12345);
    int midRound = 0; // kills that left some keys at one generation and some at the next
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        // The child carries on from what the file holds: each round writes the
        // next generation into every key, one write per key.
        const int start = Generations(file).front();
        KillWhileRunning(random, [&] {
            TIniFile ini(file);
            for (int generation = start + 1;; ++generation)
                for (int i = 0; i < kKeys; ++i) ini.WriteInteger(L"Settings", KeyName(i), generation);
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
    std::mt19937 random(54321);
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        KillWhileRunning(random, [&] {
            TRamLog newer(false, nullptr, false), older(false, nullptr, false);
            fill(newer, L"new");
            fill(older, L"old");
            for (;;) {
                newer.SaveToFile(file);
                older.SaveToFile(file);
            }
        });
        TRamLog loaded(false, nullptr, false);
        ASSERT_TRUE(loaded.LoadFromFile(file));
        ASSERT_EQ(loaded.Count(false, lvDebug), 2000);
        const std::wstring first = loaded.Lines->getItem(0)->Msg;
        ASSERT_TRUE(first == L"old line 0" || first == L"new line 0") << WideToUtf8(first);
        const std::wstring word = first.substr(0, 3);
        EXPECT_EQ(loaded.Lines->getItem(1999)->Msg, word + L" line 1999");
    }
}
