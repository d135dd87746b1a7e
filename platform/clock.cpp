/*
 * Gives the local time through a clock that tests may replace, writes it after a pattern, and
 * counts milliseconds from the 30/12/1899 zero stamp through a day count of the civil date.
 */
#include "platform/clock.h"

#include <utility>

LocalDateTime SystemLocalNow();  // the platform's clock

namespace {
ClockFunction& CurrentClock() {
  static ClockFunction clock;
  return clock;
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // January and February count as the last months of the year before, so a leap day ends the
  // shifted year; era floors negative years to whole 400-year cycles.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}
}  // namespace

LocalDateTime LocalNow() {
  const auto& clock = CurrentClock();
  return clock ? clock() : SystemLocalNow();
}

ClockFunction SetClock(ClockFunction clock) { return std::exchange(CurrentClock(), std::move(clock)); }

std::u16string FormatLocal(const LocalDateTime& t, std::u16string_view pattern) {
  struct Field {
    std::u16string_view Token;
    int Value;
  };
  const Field fields[] = {{u"YYYY", t.Year}, {u"MM", t.Month},  {u"DD", t.Day},
                          {u"hh", t.Hour},   {u"nn", t.Minute}, {u"ss", t.Second}};
  std::u16string text;
  for (std::size_t at = 0; at < pattern.size();) {
    const Field* field = nullptr;
    for (const Field& f : fields)
      if (pattern.substr(at, f.Token.size()) == f.Token) field = &f;
    if (!field) {
      text += pattern[at++];
      continue;
    }
    std::u16string digits;
    for (int v = field->Value < 0 ? 0 : field->Value; v > 0 || digits.empty(); v /= 10)
      digits.insert(digits.begin(), static_cast<char16_t>(u'0' + v % 10));
    // Pads with zeros to the token's width: Month 3 under "MM" gives "03"; a wider value stays
    // whole, and a negative one prints as 0.
    if (digits.size() < field->Token.size()) digits.insert(0, field->Token.size() - digits.size(), u'0');
    text += digits;
    at += field->Token.size();
  }
  return text;
}

std::int64_t MillisecondsSinceZero(const LocalDateTime& t) {
  // Computed once; 1899-12-31 12:00 gives 1 day and 12 hours, so 129600000 milliseconds.
  static const std::int64_t zeroDay = DaysFromCivil(1899, 12, 30);
  const std::int64_t days =
      DaysFromCivil(t.Year, static_cast<unsigned>(t.Month), static_cast<unsigned>(t.Day)) - zeroDay;
  return ((days * 24 + t.Hour) * 60 + t.Minute) * 60000LL + t.Second * 1000LL + t.Millisecond;
}
