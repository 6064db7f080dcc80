#include "core/QuillCore.Download.h"

#include <windows.h>
#include <wincrypt.h>
#include <winhttp.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>

#include "core/QuillCore.Error.h"
#include "core/QuillCore.MachineTrust.h"

#ifndef WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3
#define WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3 0x00002000
#endif

void RHttpOptions::Reset()
{
    UserAgent = DefaultUserAgent();
    HandleRedirects = true;
    MaxRedirects = 10;
    AllowCookies = false;
    ResponseTimeout = 60000;
    ConnectionTimeout = 60000;
    MaxResponseSize = DefaultMaxResponseSize;
    MachineRootsOnly = false;
}

std::wstring DefaultUserAgent()
{
    return L"QuillDownloader/1.0 (Unsnarler HttpDownloader; +https://harbormill.example/unsnarler)";
}

namespace {

// A failed WinHTTP call or transfer; its message follows "Download error: ".
class EHttpFailure : public EQuillError {
public:
    using EQuillError::EQuillError;
};

std::wstring WinHttpErrorText(DWORD code)
{
    struct Known {
        DWORD Code;
        const wchar_t* Text;
    };
    static const Known known[] = {
        {ERROR_WINHTTP_NAME_NOT_RESOLVED, L"The server name or address could not be resolved"},
        {ERROR_WINHTTP_CANNOT_CONNECT, L"A connection with the server could not be established"},
        {ERROR_WINHTTP_CONNECTION_ERROR, L"The connection with the server was reset or terminated"},
        {ERROR_WINHTTP_TIMEOUT, L"The operation timed out"},
        {WSAETIMEDOUT, L"The operation timed out"}, // Wine's WinHTTP passes the socket's error on
        {ERROR_WINHTTP_SECURE_FAILURE, L"The server's certificate is not trusted"},
        {ERROR_WINHTTP_SECURE_CHANNEL_ERROR, L"A secure connection with the server could not be established"},
        {ERROR_WINHTTP_SECURE_INVALID_CA, L"The server's certificate was issued by an untrusted authority"},
        {ERROR_WINHTTP_SECURE_CERT_CN_INVALID, L"The server's certificate names another host"},
        {ERROR_WINHTTP_SECURE_CERT_DATE_INVALID, L"The server's certificate has expired or is not yet valid"},
        {ERROR_WINHTTP_SECURE_INVALID_CERT, L"The server's certificate is invalid"},
        {ERROR_WINHTTP_SECURE_CERT_REVOKED, L"The server's certificate has been revoked"},
        {ERROR_WINHTTP_REDIRECT_FAILED, L"The redirection failed"},
        {ERROR_WINHTTP_INVALID_URL, L"The URL is invalid"},
        {ERROR_WINHTTP_UNRECOGNIZED_SCHEME, L"The URL does not use a recognized protocol"},
        {ERROR_WINHTTP_INVALID_SERVER_RESPONSE, L"The server response could not be parsed"},
        {ERROR_WINHTTP_OPERATION_CANCELLED, L"The operation was cancelled"},
    };
    std::wstring text;
    for (const Known& k : known)
        if (k.Code == code) text = k.Text;
    if (text.empty()) {
        wchar_t* buffer = nullptr;
        const DWORD length = FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM |
                FORMAT_MESSAGE_IGNORE_INSERTS,
            GetModuleHandleW(L"winhttp.dll"), code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
        if (length && buffer) {
            text.assign(buffer, length);
            while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L'.'))
                text.pop_back();
        }
        LocalFree(buffer);
        if (text.empty()) text = L"The transfer failed";
    }
    return text + L" (error " + std::to_wstring(code) + L")";
}

[[noreturn]] void RaiseLastError()
{
    throw EHttpFailure(WinHttpErrorText(GetLastError()));
}

void Check(BOOL ok)
{
    if (!ok) RaiseLastError();
}

// Closes a WinHTTP handle when it leaves scope.
class THttpHandle {
public:
    explicit THttpHandle(HINTERNET handle) : FHandle(handle)
    {
        if (!FHandle) RaiseLastError();
    }
    ~THttpHandle() { WinHttpCloseHandle(FHandle); }
    THttpHandle(const THttpHandle&) = delete;
    THttpHandle& operator=(const THttpHandle&) = delete;
    operator HINTERNET() const { return FHandle; }

private:
    HINTERNET FHandle;
};

void SetDwordOption(HINTERNET handle, DWORD option, DWORD value)
{
    Check(WinHttpSetOption(handle, option, &value, sizeof(value)));
}

