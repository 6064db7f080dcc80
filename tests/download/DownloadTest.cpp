// DownloadToMemory against the local test server (http://127.0.0.1, and
// https://localhost with a test CA in the prefix's Root store, or one in the
// user's own Root store only).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>
#include <winhttp.h>

#include <regex>

#include "tests/download/TestServer.h"

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 256);
    return bytes;
}

RHttpOptions Defaults()
{
    RHttpOptions options;
    options.Reset();
    return options;
}

} // namespace

TEST(HttpOptions, ResetGivesTheClientDefaults)
{
    RHttpOptions options{L"x", false, 3, true, 1, 2, 5, true};
    options.Reset();
    EXPECT_EQ(options.UserAgent, DefaultUserAgent());
    EXPECT_TRUE(options.HandleRedirects);
    EXPECT_EQ(options.MaxRedirects, 10);
    EXPECT_FALSE(options.AllowCookies);
    EXPECT_EQ(options.ResponseTimeout, 60000);
    EXPECT_EQ(options.ConnectionTimeout, 60000);
    EXPECT_EQ(options.MaxResponseSize, int64_t{64} * 1024 * 1024);
    EXPECT_FALSE(options.MachineRootsOnly);
    // A product token with version 1.0, then "(<name> HttpDownloader; +<address>)".
    EXPECT_TRUE(std::regex_match(WideToUtf8(options.UserAgent),
                                 std::regex(R"([!-~]+/1\.0 \([^;()]+ HttpDownloader; \+https?://[^ ()]+\))")))
        << WideToUtf8(options.UserAgent);
}

TEST(DownloadToMemory, SendsItsOwnUserAgent)
{
    std::wstring error;
    EXPECT_EQ(BodyOf(DownloadToMemory(HttpUrl(L"/echo/user-agent"), error)), WideToUtf8(DefaultUserAgent()));
    RHttpOptions options = Defaults();
    options.UserAgent = L"Other/2.0";
    EXPECT_EQ(BodyOf(DownloadToMemory(HttpUrl(L"/echo/user-agent"), error, {}, options)), "Other/2.0");
}

// Exactly 200 is success: the body (possibly empty) and no error text. Anything
// else is no data and the error text.
TEST(DownloadToMemory, AnswersOfTheServer)
{
    struct Case {
        std::wstring Path;
        bool HasData;
        std::string Body;
        std::wstring Error;
    };
    const Case cases[] = {
        {L"/ok", true, "Hello from the test server\n", L""},
        {L"/empty", true, "", L""},
        {L"/status/404", false, "", L"HTTP error 404: Not Found"},
        {L"/nothing/here", false, "", L"HTTP error 404: Not Found"},
        {L"/status/500", false, "", L"HTTP error 500: Internal Server Error"},
        {L"/status/201", false, "", L"HTTP error 201: Created"},
        {L"/status/203", false, "", L"HTTP error 203: Non-Authoritative Information"},
        {L"/status/204", false, "", L"HTTP error 204: No Content"},
        {L"/bytes/100000", true, Pattern(100000), L""},
        {L"/bytes-undeclared/100000", true, Pattern(100000), L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.Path));
        std::wstring error = L"left over";
        auto data = DownloadToMemory(HttpUrl(c.Path), error);
        EXPECT_EQ(error, c.Error);
        ASSERT_EQ(data != nullptr, c.HasData);
        if (data) {
            EXPECT_EQ(data->Bytes(), c.Body);
            EXPECT_EQ(data->Position(), 0);
        }
    }
}

TEST(DownloadToMemory, TransferFailuresAreDownloadErrors)
{
    const std::wstring urls[] = {
        L"http://no-such-host.invalid/file",        // the name does not resolve
        L"http://127.0.0.1:1/file",                 // nobody listens
        L"ftp://127.0.0.1/file",                    // not HTTP
        L"http://",                                 // no host
    };
    for (const std::wstring& url : urls) {
        SCOPED_TRACE(WideToUtf8(url));
        std::wstring error;
        EXPECT_EQ(DownloadToMemory(url, error), nullptr);
        EXPECT_THAT(WideToUtf8(error), StartsWith("Download error: "));
        EXPECT_GT(error.size(), std::wstring(L"Download error: ").size());
    }
}

