#pragma once
// One HTTP(S) GET into memory, on the system's HTTP client (WinHTTP).
// Windows only: this unit is left out of the POSIX build.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/QuillCore.MemoryStream.h"

// The client settings of a download.
struct RHttpOptions {
    std::wstring UserAgent;
    bool HandleRedirects;
    int32_t MaxRedirects;
    bool AllowCookies;
    int32_t ResponseTimeout;   // milliseconds
    int32_t ConnectionTimeout; // milliseconds
    // The largest response body kept in memory, in bytes; a larger one ends the
    // transfer with an error instead of exhausting memory.
    int64_t MaxResponseSize;
    // Every server the transfer reaches (redirections included) must present a
    // certificate that chains to a root of the local machine's own store
    // (ChainsToMachineRoot); roots that only the current user trusts count for
    // nothing, and a plain http:// server has no certificate at all. For a
    // process with administrator rights.
    bool MachineRootsOnly;

    void Reset();
};

// The installer is a few megabytes; a 32-bit process finds room for this much.
inline constexpr int64_t DefaultMaxResponseSize = int64_t{64} * 1024 * 1024;

// "Product/1.0 (Unsnarler HttpDownloader; +home page)"
std::wstring DefaultUserAgent();

using THttpHeaders = std::vector<std::pair<std::wstring, std::wstring>>;

// Called on the transfer's thread after each piece of the body: the bytes
// received so far and the declared length, or -1 when the server declared none.
using TDownloadProgress = std::function<void(int64_t Received, int64_t Total)>;

// GETs URL and returns the response body (possibly empty), or nil with ErrorMsg
// saying why: "HTTP error <code>: <status text>" when the final answer is not
// exactly 200, "Download error: <message>" when the transfer itself failed.
// ErrorMsg is empty on success. Headers are extra request headers; Progress,
// when given, follows the body as it arrives.
std::unique_ptr<TMemoryStream> DownloadToMemory(const std::wstring& URL, std::wstring& ErrorMsg,
                                                const THttpHeaders& Headers = {},
                                                const std::optional<RHttpOptions>& Options = std::nullopt,
                                                const TDownloadProgress& Progress = nullptr);
