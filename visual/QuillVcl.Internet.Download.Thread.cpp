#include "visual/QuillVcl.Internet.Download.Thread.h"

#include <chrono>
#include <cwctype>
#include <exception>
#include <mutex>

#include "core/QuillCore.Error.h"
#include "core/platform/Platform.h"
#include "toolkit/Forms.h"

struct TWinInetObj::TShared {
    std::mutex Mutex;
    bool Released = false; // the owner is releasing the worker; never touch it again
};

TWinInetObj::TWinInetObj() : FShared(std::make_shared<TShared>())
{
    FHttpOptions.Reset();
}

TWinInetObj::~TWinInetObj()
{
    {
        std::lock_guard lock(FShared->Mutex);
        FShared->Released = true;
    }
    // The thread keeps only the shared part from here on and ends by itself:
    // after its event has returned, or after a transfer that nobody waits for.
    if (FThread.joinable()) FThread.detach();
}

void TWinInetObj::SetURL(const std::wstring& Value)
{
    Assert(!Value.empty(), L"TWinInetObj.SetURL: URL is empty");
    auto isHttp = [&] {
        static const wchar_t http[] = L"http";
        for (size_t i = 0; i < 4; ++i)
            if (std::towlower(Value[i]) != http[i]) return false;
        return true;
    };
    if (Value.size() < 10 || !isHttp())
        throw EQuillError(L"Invalid URL address. The URL must start with 'http://' or 'https://'.");
    FUrl = Value;
}

void TWinInetObj::Start()
{
    Assert(!FThread.joinable(), L"TWinInetObj.Start: the worker has already been started");
    FData.reset();
    FHttpRetCode.clear();
    FThread = std::thread(&TWinInetObj::Execute, this, FShared, FUrl, FHttpOptions);
}

void TWinInetObj::Execute(TWinInetObj* Self, std::shared_ptr<TShared> Shared, std::wstring Url, RHttpOptions Options)
{
    // Progress goes to the interface thread at most every kProgressInterval,
    // the first piece at once; the handler is read, like the completion's,
    // only while the owner still holds the worker.
    constexpr auto kProgressInterval = std::chrono::milliseconds(100);
    std::chrono::steady_clock::time_point lastReport;
    bool reported = false;
    auto progress = [&](int64_t received, int64_t total) {
        const auto now = std::chrono::steady_clock::now();
        if (reported && now - lastReport < kProgressInterval) return;
        {
            std::lock_guard lock(Shared->Mutex);
            if (Shared->Released || !Self->FOnDownloadProgress) return;
        }
        reported = true;
        lastReport = now;
        try {
            Application->Synchronize([Self, Shared, received, total] {
                TDownloadProgressEvent handler;
                {
                    std::lock_guard lock(Shared->Mutex);
                    if (Shared->Released) return;
                    handler = Self->FOnDownloadProgress;
                }
                handler(Self, received, total);
            });
        } catch (...) {
            // A failing handler is the interface thread's error; the transfer goes on.
            platform::QueueToMainThread([error = std::current_exception()] { std::rethrow_exception(error); });
        }
    };

    std::wstring error;
    std::unique_ptr<TMemoryStream> data;
    try { // nothing may escape a thread's body
        data = DownloadToMemory(Url, error, {}, Options, progress);
    } catch (const std::exception& e) {
        error = L"Download error: " + ExceptionMessage(e);
    }

    bool report = false;
    {
        std::lock_guard lock(Shared->Mutex);
        if (Shared->Released) return; // nobody wants the result: it is freed here
        Self->FData = std::move(data);
        Self->FHttpRetCode = std::move(error);
        report = static_cast<bool>(Self->FOnDownloadDone);
    }
    if (!report) return;

    // The blocking hand-off to the interface thread. The owner may free the
    // worker inside its handler: once the handler has returned, only the shared
    // part is touched.
    try {
        Application->Synchronize([Self, Shared] {
            TDownloadDoneEvent handler;
            {
                std::lock_guard lock(Shared->Mutex);
                if (Shared->Released) return; // released while the event waited
                handler = Self->FOnDownloadDone;
            }
            handler(Self);
        });
    } catch (...) {
        // The handler failed: the error belongs to the interface thread, where
        // the message loop reports it, not to this thread.
        platform::QueueToMainThread([error = std::current_exception()] { std::rethrow_exception(error); });
    }
}