std::wstring RequestHeaders(const THttpHeaders& headers)
{
    std::wstring text;
    for (const auto& [name, value] : headers) {
        // A line break would let a value add headers or end the request.
        Assert(name.find_first_of(L"\r\n:") == std::wstring::npos && value.find_first_of(L"\r\n") == std::wstring::npos,
               L"DownloadToMemory: header \"" + name + L"\" contains a line break or colon");
        text += name + L": " + value + L"\r\n";
    }
    return text;
}

std::wstring QueryStatusText(HINTERNET request)
{
    DWORD size = 0;
    WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_TEXT, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                        &size, WINHTTP_NO_HEADER_INDEX);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return {};
    std::wstring text(size / sizeof(wchar_t), L'\0');
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_TEXT, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size,
                             WINHTTP_NO_HEADER_INDEX))
        return {};
    text.resize(size / sizeof(wchar_t));
    return text;
}

// The declared body length. Read as text: the header's numeric form is 32 bits
// wide, so 4 GiB or more would wrap to a small number and slip past the limit.
// A value that is no plain decimal number counts as not declared.
bool QueryContentLength(HINTERNET request, uint64_t& length)
{
    wchar_t text[32] = {};
    DWORD size = sizeof(text);
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, text, &size,
                             WINHTTP_NO_HEADER_INDEX))
        return false;
    const std::wstring_view digits(text, size / sizeof(wchar_t));
    if (digits.empty()) return false;
    length = 0;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (digits[i] < L'0' || digits[i] > L'9') return false;
        if (i < 19) length = length * 10 + static_cast<uint64_t>(digits[i] - L'0'); // 19 digits always fit
    }
    if (digits.size() > 19) length = UINT64_MAX; // a longer number is over any limit
    return true;
}

DWORD QueryNumber(HINTERNET request, DWORD query, bool& present)
{
    DWORD value = 0, size = sizeof(value);
    present = WinHttpQueryHeaders(request, query | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX, &value,
                                  &size, WINHTTP_NO_HEADER_INDEX);
    return value;
}

// Whether the server the request is connected to has a certificate that
// chains to a root of the machine's.
bool ServerChainsToMachineRoot(HINTERNET request)
{
    PCCERT_CONTEXT certificate = nullptr;
    DWORD size = sizeof(certificate);
    if (!WinHttpQueryOption(request, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &certificate, &size) || !certificate)
        return false;
    // The context's store holds the chain the server sent.
    const bool trusted = ChainsToMachineRoot(certificate, certificate->hCertStore);
    CertFreeCertificateContext(certificate);
    return trusted;
}

// Each request WinHTTP sends, the first and one per redirection, once its
// connection is made; the context is the request's refusal mark.
void CALLBACK CheckServerBeforeSending(HINTERNET request, DWORD_PTR context, DWORD status, void*, DWORD)
{
    if (status == WINHTTP_CALLBACK_STATUS_SENDING_REQUEST && !ServerChainsToMachineRoot(request))
        *reinterpret_cast<bool*>(context) = true;
}

[[noreturn]] void RaiseTooLarge(int64_t limit)
{
    throw EHttpFailure(L"The response body is larger than the limit of " + std::to_wstring(limit) + L" bytes");
}

