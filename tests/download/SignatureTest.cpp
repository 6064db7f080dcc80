// VerifyFileSignature on copies of a small program of ours, signed at test time
// with throwaway certificates (tests/download/fixture.sh).
#include <windows.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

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

namespace {

// Puts a certificate into the local machine's Root store, or takes it out,
// and checks that the store then holds it or not. (Wine 8 forgets a deletion
// made through the logical store, which gathers the physical ones; the
// registry's store keeps it.)
void SetMachineRoot(const std::wstring& certificateFile, bool held)
{
    std::ifstream in(std::filesystem::path(certificateFile), std::ios::binary);
    const std::string der((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(der.empty()) << WideToUtf8(certificateFile);
    PCCERT_CONTEXT certificate = CertCreateCertificateContext(
        X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()), static_cast<DWORD>(der.size()));
    ASSERT_NE(certificate, nullptr);
    auto find = [&](HCERTSTORE store) {
        return CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, certificate, nullptr);
    };
    HCERTSTORE store =
        CertOpenStore(CERT_STORE_PROV_SYSTEM_REGISTRY_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
    EXPECT_NE(store, nullptr);
    if (held) {
        EXPECT_TRUE(CertAddCertificateContextToStore(store, certificate, CERT_STORE_ADD_REPLACE_EXISTING, nullptr));
    } else if (PCCERT_CONTEXT found = find(store)) {
        EXPECT_TRUE(CertDeleteCertificateFromStore(found)); // frees it
    }
    CertCloseStore(store, 0);

    HCERTSTORE machineRoots = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0,
                                            CERT_SYSTEM_STORE_LOCAL_MACHINE | CERT_STORE_READONLY_FLAG, L"Root");
    PCCERT_CONTEXT found = find(machineRoots);
    EXPECT_EQ(found != nullptr, held) << "the machine's Root store did not take the change";
    if (found) CertFreeCertificateContext(found);
    CertCloseStore(machineRoots, 0);
    CertFreeCertificateContext(certificate);
}

} // namespace

// userroot.exe carries the publisher's name through a CA that the user's own
// Root store holds (as any program of the user could put it there): refused,
// until the machine's Root store holds the same CA.
TEST(VerifyFileSignature, TrustsOnlyARootOfTheMachine)
{
    const std::wstring folder = FixtureFolder(L"QUILL_SIGNED_FILES");
    const std::wstring file = folder + L"userroot.exe";
    const std::wstring ca = folder + L"certs\\user-ca.cer";
    const std::wstring publisher = L"Unsnarler Test Publisher, Inc.";
    const std::wstring untrusted = L"The signing certificate does not chain to a root certificate trusted by this computer.";
    SetMachineRoot(ca, false); // left from a run that stopped half-way
    std::wstring reason;
    EXPECT_FALSE(VerifyFileSignature(file, publisher, reason));
    EXPECT_EQ(reason, untrusted);

    SetMachineRoot(ca, true);
    reason = L"left over";
    EXPECT_TRUE(VerifyFileSignature(file, publisher, reason));
    EXPECT_EQ(reason, L"");
    SetMachineRoot(ca, false);

    EXPECT_FALSE(VerifyFileSignature(file, publisher, reason));
    EXPECT_EQ(reason, untrusted);
}
