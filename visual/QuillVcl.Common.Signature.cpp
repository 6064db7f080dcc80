#include "visual/QuillVcl.Common.Signature.h"

#include <windows.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <cwchar>

#include "core/QuillCore.MachineTrust.h"

namespace {

std::wstring SubjectAttribute(PCCERT_CONTEXT certificate, const char* oid)
{
    void* type = const_cast<char*>(oid);
    const DWORD length = CertGetNameStringW(certificate, CERT_NAME_ATTR_TYPE, 0, type, nullptr, 0);
    if (length <= 1) return {};
    std::wstring text(length, L'\0');
    CertGetNameStringW(certificate, CERT_NAME_ATTR_TYPE, 0, type, text.data(), length);
    text.resize(length - 1);
    return text;
}

std::wstring TrustFailureText(LONG status)
{
    switch (static_cast<HRESULT>(status)) {
    case TRUST_E_NOSIGNATURE:
    case TRUST_E_SUBJECT_FORM_UNKNOWN:
    case TRUST_E_PROVIDER_UNKNOWN:
        return L"The file has no digital signature.";
    case TRUST_E_BAD_DIGEST:
        return L"The file was changed after it was signed.";
    case CERT_E_UNTRUSTEDROOT:
    case CERT_E_CHAINING:
    case TRUST_E_EXPLICIT_DISTRUST:
        return L"The signing certificate is not trusted.";
    case CERT_E_EXPIRED:
        return L"The signing certificate has expired.";
    default: {
        wchar_t text[96];
        std::swprintf(text, std::size(text), L"The signature does not verify (error 0x%08lX).",
                      static_cast<unsigned long>(status));
        return text;
    }
    }
}

} // namespace

bool VerifyFileSignature(const std::wstring& FileName, const std::wstring& ExpectedPublisher, std::wstring& Reason,
                         void* OpenFile)
{
    Reason.clear();
    if (ExpectedPublisher.empty()) {
        Reason = L"No expected publisher is set, so no signer can be trusted.";
        return false;
    }
    const DWORD attributes = GetFileAttributesW(FileName.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        Reason = L"The file does not exist.";
        return false;
    }

    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof(file);
    file.pcwszFilePath = FileName.c_str();
    if (OpenFile) {
        // The check reads from where the handle stands.
        LARGE_INTEGER start{};
        if (!SetFilePointerEx(static_cast<HANDLE>(OpenFile), start, nullptr, FILE_BEGIN)) {
            Reason = L"The file cannot be read.";
            return false;
        }
        file.hFile = static_cast<HANDLE>(OpenFile);
    }
    WINTRUST_DATA trust{};
    trust.cbStruct = sizeof(trust);
    trust.dwUIChoice = WTD_UI_NONE;
    trust.fdwRevocationChecks = WTD_REVOKE_NONE;
    trust.dwUnionChoice = WTD_CHOICE_FILE;
    trust.pFile = &file;
    trust.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &trust);

    std::wstring commonName, organisation;
    bool machineTrusted = false;
    if (status == ERROR_SUCCESS) {
        CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(trust.hWVTStateData);
        CRYPT_PROVIDER_SGNR* signer = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
        CRYPT_PROVIDER_CERT* certificate = signer ? WTHelperGetProvCertFromChain(signer, 0) : nullptr;
        if (certificate && certificate->pCert) {
            commonName = SubjectAttribute(certificate->pCert, szOID_COMMON_NAME);
            organisation = SubjectAttribute(certificate->pCert, szOID_ORGANIZATION_NAME);
            // WinVerifyTrust takes the user's own roots too (and Wine's checks
            // no root at all): the signer's chain is built again, from the
            // certificates the signature carries, up to a root of the machine,
            // valid now or, with a time stamp, when it was stamped. (Without
            // one Wine gives the file's last write time as the check's time.)
            HCERTSTORE carried = CertOpenStore(CERT_STORE_PROV_COLLECTION, 0, 0, 0, nullptr);
            if (carried) {
                for (DWORD i = 0; i < provider->chStores; ++i)
                    CertAddStoreToCollection(carried, provider->pahStores[i], 0, 0);
                machineTrusted = ChainsToMachineRoot(certificate->pCert, carried,
                                                     signer->csCounterSigners ? &signer->sftVerifyAsOf : nullptr);
                CertCloseStore(carried, 0);
            }
        }
    }
    trust.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &trust);

    if (status != ERROR_SUCCESS) {
        Reason = TrustFailureText(status);
        return false;
    }
    if (!machineTrusted) {
        Reason = L"The signing certificate does not chain to a root certificate trusted by this computer.";
        return false;
    }
    if (commonName == ExpectedPublisher || organisation == ExpectedPublisher) return true;
    const std::wstring signer = !commonName.empty() ? commonName : organisation;
    Reason = signer.empty() ? L"The signing certificate names no publisher; expected \"" + ExpectedPublisher + L"\"."
                            : L"The file is signed by \"" + signer + L"\", not by \"" + ExpectedPublisher + L"\".";
    return false;
}
