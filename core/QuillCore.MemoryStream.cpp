#include "core/QuillCore.MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/QuillCore.Error.h"
#include "core/platform/Platform.h"

void TMemoryStream::SetPosition(int64_t position)
{
    if (position < 0 || position > Size())
        throw ERangeError(L"TMemoryStream.SetPosition: position " + std::to_wstring(position) +
                          L" is outside the stream (size " + std::to_wstring(Size()) + L")");
    FPosition = static_cast<size_t>(position);
}

void TMemoryStream::Write(std::string_view bytes)
{
    if (FPosition + bytes.size() > FBytes.size()) FBytes.resize(FPosition + bytes.size());
    std::memcpy(FBytes.data() + FPosition, bytes.data(), bytes.size());
    FPosition += bytes.size();
}

size_t TMemoryStream::Read(char* buffer, size_t count)
{
    const size_t available = std::min(count, FBytes.size() - FPosition);
    std::memcpy(buffer, FBytes.data() + FPosition, available);
    FPosition += available;
    return available;
}

void TMemoryStream::Clear() noexcept
{
    FBytes.clear();
    FBytes.shrink_to_fit();
    FPosition = 0;
}

void TMemoryStream::SaveToFile(const std::wstring& fileName) const
{
    std::ofstream file(std::filesystem::path(platform::NativePath(fileName)),
                       std::ios::binary | std::ios::trunc);
    if (!file) throw EInOutError(L"Cannot create file \"" + fileName + L"\"");
    file.write(FBytes.data(), static_cast<std::streamsize>(FBytes.size()));
    file.close();
    if (!file) throw EInOutError(L"Cannot write file \"" + fileName + L"\"");
}