TEST(DownloadToMemory, FollowsTenRedirectionsAndNotAnEleventh)
{
    std::wstring error;
    EXPECT_EQ(BodyOf(DownloadToMemory(HttpUrl(L"/redirect/10/ten"), error)), "end of chain ten\n");
    EXPECT_EQ(error, L"");

    auto data = DownloadToMemory(HttpUrl(L"/redirect/11/eleven"), error);
    EXPECT_EQ(data, nullptr);
    EXPECT_NE(error, L"");
    const std::string log = ServerLog();
    EXPECT_THAT(log, HasSubstr("/redirect/1/eleven\n"));  // ten redirections were followed...
    EXPECT_THAT(log, Not(HasSubstr("/redirect/0/eleven"))); // ...and the eleventh was not
    EXPECT_THAT(log, HasSubstr("/redirect/0/ten\n"));

    RHttpOptions options = Defaults();
    options.HandleRedirects = false;
    EXPECT_EQ(DownloadToMemory(HttpUrl(L"/redirect/1/none"), error, {}, options), nullptr);
    EXPECT_EQ(error, L"HTTP error 302: Found");
}

TEST(DownloadToMemory, KeepsNoCookiesUnlessAllowed)
{
    std::wstring error;
    EXPECT_EQ(BodyOf(DownloadToMemory(HttpUrl(L"/cookie/set"), error)), "no cookie");
    RHttpOptions options = Defaults();
    options.AllowCookies = true;
    EXPECT_EQ(BodyOf(DownloadToMemory(HttpUrl(L"/cookie/set"), error, {}, options)), "quill=1");
}

TEST(DownloadToMemory, ResponseTimeout)
{
    RHttpOptions options = Defaults();
    options.ResponseTimeout = 500;
    std::wstring error;
    EXPECT_EQ(DownloadToMemory(HttpUrl(L"/slow/5000"), error, {}, options), nullptr);
    EXPECT_THAT(WideToUtf8(error), StartsWith("Download error: "));
}

TEST(DownloadToMemory, BodyLargerThanTheLimitEndsTheTransfer)
{
    RHttpOptions options = Defaults();
    options.MaxResponseSize = 1 << 20;
    const std::string limitText = "Download error: The response body is larger than the limit of 1048576 bytes";
    struct Case {
        std::wstring Path;
        bool Fits;
    };
    const Case cases[] = {
        {L"/bytes/1048576", true},
        {L"/bytes-undeclared/1048576", true},
        {L"/bytes/1048577", false},
        {L"/bytes-undeclared/1048577", false},
        {L"/endless", false},
        // 4 GiB + 100 declared: read as 32 bits it would pass as 100.
        {L"/declared/4294967396", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.Path));
        std::wstring error;
        auto data = DownloadToMemory(HttpUrl(c.Path), error, {}, options);
        if (c.Fits) {
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->Bytes(), Pattern(1 << 20));
            EXPECT_EQ(error, L"");
        } else {
            EXPECT_EQ(data, nullptr);
            EXPECT_EQ(WideToUtf8(error), limitText);
        }
    }
}

TEST(DownloadToMemory, RefusesAHeaderThatCouldAddLines)
{
    std::wstring error;
    EXPECT_THROW(DownloadToMemory(HttpUrl(L"/ok"), error, {{L"X-Test", L"a\r\nX-Other: b"}}), EAssertionFailed);
    EXPECT_EQ(BodyOf(DownloadToMemory(HttpUrl(L"/ok"), error, {{L"X-Test", L"a"}})), "Hello from the test server\n");
}

TEST(DownloadToMemory, HttpsWithATrustedCertificate)
{
    std::wstring error;
    EXPECT_EQ(BodyOf(DownloadToMemory(HttpsUrl(L"/ok"), error)), "Hello from the test server\n");
    EXPECT_EQ(error, L"");
    // The certificate names localhost, not the address.
    EXPECT_EQ(DownloadToMemory(L"https://127.0.0.1:" + ServerPort("https") + L"/ok", error), nullptr);
    EXPECT_THAT(WideToUtf8(error), StartsWith("Download error: "));
}

