#pragma once
// Puts a stand-in in place of a system function for as long as the hook lives,
// by rewriting the test program's import table: the code under test (linked
// into the program) calls the stand-in, so what it asks of the system can be
// seen or made to fail. Only calls through this program's imports are caught.
#include <windows.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

class TImportHook {
public:
    // Function: the imported name (e.g. "Beep"); Replacement: a function of the same type.
    TImportHook(const char* Function, void* Replacement)
    {
        auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
            base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (auto* dll = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); dll->Name;
             ++dll) {
            const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(
                base + (dll->OriginalFirstThunk ? dll->OriginalFirstThunk : dll->FirstThunk));
            auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
            for (; names->u1.AddressOfData; ++names, ++slot) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
                const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                if (std::strcmp(reinterpret_cast<const char*>(byName->Name), Function) != 0) continue;
                FSaved.push_back({&slot->u1.Function, slot->u1.Function});
                Write(&slot->u1.Function, reinterpret_cast<decltype(slot->u1.Function)>(Replacement));
            }
        }
        if (FSaved.empty()) throw std::runtime_error(std::string("the program does not import ") + Function);
    }
    ~TImportHook()
    {
        for (const auto& s : FSaved) Write(s.Slot, s.Original);
    }
    TImportHook(const TImportHook&) = delete;
    TImportHook& operator=(const TImportHook&) = delete;

private:
    using TSlotValue = decltype(IMAGE_THUNK_DATA::u1.Function);
    struct TSaved {
        TSlotValue* Slot;
        TSlotValue Original;
    };
    static void Write(TSlotValue* Slot, TSlotValue Value)
    {
        DWORD old = 0;
        VirtualProtect(Slot, sizeof *Slot, PAGE_READWRITE, &old);
        *Slot = Value;
        VirtualProtect(Slot, sizeof *Slot, old, &old);
    }
    std::vector<TSaved> FSaved;
};

} // namespace testsupport
