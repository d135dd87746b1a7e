/*
 * Checks an input dialog's text by type letter, then pattern, then bounds, and picks what to put
 * back on refusal; it also writes and reads calendar dates with the regional separator.
 */
#include "util/inputValidation.h"

#include <cstdio>

#include "platform/clock.h"
#include "util/utlDates.h"
#include "util/utlStrings.h"

namespace {
// The type table: whether text is accepted; a date is rewritten in its stored form.
bool AcceptedByType(std::u16string& text, char16_t dType) {
  // 'd' accepts the empty text unchanged; anything else falls into 'D', where a valid date is
  // rewritten, so "05/03/2024" becomes "05/03/24".
  switch (dType) {
    case u'd':
      if (text.empty()) return true;
      [[fallthrough]];
    case u'D':
      if (!DateIsValid(text)) return false;
      text = DateNormShort(text, u"DMY", u'/');
      return true;
    case u'I':
      return StrIsInt(text, false);
    case u'i':
      return StrIsInt(text, true);
    case u'N':
      return StrIsNum(text, false);
    case u'n':
      return StrIsNum(text, true);
    default:
      return true;
  }
}
}  // namespace

InputVerdict CheckInput(std::u16string_view typed, const InputRules& rules, std::u16string_view defStr,
                        std::u16string_view initialInput) {
  // The && chain runs the pattern and bounds only on text the type accepted, and on a date's
  // rewritten form.
  std::u16string text(typed);
  const bool accepted = AcceptedByType(text, rules.DType) &&
                        (rules.RegExp.empty() || MatchesPattern(text, rules.RegExp)) &&
                        (rules.Min.empty() || CompareByType(text, rules.Min, rules.DType) >= 0) &&
                        (rules.Max.empty() || CompareByType(text, rules.Max, rules.DType) <= 0);
  if (accepted) return {true, text};
  // A refused text returns defStr, or the initial input when defStr is empty.
  return {false, std::u16string(defStr.empty() ? initialInput : defStr)};
}

// Uppercasing the single letter makes both 'd' and 'D' date types.
bool IsDateType(char16_t dType) { return StrUpper(std::u16string(1, dType)) == u"D"; }

std::u16string RegionalDateText(const CalendarDate& date) {
  char buffer[48];
  // Day 5, month 3, year 2024 gives "05/03/2024", then each '/' becomes the regional separator.
  const int length = std::snprintf(buffer, sizeof buffer, "%.2d/%.2d/%.4d", date.Day, date.Month, date.Year);
  std::u16string text(buffer, buffer + length);
  for (char16_t& c : text)
    if (c == u'/') c = DateSeparator();
  return text;
}

std::u16string TodayText() {
  const LocalDateTime now = LocalNow();
  return RegionalDateText({now.Day, now.Month, now.Year});
}

std::optional<CalendarDate> ReadRegionalDate(std::u16string_view text) {
  CalendarDate date;
  DateSplit(text, date.Day, date.Month, date.Year, u"DMY", DateSeparator());
  // A month outside 1..12 makes MonthDays 0, refusing every day; 31 April is refused too.
  if (date.Day < 1 || date.Day > MonthDays(date.Year, date.Month)) return std::nullopt;
  return date;
}