// A CA that only the user's own Root store holds (as any program of the user
// could put there): WinHTTP takes it like any root, and with MachineRootsOnly
// no server of it is used, neither the first nor one that a redirection leads
// to or from. A plain server has no certificate at all.
TEST(DownloadToMemory, MachineRootsOnlyRefusesServersOfTheUsersOwnRoots)
{
    const std::string hello = "Hello from the test server\n";
    const std::wstring refused =
        L"Download error: The server has no certificate that chains to a root certificate trusted by this computer";
    const struct {
        std::wstring Url;
        bool MachineRootsOnly;
        std::string Body;
        std::wstring Error;
    } cases[] = {
        {UserRootUrl(L"/ok"), false, hello, L""},
        {UserRootUrl(L"/ok"), true, "", refused},
        {HttpsUrl(L"/redirect/2/machine"), true, "end of chain machine\n", L""},
        {HttpsUrl(L"/to/userroot/ok"), false, hello, L""},
        {HttpsUrl(L"/to/userroot/ok"), true, "", refused},
        {UserRootUrl(L"/to/https/ok"), false, hello, L""},
        {UserRootUrl(L"/to/https/ok"), true, "", refused},
        {HttpUrl(L"/ok"), true, "", refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.Url) + (c.MachineRootsOnly ? " machine roots only" : ""));
        RHttpOptions options = Defaults();
        options.MachineRootsOnly = c.MachineRootsOnly;
        std::wstring error = L"left over";
        const auto data = DownloadToMemory(c.Url, error, {}, options);
        EXPECT_EQ(data == nullptr, c.Body.empty());
        EXPECT_EQ(BodyOf(data), c.Body);
        EXPECT_EQ(error, c.Error);
    }
}

namespace {

// The status of a GET that allows TLS 1.0 to 1.2, or 0 when it fails: shows that
// the old-TLS server does answer a client that accepts its protocols.
DWORD GetAllowingOldTls(const std::wstring& port)
{
    HINTERNET session = WinHttpOpen(L"QuillTest/1.0", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                    WINHTTP_NO_PROXY_BYPASS, 0);
    DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_1 |
                      WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
    WinHttpSetOption(session, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof(protocols));
    HINTERNET connection = WinHttpConnect(session, L"localhost", static_cast<INTERNET_PORT>(std::stoi(port)), 0);
    HINTERNET request = WinHttpOpenRequest(connection, L"GET", L"/ok", nullptr, WINHTTP_NO_REFERER,
                                           WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE);
    DWORD status = 0, size = sizeof(status);
    if (WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) &&
        WinHttpReceiveResponse(request, nullptr))
        WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
    WinHttpCloseHandle(request);
    WinHttpCloseHandle(connection);
    WinHttpCloseHandle(session);
    return status;
}

} // namespace

TEST(DownloadToMemory, RefusesAServerThatSpeaksOnlyOldTls)
{
    ASSERT_EQ(GetAllowingOldTls(ServerPort("oldtls")), 200u) << "the old-TLS server does not answer at all";
    std::wstring error;
    EXPECT_EQ(DownloadToMemory(OldTlsUrl(L"/ok"), error), nullptr);
    EXPECT_THAT(WideToUtf8(error), StartsWith("Download error: "));
}

namespace {

std::string LimitError(int64_t limit)
{
    return "Download error: The response body is larger than the limit of " + std::to_string(limit) + " bytes";
}

} // namespace

