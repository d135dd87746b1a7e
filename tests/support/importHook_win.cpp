/*
 * Points every import address slot of the named function from the named DLL at a replacement, and
 * puts the saved address back in each slot when the hook is destroyed. The constructor starts at
 * the executable's own base, follows the PE headers to the import directory, matches descriptors
 * by DLL name without regard to case and matches their thunks by function name, and collects all
 * matching slots before it writes any of them. Store lifts page protection for each single pointer
 * write.
 */
#include "tests/support/importHook_win.h"

#include <cstring>

namespace {
// The slot's page may not be writable, so its protection is switched to read-write for this one
// pointer and then set back to the value VirtualProtect reported.
void Store(void** slot, void* value) {
  DWORD protection = 0;
  VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
  *slot = value;
  VirtualProtect(slot, sizeof *slot, protection, &protection);
}
}  // namespace

ImportHook::ImportHook(const char* dll, const char* function, void* replacement) {
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  // When there is no import directory, slots_ stays empty, so Installed() is false and the
  // destructor restores nothing.
  if (imports.VirtualAddress == 0) return;
  const auto* descriptor = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
  // A zero Name ends the descriptor list. A DLL named in several descriptors has its matching
  // slots collected from each one.
  for (; descriptor->Name != 0; ++descriptor) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + descriptor->Name), dll) != 0) continue;
    if (descriptor->OriginalFirstThunk == 0) continue;  // no names to go by
    auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + descriptor->OriginalFirstThunk);
    auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + descriptor->FirstThunk);
    // The name thunks and the address thunks are parallel arrays: the n-th name describes the n-th
    // slot, so both advance together.
    for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
      auto** slot = reinterpret_cast<void**>(&addresses->u1.Function);
      // If several slots match, original_ keeps the address read last, and the destructor writes
      // that one address into all of them.
      original_ = *slot;
      slots_.push_back(slot);
    }
  }
  // The writes come after the whole walk, so no slot is read after it has been replaced.
  for (void** slot : slots_) Store(slot, replacement);
}

ImportHook::~ImportHook() {
  for (void** slot : slots_) Store(slot, original_);
}
