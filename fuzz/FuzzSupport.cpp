#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/QuillCore.Encoding.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILL_FUZZ_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUILL_FUZZ_HOOKS 1
#endif
#ifdef QUILL_FUZZ_HOOKS
// The sanitizers' allocator calls these hooks (declared here: GCC installs no header for them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace fuzz {

void Fail(const char* condition, const std::string& message)
{
    std::fprintf(stderr, "\nFUZZ CHECK FAILED: %s\n  %s\n", condition, message.c_str());
    std::abort();
}

const std::wstring& ScratchFile(const wchar_t* suffix)
{
    static thread_local std::wstring path;
    const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path = Utf8ToWide(std::string(folder) + "/quill-fuzz-" + std::to_string(getpid())) + suffix;
    return path;
}

void WriteScratch(const std::wstring& path, const std::string& bytes)
{
    std::ofstream out(WideToUtf8(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FUZZ_CHECK(out.good(), "cannot write the scratch file " + WideToUtf8(path));
}

std::string ReadScratch(const std::wstring& path)
{
    std::ifstream in(WideToUtf8(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {
std::atomic<bool> gWatching{false};
std::atomic<size_t> gTotal{0};
std::atomic<size_t> gLargest{0};

#ifdef QUILL_FUZZ_HOOKS
void OnMalloc(const volatile void*, size_t size)
{
    if (!gWatching.load(std::memory_order_relaxed)) return;
    gTotal.fetch_add(size, std::memory_order_relaxed);
    size_t largest = gLargest.load(std::memory_order_relaxed);
    while (size > largest && !gLargest.compare_exchange_weak(largest, size, std::memory_order_relaxed)) {
    }
}
void OnFree(const volatile void*) {}
const bool gHooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
#else
const bool gHooked = false;
#endif
} // namespace

AllocationWatch::AllocationWatch()
{
    gTotal = 0;
    gLargest = 0;
    gWatching = true;
}

AllocationWatch::~AllocationWatch() { gWatching = false; }

bool AllocationWatch::Supported() { return gHooked; }
size_t AllocationWatch::Total() const { return gTotal; }
size_t AllocationWatch::Largest() const { return gLargest; }

} // namespace fuzz
