// A machine in a temporary folder for the start-up and the runs: a stand-in for drive C:,
// a desktop, a working folder, an in-memory registry behind GSys, scripted dialogs and
// recorded shortcuts (each also written as a small file that names its target, where
// its folder exists). The process-wide settings and objects are reset afterwards.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "install/shortcut.h"
#include "shell/startup.h"
#include "tests/support/memoryRegistry.h"
#include "tests/support/scriptedDialogs.h"
#include "tests/support/tempDir.h"

class InstallerFixture : public ::testing::Test {
protected:
  InstallerFixture();
  ~InstallerFixture() override;

  // Runs the start-up against the fixture's registry and environment.
  bool Start();
  // The shortcut writer that records (again, after a test replaced it).
  void RecordShortcuts();
  // The journal's text so far ("" when there is no file).
  std::string JournalText() const;
  // path + separator + each name
  static std::u16string Join(std::u16string path, std::initializer_list<std::u16string_view> names);

  // What an install may change, to be compared whole before and after: the files of the
  // drive and of the desktop, and the registry.
  using MachineState =
      std::tuple<std::map<std::u16string, std::string>, std::map<std::u16string, std::string>, std::u16string>;
  MachineState Machine() const;

  TempDir tmp;
  StartupEnvironment env;
  ScriptedDialogs dialogs;
  MemoryRegistry* registry;  // owned by GSys once started
  std::vector<ShortcutRequest> shortcuts;

private:
  std::unique_ptr<MemoryRegistry> pending_;
  ShortcutWriter previousWriter_;
};
