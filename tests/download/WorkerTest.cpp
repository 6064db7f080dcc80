// TWinInetObj: the worker thread and its completion event on the interface
// thread. Without the toolkit's message window the event waits in the core
// queue, which these tests drain on their (the interface) thread.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/QuillCore.Error.h"
#include "core/platform/Platform.h"
#include "tests/download/TestServer.h"
#include "visual/QuillVcl.Internet.Download.Thread.h"

using ::testing::StartsWith;

namespace {

// Runs queued calls on this thread until Done is true or the time is up.
template <class Pred>
bool PumpUntil(Pred done, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        platform::ProcessQueuedCalls();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// What the handler saw, recorded while it ran.
struct TSeen {
    int Calls = 0;
    bool OnInterfaceThread = false;
    bool Success = false;
    std::string Body;
    bool DataIsNil = true;
    std::wstring RetCode;
};

// Starts a worker on Url whose handler records into Seen.
std::unique_ptr<TWinInetObj> StartWorker(const std::wstring& url, TSeen& seen)
{
    auto worker = std::make_unique<TWinInetObj>();
    worker->SetOnDownloadDone([&seen](TWinInetObj* sender) {
        ++seen.Calls;
        seen.OnInterfaceThread = platform::IsMainThread();
        seen.Success = sender->DownloadSuccess();
        seen.DataIsNil = sender->Data() == nullptr;
        seen.Body = sender->Data() ? sender->Data()->Bytes() : std::string();
        seen.RetCode = sender->HttpRetCode();
    });
    worker->SetURL(url);
    worker->Start();
    return worker;
}

} // namespace

TEST(WinInetObj, CreatedEmptyAndWaiting)
{
    TWinInetObj worker;
    EXPECT_EQ(worker.URL(), L"");
    EXPECT_EQ(worker.Data(), nullptr);
    EXPECT_EQ(worker.HttpRetCode(), L"");
    EXPECT_FALSE(worker.DownloadSuccess());
    EXPECT_FALSE(worker.OnDownloadDone());
}

TEST(WinInetObj, SetUrlChecksOnlyLengthAndScheme)
{
    const std::wstring invalid = L"Invalid URL address. The URL must start with 'http://' or 'https://'.";
    struct Case {
        std::wstring Url;
        bool Accepted;
    };
    const Case cases[] = {
        {L"https://example.com/file", true},
        {L"HTTPS://EXAMPLE.COM/FILE", true},
        {L"hTtP://a.b/c", true},
        {L"httpxxxxxx", true},   // ten characters beginning "http": nothing else is checked
        {L"https://a", false},   // nine characters
        {L"http://a", false},
        {L"ftp://example.com/file", false},
        {L"file:///C:/Windows/x", false},
        {L" https://example.com", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.Url));
        TWinInetObj worker;
        worker.SetURL(L"http://kept.example/before");
        if (c.Accepted) {
            worker.SetURL(c.Url);
            EXPECT_EQ(worker.URL(), c.Url);
        } else {
            try {
                worker.SetURL(c.Url);
                ADD_FAILURE() << "accepted";
            } catch (const EAssertionFailed&) {
                ADD_FAILURE() << "an assertion is only for the empty address";
            } catch (const EQuillError& e) {
                EXPECT_EQ(e.Message(), invalid);
            }
            EXPECT_EQ(worker.URL(), L"http://kept.example/before");
        }
    }
    TWinInetObj worker;
    try {
        worker.SetURL(L"");
        ADD_FAILURE() << "accepted";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), L"TWinInetObj.SetURL: URL is empty");
    }
}

