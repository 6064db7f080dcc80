#pragma once
// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes away; plus small whole-file helpers for tests.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/platform/Platform.h"

class TempFolder {
public:
    TempFolder()
    {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        FPath = platform::TempFolder() + L"quill-test-" + std::to_wstring(stamp) + L"-" +
                std::to_wstring(counter++) + L"\\";
        platform::CreateDirectories(FPath);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(Native(FPath), ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, with a trailing backslash (the frame's own path form).
    const std::wstring& Path() const { return FPath; }
    std::wstring File(const std::wstring& name) const { return FPath + name; }

    static std::filesystem::path Native(const std::wstring& path)
    {
        return std::filesystem::path(platform::NativePath(path));
    }

private:
    std::wstring FPath;
};

inline std::string ReadFileBytes(const std::wstring& path)
{
    std::ifstream in(TempFolder::Native(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    std::ofstream out(TempFolder::Native(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
