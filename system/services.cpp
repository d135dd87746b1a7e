/*
 * Holds the two process-wide service pointers and a journal helper that does nothing while the
 * journal is null.
 */
#include "system/services.h"

std::unique_ptr<GenSys> GSys;
std::unique_ptr<PlDebug> PDbg;

void Journal(std::u16string_view line) {
  if (PDbg) PDbg->AddToJnl(line, false, true);
}
