// The two process-wide service objects that the welcome window owns: the system services
// (GSys) and the journal (PDbg), reachable by every room above this one.
#pragma once
#include <memory>
#include <string_view>

#include "system/clsDebug.h"
#include "system/clsSystem.h"

extern std::unique_ptr<GenSys> GSys;
extern std::unique_ptr<PlDebug> PDbg;  // null when the start-up was refused

// Writes a journal line (stamped, no blank line before) when the journal exists.
void Journal(std::u16string_view line);