// The GET itself. Returns the status code; the body goes into Body, the status
// text into StatusText.
DWORD Get(const std::wstring& url, const THttpHeaders& headers, const RHttpOptions& options, TMemoryStream& body,
          std::wstring& statusText, const TDownloadProgress& progress)
{
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof(parts);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    Check(WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts));
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)
        throw EHttpFailure(WinHttpErrorText(ERROR_WINHTTP_UNRECOGNIZED_SCHEME));
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (path.empty()) path = L"/";

    // In the order of the settings: agent, redirects, cookies, time-outs, then TLS.
    THttpHandle session(WinHttpOpen(options.UserAgent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                    WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!options.HandleRedirects)
        SetDwordOption(session, WINHTTP_OPTION_REDIRECT_POLICY, WINHTTP_OPTION_REDIRECT_POLICY_NEVER);
    Check(WinHttpSetTimeouts(session, options.ConnectionTimeout, options.ConnectionTimeout, options.ResponseTimeout,
                             options.ResponseTimeout));
    DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
    if (!WinHttpSetOption(session, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof(protocols))) {
        // Windows versions whose WinHTTP predates TLS 1.3 refuse its flag.
        if (GetLastError() != ERROR_INVALID_PARAMETER) RaiseLastError();
        SetDwordOption(session, WINHTTP_OPTION_SECURE_PROTOCOLS, WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2);
    }

    THttpHandle connection(WinHttpConnect(session, host.c_str(), parts.nPort, 0));
    THttpHandle request(WinHttpOpenRequest(connection, L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                           WINHTTP_DEFAULT_ACCEPT_TYPES,
                                           parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0));
    if (options.HandleRedirects)
        SetDwordOption(request, WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS,
                       static_cast<DWORD>(options.MaxRedirects < 0 ? 0 : options.MaxRedirects));
    if (!options.AllowCookies) SetDwordOption(request, WINHTTP_OPTION_DISABLE_FEATURE, WINHTTP_DISABLE_COOKIES);
    SetDwordOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, static_cast<DWORD>(options.ResponseTimeout));

    bool refused = false; // a server on the way has no certificate of a machine root
    if (options.MachineRootsOnly &&
        WinHttpSetStatusCallback(request, CheckServerBeforeSending, WINHTTP_CALLBACK_FLAG_SEND_REQUEST, 0) ==
            WINHTTP_INVALID_STATUS_CALLBACK)
        RaiseLastError();
    const std::wstring extra = RequestHeaders(headers);
    Check(WinHttpSendRequest(request, extra.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : extra.c_str(),
                             static_cast<DWORD>(extra.size()), WINHTTP_NO_REQUEST_DATA, 0, 0,
                             reinterpret_cast<DWORD_PTR>(&refused)));
    Check(WinHttpReceiveResponse(request, nullptr));
    // Nothing of a refused server's answer is used. The final server is asked
    // once more here, whatever the callbacks saw.
    if (options.MachineRootsOnly && (refused || !ServerChainsToMachineRoot(request)))
        throw EHttpFailure(L"The server has no certificate that chains to a root certificate trusted by this computer");

    bool present = false;
    const DWORD status = QueryNumber(request, WINHTTP_QUERY_STATUS_CODE, present);
    if (!present) RaiseLastError();
    statusText = QueryStatusText(request);
    if (status != 200) return status;

    // Refuse a declared oversize body before reading any of it; an undeclared
    // one is stopped as soon as it passes the limit.
    uint64_t declared = 0;
    const bool isDeclared = QueryContentLength(request, declared);
    if (isDeclared) {
        if (declared > static_cast<uint64_t>(options.MaxResponseSize)) RaiseTooLarge(options.MaxResponseSize);
        body.Reserve(static_cast<size_t>(declared)); // one allocation instead of growth by doubling
    }

    std::string chunk(64 * 1024, '\0');
    for (;;) {
        // Only what has arrived: a read of a whole chunk waits until the chunk
        // is full, and progress would move in steps of 64 KiB.
        DWORD available = 0;
        Check(WinHttpQueryDataAvailable(request, &available));
        if (available == 0) break;
        DWORD read = 0;
        Check(WinHttpReadData(request, chunk.data(), std::min<DWORD>(available, static_cast<DWORD>(chunk.size())),
                              &read));
        if (read == 0) break;
        if (body.Size() + read > options.MaxResponseSize) RaiseTooLarge(options.MaxResponseSize);
        // Wine's WinHTTP reads on past the declared length; a server that sends
        // more than it declared is not trusted with the rest either.
        if (isDeclared && static_cast<uint64_t>(body.Size()) + read > declared)
            throw EHttpFailure(L"The server sent more than the " + std::to_wstring(declared) + L" bytes it declared");
        body.Write(std::string_view(chunk.data(), read));
        if (progress) progress(body.Size(), isDeclared ? static_cast<int64_t>(declared) : -1);
    }
    // A connection that ends early would otherwise pass for a whole, shorter body.
    if (isDeclared && static_cast<uint64_t>(body.Size()) < declared)
        throw EHttpFailure(L"The connection ended after " + std::to_wstring(body.Size()) + L" of " +
                           std::to_wstring(declared) + L" bytes");
    return status;
}

} // namespace

std::unique_ptr<TMemoryStream> DownloadToMemory(const std::wstring& URL, std::wstring& ErrorMsg,
                                                const THttpHeaders& Headers,
                                                const std::optional<RHttpOptions>& Options,
                                                const TDownloadProgress& Progress)
{
    ErrorMsg.clear();
    RHttpOptions options;
    if (Options)
        options = *Options;
    else
        options.Reset();

    auto body = std::make_unique<TMemoryStream>();
    try {
        std::wstring statusText;
        const DWORD status = Get(URL, Headers, options, *body, statusText, Progress);
        if (status != 200) {
            ErrorMsg = L"HTTP error " + std::to_wstring(status) + L": " + statusText;
            return nullptr;
        }
    } catch (const EHttpFailure& e) {
        ErrorMsg = L"Download error: " + e.Message();
        return nullptr;
    } catch (const std::bad_alloc&) {
        ErrorMsg = L"Download error: Out of memory";
        return nullptr;
    }
    body->SetPosition(0);
    return body;
}
