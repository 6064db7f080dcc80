#pragma once
// Authenticode check of an executable before it is started.
#include <string>

// True when the file's Authenticode signature verifies (no user interface, no
// revocation look-up), the signing certificate chains to a root of the local
// machine's Root store (ChainsToMachineRoot: a root that only the current user
// trusts does not count) and its subject (its common name or its organisation)
// is exactly ExpectedPublisher. Otherwise false, with Reason
// saying why in one sentence; Reason is empty on success. With OpenFile (a
// handle to FileName, opened for reading) the check reads through that handle,
// so a caller that holds the file against change knows which bytes it checked.
bool VerifyFileSignature(const std::wstring& FileName, const std::wstring& ExpectedPublisher,
                         std::wstring& Reason, void* OpenFile = nullptr);
