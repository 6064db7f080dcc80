#pragma once
// Driving a download worker from a test, which plays the interface thread.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "core/platform/Platform.h"
#include "tests/download/TestServer.h"
#include "toolkit/Forms.h"
#include "visual/QuillVcl.Internet.Download.Thread.h"

// Runs queued calls on this thread until Done is true or the time is up.
template <class Pred>
inline bool PumpUntil(Pred done, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        platform::ProcessQueuedCalls();
        Application->ProcessMessages();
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
inline std::unique_ptr<TWinInetObj> StartWorker(const std::wstring& url, TSeen& seen)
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

