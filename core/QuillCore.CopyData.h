#pragma once
// The data record that a second instance sends the first one (WM_COPYDATA):
// a tag, a byte count and the UTF-16 code units of its command line, without
// a terminating zero. The record comes from another process, so its reading
// lives here, where it builds and is fuzzed on every platform.
#include <cstdint>
#include <string>

enum class TCopyDataKind { Foreign, Empty, CommandLine };
struct TCopyData {
    TCopyDataKind Kind = TCopyDataKind::Foreign;
    std::wstring FirstInstance; // the command line that came
};

// Foreign when Tag is not CopyDataID; Empty without bytes; otherwise the first
// ByteCount / 2 code units of Data (an odd last byte is no code unit). Data
// holds ByteCount bytes, as the system delivers them; it need not be aligned.
TCopyData DecodeCopyDataRecord(uint64_t CopyDataID, uint64_t Tag, uint32_t ByteCount, const void* Data);
