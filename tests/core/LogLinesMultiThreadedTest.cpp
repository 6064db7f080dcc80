// Stress for the locked store, meant to run under ThreadSanitizer: writers
// append, a reader walks and reads records, another thread clears and saves.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/QuillCore.Error.h"
#include "core/QuillCore.LogLinesM.h"
#include "core/QuillCore.StreamBuff.h"
#include "tests/support/TempFolder.h"

using namespace testsupport;

TEST(LogLinesMultiThreaded, WritersReaderAndClearerRunTogether)
{
    TLogLinesMultiThreaded lines;
    TempFolder temp;
    constexpr int kWriters = 4;
    constexpr int kLinesEach = 4000;
    std::atomic<bool> writing{true};
    std::atomic<bool> clearing{true};
    std::atomic<int64_t> charactersRead{0};
    std::atomic<int> clears{0};

    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&lines, w] {
            for (int i = 0; i < kLinesEach; ++i) {
                const auto level = static_cast<TLogVerbLvl>(i % 7);
                if (i % 3 == 0) {
                    auto line = std::make_shared<RLogLine>();
                    line->SetMsg(L"writer " + std::to_wstring(w) + L" added " + std::to_wstring(i));
                    line->Level = level;
                    lines.Add(line);
                }
                else {
                    lines.AddNewLine(L"writer " + std::to_wstring(w) + L" line " + std::to_wstring(i), level, i % 2);
                }
            }
        });
    }

    // The reader keeps records after the lock is gone, while the clearer frees the list.
    std::thread reader([&] {
        std::vector<PLogLine> kept;
        while (writing) {
            const int32_t count = lines.Count();
            for (int32_t i = count - 1; i >= 0 && i > count - 50; --i) {
                try {
                    kept.push_back(lines.getItem(i));
                }
                catch (const ERangeError&) {
                    break; // cleared meanwhile
                }
            }
            const int32_t row = lines.Row2FilteredRow(3, lvWarnings);
            (void)row;
            (void)lines.CountFiltered(lvErrors);
            for (const auto& line : kept) charactersRead += static_cast<int64_t>(line->Msg().size()) + line->Bold;
            if (kept.size() > 500) kept.clear();
        }
    });
    std::thread clearer([&] {
        int round = 0;
        do { // at least one round, so there is always a snapshot
            std::this_thread::yield();
            if (++round % 50 == 1) {
                auto s = TQuillStream::CreateWrite((temp / L"snapshot.bin"));
                lines.WriteToStream(*s);
            }
            if (round % 20 == 0) {
                lines.Clear();
                ++clears;
            }
        } while (clearing);
    });

    for (auto& t : writers) t.join();
    // Fast writers can be done before the reader got a turn: it reads at least
    // one line before the test ends (with a bound, so a reader that never reads fails).
    clearing = false;
    clearer.join();
    lines.AddNewLine(L"writer last", lvInfos, false);
    for (int i = 0; i < 1000 && charactersRead == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    writing = false;
    reader.join();

    // Everything that survived the last clear is intact and well formed.
    const int32_t count = lines.Count();
    EXPECT_LE(count, kWriters * kLinesEach + 1); // with the last line
    for (int32_t i = 0; i < count; ++i) EXPECT_EQ(lines[i]->Msg().rfind(L"writer ", 0), 0u);
    EXPECT_GT(charactersRead.load(), 0);

    // The saved snapshot reads back into a locked store.
    TLogLinesMultiThreaded loaded;
    auto s = TQuillStream::CreateRead((temp / L"snapshot.bin"));
    loaded.ReadFromStream(*s);
    for (int32_t i = 0; i < loaded.Count(); ++i) EXPECT_EQ(loaded[i]->Msg().rfind(L"writer ", 0), 0u);
}

TEST(LogLinesMultiThreaded, EveryLineFromEveryWriterArrivesWithoutClears)
{
    TLogLinesMultiThreaded lines;
    constexpr int kWriters = 4, kLinesEach = 5000;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&lines] {
            for (int i = 0; i < kLinesEach; ++i) lines.AddNewLine(L"x", lvInfos, false);
        });
    for (auto& t : writers) t.join();
    EXPECT_EQ(lines.Count(), kWriters * kLinesEach);
}
