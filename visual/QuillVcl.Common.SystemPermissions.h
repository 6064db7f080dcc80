#pragma once
// Privilege checks of the running process.

// True when the token of the calling thread (or, without impersonation, of the
// process) is a member of the built-in Administrators group with that membership
// in force. Under user account control an unelevated administrator gets false:
// the group is present in the token for deny only.
bool IsAdministrator();

// Under Wine every process is an administrator and the "runas" verb never asks,
// so a test cannot produce a refused elevation. After DeclineElevationForTest
// the process counts as not elevated and the prompt as declined. Only the
// program's test build calls it (app/TestHooks.cpp); it can only take rights
// away, never grant them.
void DeclineElevationForTest();
bool ElevationDeclinedForTest();
// Whether the program works as one with administrator rights: IsAdministrator,
// unless a test declined the elevation. While true, it writes, backs up and
// starts only in places that no program without those rights can change.
bool RunsElevated();
