#pragma once
// Whether a certificate is vouched for by the machine itself. Windows only,
// like QuillCore.Download: left out of the POSIX build.
//
// What runs with administrator rights must not rest on roots that only the
// current user trusts: any program of the user may add a root to the user's own
// store (CurrentUser\Root), and the system's default chain engine trusts it.
// Here only the local machine's Root store counts.

// True when Certificate (a PCCERT_CONTEXT) chains without any error to a root
// certificate held in the local machine's Root store. Others (an HCERTSTORE, or
// nullptr) holds the certificates that came with it, to build the chain from;
// At (a FILETIME, or nullptr for now) is the time the chain must be valid at.
bool ChainsToMachineRoot(const void* Certificate, void* Others = nullptr, const void* At = nullptr);
