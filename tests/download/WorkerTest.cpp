// TWinInetObj: the worker thread and its completion event on the interface
// thread. Without the toolkit's message window the event waits in the core
// queue, which these tests drain on their (the interface) thread; with it, the
// event comes through the window's messages, as in the program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/QuillCore.Error.h"
#include "tests/download/WorkerTestSupport.h"

using ::testing::StartsWith;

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

// In the program the event travels through the toolkit's message window, and a
// handler that raises is reported there, on the interface thread, while the
// worker's thread ends quietly.
TEST(WinInetObj, EventThroughTheToolkitMessageLoop)
{
    Application->Initialize();
    std::vector<std::wstring> reported;
    bool reportedOnInterfaceThread = false;
    Application->OnException = [&](std::exception_ptr error) {
        reportedOnInterfaceThread = platform::IsMainThread();
        try {
            std::rethrow_exception(error);
        } catch (const EQuillError& e) {
            reported.push_back(e.Message());
        }
    };

    TSeen seen;
    auto worker = StartWorker(HttpUrl(L"/ok"), seen);
    ASSERT_TRUE(PumpUntil([&] { return seen.Calls > 0; }));
    EXPECT_TRUE(seen.OnInterfaceThread);
    EXPECT_EQ(seen.Body, "Hello from the test server\n");

    auto failing = std::make_unique<TWinInetObj>();
    failing->SetOnDownloadDone([](TWinInetObj*) { throw EQuillError(L"handler failed"); });
    failing->SetURL(HttpUrl(L"/ok"));
    failing->Start();
    ASSERT_TRUE(PumpUntil([&] { return !reported.empty(); }));
    EXPECT_EQ(reported, std::vector<std::wstring>{L"handler failed"});
    EXPECT_TRUE(reportedOnInterfaceThread);
    Application->OnException = nullptr;
}

// Progress arrives on the interface thread while the body comes in (the test
// server sends it in pieces over 1.5 s): at most ten reports a second, growing,
// with the declared length or -1, and none after the completion event.
TEST(WinInetObj, ReportsProgressAtMostTenTimesASecond)
{
    const struct {
        std::wstring Url;
        int64_t Total;
    } cases[] = {
        {HttpUrl(L"/paced/1500/bytes/2000000"), 2000000},
        {HttpUrl(L"/paced/1500/bytes-undeclared/2000000"), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.Url));
        std::vector<std::pair<int64_t, int64_t>> reports;
        bool onInterfaceThread = true;
        bool afterDone = false;
        int done = 0;
        const auto start = std::chrono::steady_clock::now();
        TWinInetObj worker;
        worker.SetOnDownloadProgress([&](TWinInetObj* sender, int64_t received, int64_t total) {
            EXPECT_EQ(sender, &worker);
            reports.emplace_back(received, total);
            onInterfaceThread = onInterfaceThread && platform::IsMainThread();
            afterDone = afterDone || done > 0;
        });
        worker.SetOnDownloadDone([&](TWinInetObj*) { ++done; });
        worker.SetURL(c.Url);
        worker.Start();
        ASSERT_TRUE(PumpUntil([&] { return done > 0; }));
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        PumpUntil([] { return false; }, std::chrono::milliseconds(300));

        EXPECT_TRUE(worker.DownloadSuccess());
        EXPECT_TRUE(onInterfaceThread);
        EXPECT_FALSE(afterDone);
        ASSERT_GE(reports.size(), 2u);
        EXPECT_LE(static_cast<long long>(reports.size()), elapsed.count() / 100 + 1) << elapsed.count() << " ms";
        int64_t last = 0;
        for (const auto& [received, total] : reports) {
            EXPECT_GT(received, last);
            EXPECT_LE(received, 2000000);
            EXPECT_EQ(total, c.Total);
            last = received;
        }
    }
}

// Released during the transfer, the worker reports no more progress.
TEST(WinInetObj, ReleaseEndsTheProgressReports)
{
    int reports = 0;
    auto worker = std::make_unique<TWinInetObj>();
    worker->SetOnDownloadProgress([&](TWinInetObj*, int64_t, int64_t) { ++reports; });
    worker->SetURL(HttpUrl(L"/paced/1500/bytes/2000000"));
    worker->Start();
    ASSERT_TRUE(PumpUntil([&] { return reports > 0; }));
    worker.reset();
    const int atRelease = reports;
    PumpUntil([] { return false; }, std::chrono::milliseconds(2000)); // the transfer ends meanwhile
    EXPECT_EQ(reports, atRelease);
}
