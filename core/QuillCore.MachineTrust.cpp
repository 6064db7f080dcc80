#include "core/QuillCore.MachineTrust.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstddef>

bool ChainsToMachineRoot(const void* Certificate, void* Others, const void* At)
{
    HCERTSTORE machineRoots = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0,
                                            CERT_SYSTEM_STORE_LOCAL_MACHINE | CERT_STORE_READONLY_FLAG, L"Root");
    if (!machineRoots) return false;

    // An engine whose only trusted roots are the machine's. Wine 8 refuses the
    // record at its full size (with dwExclusiveFlags) and takes the Windows 7
    // layout, which Windows accepts too. (Wine ignores the machine-store flag.)
    CERT_CHAIN_ENGINE_CONFIG config{};
    config.cbSize = offsetof(CERT_CHAIN_ENGINE_CONFIG, dwExclusiveFlags);
    config.hExclusiveRoot = machineRoots;
    config.dwFlags = CERT_CHAIN_USE_LOCAL_MACHINE_STORE;
    HCERTCHAINENGINE engine = nullptr;
    bool trusted = false;
    if (CertCreateCertificateChainEngine(&config, &engine)) {
        CERT_CHAIN_PARA para{};
        para.cbSize = sizeof(para);
        PCCERT_CHAIN_CONTEXT chain = nullptr;
        if (CertGetCertificateChain(engine, static_cast<PCCERT_CONTEXT>(Certificate),
                                    static_cast<FILETIME*>(const_cast<void*>(At)), static_cast<HCERTSTORE>(Others),
                                    &para, 0, nullptr, &chain)) {
            if (chain->TrustStatus.dwErrorStatus == CERT_TRUST_NO_ERROR && chain->cChain == 1) {
                // The top of the chain itself is looked up too, whatever the
                // engine made of its restriction.
                const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[0];
                PCCERT_CONTEXT root = simple->rgpElement[simple->cElement - 1]->pCertContext;
                PCCERT_CONTEXT held = CertFindCertificateInStore(machineRoots, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING,
                                                                 0, CERT_FIND_EXISTING, root, nullptr);
                trusted = held != nullptr;
                if (held) CertFreeCertificateContext(held);
            }
            CertFreeCertificateChain(chain);
        }
        CertFreeCertificateChainEngine(engine);
    }
    CertCloseStore(machineRoots, 0);
    return trusted;
}
