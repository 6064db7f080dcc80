// The response size limit at its default, through the worker: 64 MiB of an
// endless body move through Wine's HTTP client, so this has a program (and a
// time-out) of its own.
#include <gtest/gtest.h>

#include "tests/download/WorkerTestSupport.h"

// A body that never ends stops at the size limit (the default 64 MiB) with an
// error, and the program carries on.
TEST(WinInetObj, EndlessBodyEndsWithADownloadError)
{
    TSeen seen;
    auto worker = StartWorker(HttpUrl(L"/endless"), seen);
    ASSERT_TRUE(PumpUntil([&] { return seen.Calls > 0; }, std::chrono::seconds(240)));
    EXPECT_EQ(seen.Calls, 1);
    EXPECT_TRUE(seen.DataIsNil);
    EXPECT_EQ(seen.RetCode, L"Download error: The response body is larger than the limit of 67108864 bytes");
    // Still up: the next transfer works.
    TSeen next;
    auto again = StartWorker(HttpUrl(L"/ok"), next);
    ASSERT_TRUE(PumpUntil([&] { return next.Calls > 0; }));
    EXPECT_TRUE(next.Success);
}

