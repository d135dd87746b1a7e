// The unattended run ("/quiet"): the start-up and the installation or the removal of the
// interactive program with the same rules, and no window at all. What the program would
// have shown goes to the log ("/log="), its questions answered as a user who declines,
// and the outcome is the exit code.
#pragma once
#include <functional>
#include <memory>

#include "shell/commandLine.h"
#include "shell/startup.h"

// Where the installation or the removal is done: at once ("/quiet"), or aside while a
// window shows its progress ("/passive"). What work throws reaches the caller.
using WorkRunner = std::function<void(const std::function<void()>& work)>;
inline void RunAtOnce(const std::function<void()>& work) { work(); }

// Runs what the command line asks and releases the services; the exit code.
int RunQuiet(const CommandLine& line, std::unique_ptr<GenSys> sys, const StartupEnvironment& env,
             const WorkRunner& runner = RunAtOnce);
