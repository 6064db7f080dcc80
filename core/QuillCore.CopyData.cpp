#include "core/QuillCore.CopyData.h"

#include <cstring>

#include "core/QuillCore.Encoding.h"

TCopyData DecodeCopyDataRecord(uint64_t CopyDataID, uint64_t Tag, uint32_t ByteCount, const void* Data)
{
    TCopyData data;
    if (Tag != CopyDataID) return data;
    if (ByteCount == 0 || !Data) {
        data.Kind = TCopyDataKind::Empty;
        return data;
    }
    std::u16string units(ByteCount / sizeof(char16_t), u'\0');
    if (!units.empty()) std::memcpy(units.data(), Data, units.size() * sizeof(char16_t));
    data.Kind = TCopyDataKind::CommandLine;
    data.FirstInstance = Utf16ToWide(units);
    return data;
}