// Each transfer reports once, on the interface thread, with its result complete.
TEST(WinInetObj, ReportsOnceOnTheInterfaceThread)
{
    struct Case {
        std::wstring Url;
        bool Success;
        std::string Body;
        bool DataIsNil;
        std::wstring RetCode;
    };
    const Case cases[] = {
        {HttpUrl(L"/ok"), true, "Hello from the test server\n", false, L""},
        {HttpsUrl(L"/redirect/10/worker"), true, "end of chain worker\n", false, L""},
        {HttpUrl(L"/status/404"), false, "", true, L"HTTP error 404: Not Found"},
        {HttpUrl(L"/empty"), false, "", false, L""},
        {L"http://no-such-host.invalid/x", false, "", true, L"Download error: "},
        {OldTlsUrl(L"/ok"), false, "", true, L"Download error: "},
    };
    // All at once: each handler still runs once and sees its own worker.
    TSeen seen[std::size(cases)];
    std::vector<std::unique_ptr<TWinInetObj>> workers;
    for (size_t i = 0; i < std::size(cases); ++i) workers.push_back(StartWorker(cases[i].Url, seen[i]));
    ASSERT_TRUE(PumpUntil([&] {
        for (const TSeen& s : seen)
            if (s.Calls == 0) return false;
        return true;
    }));
    PumpUntil([] { return false; }, std::chrono::milliseconds(300)); // a second call would come now

    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(WideToUtf8(c.Url));
        EXPECT_EQ(seen[i].Calls, 1);
        EXPECT_TRUE(seen[i].OnInterfaceThread);
        EXPECT_EQ(seen[i].Success, c.Success);
        EXPECT_EQ(seen[i].Body, c.Body);
        EXPECT_EQ(seen[i].DataIsNil, c.DataIsNil);
        EXPECT_THAT(WideToUtf8(seen[i].RetCode), StartsWith(WideToUtf8(c.RetCode)));
        if (c.RetCode.empty()) {
            EXPECT_EQ(seen[i].RetCode, L"");
        }
        // The result stays with the worker after the event.
        EXPECT_EQ(workers[i]->DownloadSuccess(), c.Success);
    }
}

// The owner frees the worker inside its handler (as the cleanup window does).
// Were the release to wait for the worker's thread, which waits for the handler,
// this would never return.
TEST(WinInetObj, ReleaseInsideTheHandlerDoesNotBlock)
{
    int calls = 0;
    std::string body;
    TWinInetObj* worker = new TWinInetObj();
    worker->SetOnDownloadDone([&](TWinInetObj* sender) {
        ++calls;
        body = sender->Data()->Bytes();
        worker = nullptr;
        delete sender;
    });
    worker->SetURL(HttpUrl(L"/ok"));
    worker->Start();
    ASSERT_TRUE(PumpUntil([&] { return calls > 0; }));
    EXPECT_EQ(worker, nullptr);
    EXPECT_EQ(body, "Hello from the test server\n");
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(calls, 1);
}

// Released while its transfer runs: the release returns at once and the event
// never reaches the owner that let the worker go.
TEST(WinInetObj, ReleaseDuringTheTransferDeliversNothing)
{
    TSeen seen;
    auto worker = StartWorker(HttpUrl(L"/slow/1500"), seen);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto before = std::chrono::steady_clock::now();
    worker.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500));
    PumpUntil([] { return false; }, std::chrono::milliseconds(2500)); // the transfer ends meanwhile
    EXPECT_EQ(seen.Calls, 0);
}

// Released after the transfer ended but before the event ran: still no event.
TEST(WinInetObj, ReleaseWhileTheEventWaitsDeliversNothing)
{
    TSeen seen;
    auto worker = StartWorker(HttpUrl(L"/ok"), seen);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the event now waits in the queue
    worker.reset();
    PumpUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_EQ(seen.Calls, 0);
}

// A body that never ends stops at the size limit (the default 512 MiB) with an
// error, and the program carries on.
TEST(WinInetObj, EndlessBodyEndsWithADownloadError)
{
    TSeen seen;
    auto worker = StartWorker(HttpUrl(L"/endless"), seen);
    ASSERT_TRUE(PumpUntil([&] { return seen.Calls > 0; }, std::chrono::seconds(80)));
    EXPECT_EQ(seen.Calls, 1);
    EXPECT_TRUE(seen.DataIsNil);
    EXPECT_EQ(seen.RetCode, L"Download error: The response body is larger than the limit of 536870912 bytes");
    // Still up: the next transfer works.
    TSeen next;
    auto again = StartWorker(HttpUrl(L"/ok"), next);
    ASSERT_TRUE(PumpUntil([&] { return next.Calls > 0; }));
    EXPECT_TRUE(next.Success);
}
