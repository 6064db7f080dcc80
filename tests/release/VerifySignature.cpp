// The program's signature check as a command: VerifySignature FILE PUBLISHER
// prints "trusted" (exit 0) or "refused: " and the reason (exit 1).
#include <cstdio>
#include <string>

#include "visual/QuillVcl.Common.Signature.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::fputs("usage: verify_signature FILE PUBLISHER\n", stderr);
        return 2;
    }
    std::wstring reason;
    if (VerifyFileSignature(argv[1], argv[2], reason)) {
        std::puts("trusted");
        return 0;
    }
    std::printf("refused: %ls\n", reason.c_str());
    return 1;
}
