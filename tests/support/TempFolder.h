#pragma once
// A fresh folder below the system's temporary folder for one test, removed with
// everything in it when the test ends, and whole-file helpers to look at bytes.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include "core/QuillCore.Encoding.h"
#include "core/platform/Platform.h"

namespace testsupport {

inline std::filesystem::path FsPath(const std::wstring& path)
{
    const std::string utf8 = WideToUtf8(platform::NativePath(path));
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string ReadBytes(const std::wstring& path)
{
    std::ifstream in(FsPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::wstring& path, std::string_view bytes)
{
    std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class TempFolder {
public:
    TempFolder()
    {
        std::random_device random;
        FPath = platform::TempFolder() + L"quill-test-" + std::to_wstring(random()) + L"\\";
        std::filesystem::create_directories(FsPath(FPath));
    }
    ~TempFolder()
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(FsPath(FPath), ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(FsPath(FPath), ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, with a trailing backslash.
    const std::wstring& Path() const { return FPath; }
    std::wstring operator/(const std::wstring& name) const { return FPath + name; }

private:
    std::wstring FPath;
};

} // namespace testsupport
