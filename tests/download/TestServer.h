#pragma once
// Where the test fixtures put things: the local server's ports and the signed
// files. The fixtures pass Unix folders in the environment; Wine shows the Unix
// root as drive Z:.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "core/QuillCore.Download.h"
#include "core/QuillCore.Encoding.h"
#include "core/QuillCore.Error.h"

inline std::wstring FixtureFolder(const wchar_t* variable)
{
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(variable, buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        throw std::runtime_error("environment variable not set: run this test through ctest");
    std::wstring path = L"Z:" + std::wstring(buffer, length);
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return path + L"\\";
}

// The port of one listener of the local server: "http", "https", "oldtls",
// "expired", "userroot" or "silent".
inline std::wstring ServerPort(const std::string& listener)
{
    std::ifstream ini(std::filesystem::path(FixtureFolder(L"QUILL_TEST_SERVER") + L"server.ini"));
    for (std::string line; std::getline(ini, line);)
        if (line.rfind(listener + "=", 0) == 0) return Utf8ToWide(line.substr(listener.size() + 1));
    throw std::runtime_error("the test server has no listener " + listener);
}

inline std::wstring HttpUrl(const std::wstring& path) { return L"http://127.0.0.1:" + ServerPort("http") + path; }
// TLS is served as "localhost": the certificate names a host, not an address.
inline std::wstring HttpsUrl(const std::wstring& path) { return L"https://localhost:" + ServerPort("https") + path; }
inline std::wstring OldTlsUrl(const std::wstring& path) { return L"https://localhost:" + ServerPort("oldtls") + path; }
// A server whose certificate chains to a CA that only the user's own Root store holds.
inline std::wstring UserRootUrl(const std::wstring& path)
{
    return L"https://localhost:" + ServerPort("userroot") + path;
}

inline std::string BodyOf(const std::unique_ptr<TMemoryStream>& data) { return data ? data->Bytes() : std::string(); }

// The paths the server has been asked for so far, one a line.
inline std::string ServerLog()
{
    std::wstring error;
    auto log = DownloadToMemory(HttpUrl(L"/_log"), error);
    if (!log) throw std::runtime_error("cannot read the server's log: " + WideToUtf8(error));
    return log->Bytes();
}
