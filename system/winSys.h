// The system services on Windows: the registry, the process list, version records, the
// shell and the memory figures, each operation opening and releasing what it uses.
#pragma once
#include "system/clsSystem.h"

// Every method is declared override, so a signature change in GenSys must be made here too, or the
// build fails.
class WinSys : public GenSys {
public:
  void ShellExec(const std::u16string& path, std::int32_t etype) override;
  bool RegInfoKeyExists(std::uint32_t Root, const std::u16string& KeyPath) override;
  void ValidateRegInfoKey(std::uint32_t Root, const std::u16string& KeyPath) override;
  // Returns a plain string, whereas GetRegValue below returns an optional that can also carry "no
  // value".
  std::u16string GetRegInfoValue(std::uint32_t Root, const std::u16string& KeyPath,
                                 const std::u16string& ValName) override;
  // Writes take the value as a string here and as a 32-bit integer in SetRegInfoInt.
  void SetRegInfoStr(std::uint32_t Root, const std::u16string& KeyPath, const std::u16string& ValName,
                     const std::u16string& Value) override;
  void SetRegInfoInt(std::uint32_t Root, const std::u16string& KeyPath, const std::u16string& ValName,
                     std::int32_t Value) override;
  void RemoveRegInfoKey(std::uint32_t Root, const std::u16string& KeyPath) override;
  std::optional<RegValue> GetRegValue(std::uint32_t Root, const std::u16string& KeyPath,
                                      const std::u16string& ValName) override;
  // Takes an optional, so a caller may pass an empty one as well as a value.
  void SetRegValue(std::uint32_t Root, const std::u16string& KeyPath, const std::u16string& ValName,
                   const std::optional<RegValue>& Value) override;
  std::u16string FileVersion(const std::u16string& Path, bool IncBuild) override;
  std::int32_t InstancesCount(const std::u16string& prog) override;
  // Gives its three figures through reference out-parameters, so the caller passes three writable
  // 64-bit variables.
  void MemInfos(std::uint64_t& Total, std::uint64_t& Avail, std::uint64_t& Used) override;
};
