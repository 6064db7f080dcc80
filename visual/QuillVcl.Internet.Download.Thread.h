#pragma once
// TWinInetObj: downloads one URL into memory on a thread of its own and reports
// the end of the transfer to its owner on the interface thread.
//
// Use: create (the thread waits), assign OnDownloadDone, SetURL, Start; in the
// handler read DownloadSuccess, Data and HttpRetCode; then release the worker.
// The worker never frees itself; the owner does, from the interface thread.
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/QuillCore.Download.h"

class TWinInetObj;
using TDownloadDoneEvent = std::function<void(TWinInetObj* Sender)>;
// Received: bytes so far; Total: the declared length, or -1 when none was declared.
using TDownloadProgressEvent = std::function<void(TWinInetObj* Sender, int64_t Received, int64_t Total)>;

class TWinInetObj {
public:
    TWinInetObj();
    // Never waits for the thread. Released during a transfer, the transfer runs
    // to its end on its own, its result is freed there and no event is delivered.
    virtual ~TWinInetObj();
    TWinInetObj(const TWinInetObj&) = delete;
    TWinInetObj& operator=(const TWinInetObj&) = delete;

    const std::wstring& URL() const noexcept { return FUrl; }
    void SetURL(const std::wstring& Value);

    // The response body after a successful transfer, nil otherwise.
    TMemoryStream* Data() const noexcept { return FData.get(); }
    // The error text of the transfer ("HTTP error ..." or "Download error: ..."), empty when none.
    const std::wstring& HttpRetCode() const noexcept { return FHttpRetCode; }
    bool DownloadSuccess() const noexcept { return FData && FData->Size() > 0; }

    const TDownloadDoneEvent& OnDownloadDone() const noexcept { return FOnDownloadDone; }
    void SetOnDownloadDone(TDownloadDoneEvent Handler) { FOnDownloadDone = std::move(Handler); }

    // Called on the interface thread while the body arrives, at most ten times
    // a second, through the same blocking hand-off as OnDownloadDone and never
    // after it. Set before Start.
    const TDownloadProgressEvent& OnDownloadProgress() const noexcept { return FOnDownloadProgress; }
    void SetOnDownloadProgress(TDownloadProgressEvent Handler) { FOnDownloadProgress = std::move(Handler); }

    // The client settings of the transfer; set by RHttpOptions::Reset. Change
    // them before Start (the installer download takes its size limit from here).
    RHttpOptions& HttpOptions() noexcept { return FHttpOptions; }

    // Lets the thread run its body once.
    void Start();

private:
    struct TShared;

    // The thread body: the transfer, then the completion event on the interface
    // thread. It gets its inputs as copies and reaches the worker only while the
    // owner has not released it.
    static void Execute(TWinInetObj* Self, std::shared_ptr<TShared> Shared, std::wstring Url, RHttpOptions Options);

    std::wstring FUrl;
    std::unique_ptr<TMemoryStream> FData;
    std::wstring FHttpRetCode;
    TDownloadDoneEvent FOnDownloadDone;
    TDownloadProgressEvent FOnDownloadProgress;
    RHttpOptions FHttpOptions;
    // What the thread and the owner both reach: the owner's release mark.
    std::shared_ptr<TShared> FShared;
    std::thread FThread;
};
