// The .logbin loader, fed from memory. Beyond not crashing: a damaged file
// ends in a clear error (EQuillError) or a refused header, never in another
// exception; loading allocates at most a fixed multiple of the file's size;
// and a log saved from what was loaded loads to the same lines.
#include <cstring>
#include <string>

#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.Error.h"
#include "core/QuillCore.LogRam.h"
#include "core/QuillCore.StreamBuff.h"
#include "fuzz/FuzzSupport.h"

namespace {

// A line record of 29 + n bytes in the file becomes a record and a list entry
// (56 bytes) and n bytes in the pieces of text of its block (at most 64 KiB
// each; every block of 1 024 lines starts one); the stream keeps a copy of the
// file. That is at most about five bytes for each byte read; eight leave room.
constexpr size_t kBytesPerFileByte = 8;
constexpr size_t kFixedAllowance = 64 * 1024;

bool SameLine(const RLogLine& a, const RLogLine& b)
{
    return a.Msg() == b.Msg() && a.Level == b.Level && a.Indent == b.Indent && a.Bold == b.Bold &&
           std::memcmp(&a.Time, &b.Time, sizeof a.Time) == 0; // NaN included
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TRamLog log(false, nullptr, false);
    bool loaded = false;
    {
        fuzz::AllocationWatch watch;
        try {
            auto stream = TQuillStream::CreateReadFromMemory(bytes);
            loaded = log.LoadFromStream(*stream);
        }
        catch (const EQuillError&) {
            loaded = false; // a clear error about a damaged file
        }
        if (fuzz::AllocationWatch::Supported()) {
            const size_t allowed = kBytesPerFileByte * size + kFixedAllowance;
            FUZZ_CHECK(watch.Total() <= allowed, "loading " + std::to_string(size) + " bytes allocated " +
                                                     std::to_string(watch.Total()) + " bytes (largest block " +
                                                     std::to_string(watch.Largest()) + ")");
        }
    }
    if (!loaded) return 0;

    // Saved and loaded again: the same lines.
    const std::wstring& file = fuzz::ScratchFile(L".logbin");
    log.SaveToFile(file);
    TRamLog again(false, nullptr, false);
    FUZZ_CHECK(again.LoadFromFile(file), "a saved log does not load");
    const int32_t count = log.Lines->Count();
    FUZZ_CHECK(again.Lines->Count() == count, "the saved log has another number of lines");
    for (int32_t i = 0; i < count; ++i)
        FUZZ_CHECK(SameLine(*log.Lines->getItem(i), *again.Lines->getItem(i)),
                   "line " + std::to_string(i) + " changed: " + WideToUtf8(log.Lines->getItem(i)->Msg()));
    return 0;
}
