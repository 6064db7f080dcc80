// AddRootCert.exe [--user] FILE.cer: adds a DER certificate to the local
// machine's Root store, so that the Wine prefix it runs in trusts the test CA;
// with --user to the current user's own Root store instead, as any program of
// the user could. Test set-up only.
#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int wmain(int argc, wchar_t** argv)
{
    const bool user = argc == 3 && std::wstring(argv[1]) == L"--user";
    if (argc != 2 && !user) {
        std::fwprintf(stderr, L"usage: AddRootCert.exe [--user] FILE.cer\n");
        return 2;
    }
    const wchar_t* name = argv[argc - 1];
    std::ifstream file(name, std::ios::binary);
    const std::string der((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (der.empty()) {
        std::fwprintf(stderr, L"AddRootCert: cannot read %ls\n", name);
        return 1;
    }
    HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0,
                                     user ? CERT_SYSTEM_STORE_CURRENT_USER : CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
    if (!store) {
        std::fwprintf(stderr, L"AddRootCert: cannot open the Root store (%lu)\n", GetLastError());
        return 1;
    }
    const BOOL added = CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING,
                                                        reinterpret_cast<const BYTE*>(der.data()),
                                                        static_cast<DWORD>(der.size()),
                                                        CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    const DWORD error = GetLastError();
    CertCloseStore(store, 0);
    if (!added) {
        std::fwprintf(stderr, L"AddRootCert: cannot add %ls (%lu)\n", name, error);
        return 1;
    }
    return 0;
}
