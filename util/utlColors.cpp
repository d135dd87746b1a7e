/*
 * Writes bits 16–23, 8–15 and 0–7 in decimal: 0x336699 gives "51,102,153".
 */
#include "util/utlColors.h"

#include <cstdio>

std::u16string ColorToRGBStr(std::uint32_t color) {
  char buffer[16];
  const int length =
      std::snprintf(buffer, sizeof buffer, "%u,%u,%u", (color >> 16) & 0xFFu, (color >> 8) & 0xFFu, color & 0xFFu);
  return std::u16string(buffer, buffer + length);
}
