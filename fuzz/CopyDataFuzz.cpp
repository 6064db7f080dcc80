// The record a second instance sends: 8 bytes of tag, 4 of byte count, then the
// data. The system hands over exactly the counted bytes, so the harness passes
// at most as many as the input holds. Beyond not crashing: the tag alone decides
// foreign records, and a command line keeps every code unit that came.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/QuillCore.CopyData.h"
#include "core/QuillCore.Encoding.h"
#include "fuzz/FuzzSupport.h"

namespace {
constexpr uint64_t kCopyDataID = 0xC0DE;

bool IsValidUtf16(std::u16string_view units)
{
    for (size_t i = 0; i < units.size(); ++i) {
        if (units[i] >= 0xDC00 && units[i] <= 0xDFFF) return false;
        if (units[i] >= 0xD800 && units[i] <= 0xDBFF) {
            if (i + 1 == units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) return false;
            ++i;
        }
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 12) return 0;
    uint64_t tag = 0;
    uint32_t count = 0;
    std::memcpy(&tag, data, 8);
    std::memcpy(&count, data + 8, 4);
    const std::string payload(reinterpret_cast<const char*>(data + 12), size - 12);
    count = static_cast<uint32_t>(std::min<size_t>(count, payload.size()));
    // The system's copy of the data is a block of its own, exactly count bytes long.
    const std::string delivered = payload.substr(0, count);

    const TCopyData record = DecodeCopyDataRecord(kCopyDataID, tag, count, count ? delivered.data() : nullptr);
    if (tag != kCopyDataID) {
        FUZZ_CHECK(record.Kind == TCopyDataKind::Foreign && record.FirstInstance.empty(), "a foreign record was read");
        return 0;
    }
    if (count == 0) {
        FUZZ_CHECK(record.Kind == TCopyDataKind::Empty, "an empty record was not empty");
        return 0;
    }
    FUZZ_CHECK(record.Kind == TCopyDataKind::CommandLine, "a record with bytes gave no command line");
    std::u16string units(count / 2, u'\0');
    if (!units.empty()) std::memcpy(units.data(), delivered.data(), units.size() * 2);
    const std::u16string back = WideToUtf16(record.FirstInstance);
    if (IsValidUtf16(units))
        FUZZ_CHECK(back == units, "the command line lost code units");
    else
        FUZZ_CHECK(back.size() == units.size(), "a damaged command line changed its length");
    return 0;
}