// Servers that break the rules (tools/testserver.py, /hostile/...): each ends in
// one error text and no data. The time-outs are short so that a case that
// waits shows as the wrong error.
TEST(DownloadToMemory, HostileServersEndInOneClearError)
{
    RHttpOptions options = Defaults();
    options.ResponseTimeout = 5000;
    options.ConnectionTimeout = 5000;
    options.MaxResponseSize = 1 << 20;
    const std::string anyDownloadError = "Download error: .+";
    struct Case {
        std::wstring Url;
        std::string Error; // a regular expression for the whole text
    };
    const Case cases[] = {
        // The body does not match its declared length, either way.
        {HttpUrl(L"/hostile/shorter-body"), "Download error: The connection ended after 1000 of 100000 bytes"},
        // A declared length over the limit is refused at once, not after the
        // time-out that the server's silence would otherwise end in; also ones
        // that a 32-bit length would wrap to 0 or a small number.
        {HttpUrl(L"/hostile/declared/2097152"), LimitError(1 << 20)},
        {HttpUrl(L"/hostile/declared/4294967296"), LimitError(1 << 20)},
        {HttpUrl(L"/hostile/declared/4294968320"), LimitError(1 << 20)},
        {HttpUrl(L"/hostile/declared/99999999999999999999"), LimitError(1 << 20)},
        // A server that accepts and never answers.
        {L"http://127.0.0.1:" + ServerPort("silent") + L"/x",
         "Download error: The operation timed out \\(error (12002|10060)\\)"},
        // Redirections that never end: at most ten are followed.
        {HttpUrl(L"/hostile/redirect-loop"), anyDownloadError + "|HTTP error 302: Found"},
        // Certificates that must not be trusted: one for another host name (the
        // server's names "localhost", not the address) and an expired one. Windows
        // names the reason (12038, 12037); Wine refuses them in the handshake (12157).
        {L"https://127.0.0.1:" + ServerPort("https") + L"/ok", "Download error: .+ \\(error (12038|12157)\\)"},
        {L"https://localhost:" + ServerPort("expired") + L"/ok", "Download error: .+ \\(error (12037|12157)\\)"},
        // From HTTPS to plain HTTP: not followed (the target would answer 404).
        {HttpsUrl(L"/hostile/to-http"), "Download error: The redirection failed \\(error 12156\\)|HTTP error 302: Found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.Url));
        std::wstring error;
        auto data = DownloadToMemory(c.Url, error, {}, options);
        EXPECT_EQ(data, nullptr) << data->Size() << " bytes";
        EXPECT_TRUE(std::regex_match(WideToUtf8(error), std::regex(c.Error))) << WideToUtf8(error);
    }
}

// A body longer than its declared length: the message ends at the declared
// length. Wine's WinHTTP cuts it there when the rest comes later and reads on
// when it came at once; what it reads on is refused.
TEST(DownloadToMemory, BodyLongerThanDeclaredGivesTheDeclaredBytesOrAnError)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::wstring error;
        auto data = DownloadToMemory(HttpUrl(L"/hostile/longer-body"), error);
        if (data) {
            EXPECT_EQ(data->Bytes(), Pattern(1000));
            EXPECT_EQ(error, L"");
        }
        else {
            EXPECT_EQ(error, L"Download error: The server sent more than the 1000 bytes it declared");
        }
    }
}

// Answers whose damage Wine's WinHTTP does not report (Windows' does): chunk
// sizes that are no numbers end the body there, a chunk cut short ends it
// early, a header line of 1 MB is dropped. Whatever arrives is no more than
// what was sent, and the rest is the signature check's to refuse.
TEST(DownloadToMemory, DamagedAnswersGiveAnErrorOrNoMoreThanWasSent)
{
    const struct {
        const wchar_t* Path;
        std::string Sent; // the body bytes the server sent
    } cases[] = {
        {L"/hostile/bad-chunks", ""},
        {L"/hostile/short-chunk", "only this much"},
        {L"/hostile/huge-header", "end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.Path));
        std::wstring error;
        auto data = DownloadToMemory(HttpUrl(c.Path), error);
        if (data) {
            EXPECT_EQ(error, L"");
            EXPECT_EQ(c.Sent.rfind(data->Bytes(), 0), 0u) << data->Bytes();
        }
        else {
            EXPECT_TRUE(error.starts_with(L"Download error: ")) << WideToUtf8(error);
        }
    }
}
