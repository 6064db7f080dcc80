#include "visual/QuillVcl.Common.SystemPermissions.h"

#include <windows.h>


namespace {

using CheckTokenMembershipFn = BOOL(WINAPI*)(HANDLE, PSID, PBOOL);

// Looked up once and kept; advapi32 stays loaded while the function is in use.
// The library is released again only when it lacks the function.
CheckTokenMembershipFn CheckTokenMembershipFunction()
{
    static const CheckTokenMembershipFn function = []() -> CheckTokenMembershipFn {
        HMODULE library = LoadLibraryW(L"advapi32.dll");
        if (!library) return nullptr;
        auto fn = reinterpret_cast<CheckTokenMembershipFn>(
            reinterpret_cast<void*>(GetProcAddress(library, "CheckTokenMembership")));
        if (!fn) FreeLibrary(library);
        return fn;
    }();
    return function;
}

} // namespace

bool IsAdministrator()
{
    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                  0, 0, &administrators))
        return false;
    bool member = false;
    if (const auto checkMembership = CheckTokenMembershipFunction()) {
        BOOL isMember = FALSE;
        // No token: the calling thread's, or the process's when not impersonating.
        if (checkMembership(nullptr, administrators, &isMember)) member = isMember != FALSE;
    }
    FreeSid(administrators);
    return member;
}

namespace {
bool elevationDeclinedForTest = false;
}

void DeclineElevationForTest() { elevationDeclinedForTest = true; }

bool ElevationDeclinedForTest() { return elevationDeclinedForTest; }

bool RunsElevated() { return !ElevationDeclinedForTest() && IsAdministrator(); }
