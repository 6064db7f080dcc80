// The interface-thread queue: the same on every OS.
#include <deque>
#include <mutex>
#include <thread>

#include "core/platform/Platform.h"

namespace platform {
namespace {

// Initialised while the program loads, which happens on its first thread.
const std::thread::id gMainThread = std::this_thread::get_id();

std::mutex gMutex;
std::function<void(QueuedCall)> gHook;
std::deque<QueuedCall> gQueue;

} // namespace

void SetQueueHook(std::function<void(QueuedCall)> hook)
{
    std::lock_guard lock(gMutex);
    gHook = std::move(hook);
}

void QueueToMainThread(QueuedCall call)
{
    std::function<void(QueuedCall)> hook;
    {
        std::lock_guard lock(gMutex);
        if (!gHook) {
            gQueue.push_back(std::move(call));
            return;
        }
        hook = gHook;
    }
    hook(std::move(call));
}

size_t ProcessQueuedCalls()
{
    size_t count = 0;
    for (;;) {
        QueuedCall call;
        {
            std::lock_guard lock(gMutex);
            if (gQueue.empty()) return count;
            call = std::move(gQueue.front());
            gQueue.pop_front();
        }
        call();
        ++count;
    }
}

bool IsMainThread() { return std::this_thread::get_id() == gMainThread; }

} // namespace platform
