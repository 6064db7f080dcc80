#pragma once
// Privilege checks of the running process.

// True when the token of the calling thread (or, without impersonation, of the
// process) is a member of the built-in Administrators group with that membership
// in force. Under user account control an unelevated administrator gets false:
// the group is present in the token for deny only.
bool IsAdministrator();
