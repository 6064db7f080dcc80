#pragma once
// A growable block of bytes held in memory, with a read/write position.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TMemoryStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string bytes) : FBytes(std::move(bytes)) {}

    int64_t Size() const noexcept { return static_cast<int64_t>(FBytes.size()); }
    int64_t Position() const noexcept { return static_cast<int64_t>(FPosition); }
    void SetPosition(int64_t position);
    const std::string& Bytes() const noexcept { return FBytes; }

    // Writes at the position (growing the stream as needed) and moves past the bytes.
    void Write(std::string_view bytes);
    // Makes room for Capacity bytes in all, so that writes up to it do not reallocate.
    void Reserve(size_t Capacity) { FBytes.reserve(Capacity); }
    // Reads up to count bytes from the position; returns how many were read.
    size_t Read(char* buffer, size_t count);

    void Clear() noexcept;

    // Writes the whole stream to a file, creating or replacing it. Raises
    // EInOutError naming the file when it cannot be written completely.
    void SaveToFile(const std::wstring& fileName) const;

private:
    std::string FBytes;
    size_t FPosition = 0;
};
