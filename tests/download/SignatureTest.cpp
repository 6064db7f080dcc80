// VerifyFileSignature on copies of a small program of ours, signed at test time
// with throwaway certificates (tests/download/fixture.sh).
#include <windows.h>

#include <gtest/gtest.h>

#include "core/QuillCore.Encoding.h"
#include "tests/download/TestServer.h"
#include "visual/QuillVcl.Common.Signature.h"

TEST(VerifyFileSignature, TrustsOnlyAnIntactSignatureOfTheExpectedPublisher)
{
    const std::wstring folder = FixtureFolder(L"QUILL_SIGNED_FILES");
    const std::wstring publisher = L"Unsnarler Test Publisher, Inc.";
    struct Case {
        std::wstring File;
        std::wstring Publisher;
        bool Trusted;
        std::wstring Reason;
    };
    const Case cases[] = {
        {L"signed.exe", publisher, true, L""},
        {L"unsigned.exe", publisher, false, L"The file has no digital signature."},
        {L"tampered.exe", publisher, false, L"The file was changed after it was signed."},
        {L"other.exe", publisher, false,
         L"The file is signed by \"Other Test Publisher\", not by \"Unsnarler Test Publisher, Inc.\"."},
        {L"signed.exe", L"Unsnarler Test Publisher", false,
         L"The file is signed by \"Unsnarler Test Publisher, Inc.\", not by \"Unsnarler Test Publisher\"."},
        {L"signed.exe", L"", false, L"No expected publisher is set, so no signer can be trusted."},
        {L"missing.exe", publisher, false, L"The file does not exist."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.File + L" / " + c.Publisher));
        std::wstring reason = L"left over";
        EXPECT_EQ(VerifyFileSignature(folder + c.File, c.Publisher, reason), c.Trusted);
        EXPECT_EQ(reason, c.Reason);
        // The same through a handle that holds the file open, read from wherever it stands.
        HANDLE file = CreateFileW((folder + c.File).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        SetFilePointer(file, 100, nullptr, FILE_BEGIN);
        reason = L"left over";
        EXPECT_EQ(VerifyFileSignature(folder + c.File, c.Publisher, reason, file), c.Trusted);
        EXPECT_EQ(reason, c.Reason);
        CloseHandle(file);
    }
}
