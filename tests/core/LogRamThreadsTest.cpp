// The log used from several threads; these run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "core/QuillCore.LogRam.h"
#include "core/platform/Platform.h"
#include "tests/support/AppFixture.h"
#include "tests/support/RecordingObserver.h"

// Calls from other threads wait for the interface thread, and reach only an
// observer that is still registered with a log that still exists.
TEST(RamLogThreads, CallsFromOtherThreadsAreQueuedToTheInterfaceThread)
{
    platform::ProcessQueuedCalls();
    RecordingObserver observer;
    TRamLog log(true, &observer, true);
    std::thread([&] { log.AddError(L"from a worker"); }).join();
    EXPECT_TRUE(observer.calls.empty());
    EXPECT_EQ(platform::ProcessQueuedCalls(), 2u);
    EXPECT_EQ(observer.calls, (Calls{"Populate", "PopUpWindow"}));

    // Unregistered before the queue runs: nothing arrives.
    observer.calls.clear();
    std::thread([&] { log.AddInfo(L"x"); }).join();
    log.UnregisterLogObserver();
    platform::ProcessQueuedCalls();
    EXPECT_TRUE(observer.calls.empty());

    // Replaced by another observer: the old call does not reach the new one.
    RecordingObserver second;
    log.RegisterLogObserver(&observer);
    std::thread([&] { log.AddInfo(L"y"); }).join();
    log.RegisterLogObserver(&second);
    platform::ProcessQueuedCalls();
    EXPECT_TRUE(observer.calls.empty());
    EXPECT_TRUE(second.calls.empty());
}

TEST(RamLogThreads, AQueuedCallOutlivesNeitherLogNorObserver)
{
    platform::ProcessQueuedCalls();
    auto observer = std::make_unique<RecordingObserver>();
    auto log = std::make_unique<TRamLog>(false, observer.get(), true);
    std::thread([&] { log->AddWarn(L"late"); }).join();
    log.reset(); // the owner frees the log (which drops the observer), then the observer
    observer.reset();
    EXPECT_EQ(platform::ProcessQueuedCalls(), 1u); // runs, and touches neither
}


TEST(RamLogThreads, WritersAndTheInterfaceThreadTogether)
{
    platform::ProcessQueuedCalls();
    RecordingObserver observer;
    TRamLog log(false, &observer, true);
    constexpr int kWriters = 4, kLinesEach = 2000;
    std::atomic<int> running{kWriters};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < kLinesEach; ++i) {
                if (i % 50 == 0) log.AddWarn(L"warning\r\nfrom " + std::to_wstring(w));
                else log.AddInfo(L"line " + std::to_wstring(i));
            }
            --running;
        });
    // The interface thread runs the queue, reads the log and changes its flag
    // meanwhile; at least once, as the writers may all be done before it starts.
    size_t lastCount = 0;
    do {
        platform::ProcessQueuedCalls();
        log.ShowOnError = !log.ShowOnError;
        lastCount = static_cast<size_t>(log.Count(true, lvWarnings));
        (void)log.GetAsText().size();
    } while (running > 0);
    for (auto& t : writers) t.join();
    log.UnregisterLogObserver();
    const size_t seen = observer.calls.size();
    platform::ProcessQueuedCalls();
    EXPECT_EQ(observer.calls.size(), seen); // nothing after unregistering
    EXPECT_EQ(log.Count(false, lvDebug), kWriters * kLinesEach);
    EXPECT_EQ(log.Count(true, lvWarnings), kWriters * kLinesEach / 50);
    EXPECT_LE(lastCount, static_cast<size_t>(kWriters * kLinesEach / 50));
    EXPECT_GT(seen, 0u);
    for (int32_t i = 0; i < log.Count(false, lvDebug); ++i)
        EXPECT_EQ(log.Lines->getItem(i)->Msg().find(L'\n'), std::wstring::npos);
}

// Several writers past the size limit while the interface thread reads: every
// line ends up exactly once, in the moved-out file or in the log.
class RamLogLimitThreads : public AppFixture {};

TEST_F(RamLogLimitThreads, NoLineIsLostWhenTheLogMovesToItsFile)
{
    auto app = Construct();
    const std::wstring large = TAppDataCore::AppDataFolder(false) + TRamLog::LargeSaveName;
    TRamLog log(false, nullptr, true, TAppDataCore::AppDataFolder(false));
    const TDateTime start = platform::Now();
    log.Clock = [start] { return start; }; // no periodic save
    // One move to the file: the lines left after it stay under the limit.
    constexpr int kWriters = 4, kLinesEach = 3000;
    log.LineLimit = 8000;

    std::atomic<int> running{kWriters};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < kLinesEach; ++i) log.AddInfo(std::to_wstring(w) + L":" + std::to_wstring(i));
            --running;
        });
    while (running > 0) { // reading while the lines move out must neither fail nor race
        (void)log.GetAsText();
        (void)log.Count(false, lvDebug);
    }
    for (auto& t : writers) t.join();

    TRamLog moved(false, nullptr, false);
    ASSERT_TRUE(moved.LoadFromFile(large));
    std::multiset<std::wstring> seen;
    for (TRamLog* part : {&moved, &log})
        for (int32_t i = 0; i < part->Count(false, lvDebug); ++i) seen.insert(part->Lines->getItem(i)->Msg());
    EXPECT_EQ(seen.size(), static_cast<size_t>(kWriters * kLinesEach));
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kLinesEach; ++i)
            EXPECT_EQ(seen.count(std::to_wstring(w) + L":" + std::to_wstring(i)), 1u) << w << ":" << i;
    EXPECT_GT(moved.Count(false, lvDebug), log.LineLimit);
    app.reset();
}
