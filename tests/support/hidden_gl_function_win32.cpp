// The library's slot for wglGetProcAddress in its import table is pointed at a filter for the while.
#include "support/hidden_gl_function.h"

#include <windows.h>

#include <cstring>

namespace omrin::test {
namespace {

using GetProcAddressFunction = PROC(WINAPI*)(LPCSTR);

GetProcAddressFunction driver_lookup = nullptr;

PROC WINAPI filtered_lookup(LPCSTR name) {
    return gl_function_is_hidden(name) ? nullptr : driver_lookup(name);
}

/// Where the library calls wglGetProcAddress through, or null.
GetProcAddressFunction* import_slot() {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA("omrin_x64.dll"));
    if (!base) return nullptr;
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* module = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         module->Name != 0; ++module) {
        if (_stricmp(reinterpret_cast<const char*>(base + module->Name), "opengl32.dll") != 0) continue;
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* named = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(named->Name), "wglGetProcAddress") == 0)
                return reinterpret_cast<GetProcAddressFunction*>(&slots->u1.Function);
        }
    }
    return nullptr;
}

void write_slot(GetProcAddressFunction* slot, GetProcAddressFunction function) {
    DWORD protection = 0;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
    *slot = function;
    VirtualProtect(slot, sizeof *slot, protection, &protection);
}

} // namespace

void filter_gl_lookups(bool on) {
    GetProcAddressFunction* slot = import_slot();
    if (!slot) return;
    if (on) {
        driver_lookup = *slot;
        write_slot(slot, filtered_lookup);
    } else {
        write_slot(slot, driver_lookup);
    }
}

} // namespace omrin::test
