/*
 * Implements the debug journal and its diagnostics. The constructor or SetJnl picks a journal path
 * from the current second, and AddToJnl appends a line there only while the mode is on.
 * LaunchChrono records start times in Chrono_, slot ind-1, and both GetChrono overloads read them
 * through Elapsed. The Infos helpers build short texts, with numbers going through Fixed.
 */
#include "system/clsDebug.h"

#include "platform/fileSystem.h"
#include "util/utlColors.h"
#include "util/utlDialogs.h"
#include "util/utlFiles.h"
#include "util/utlStrings.h"

namespace {

// "YYYY-MM-DD-hhnnss"
std::u16string FileStamp(const LocalDateTime& t) { return FormatLocal(t, u"YYYY-MM-DD-hhnnss"); }

// "[DD/MM/YYYY hh:nn:ss]" with the regional separators.
std::u16string LineStamp(const LocalDateTime& t) {
  const std::u16string date(1, DateSeparator()), time(1, TimeSeparator());
  return FormatLocal(t, u"[DD" + date + u"MM" + date + u"YYYY hh" + time + u"nn" + time + u"ss]");
}

constexpr std::int64_t kDay = 86'400'000;

// NbDec sets the decimals: 2 builds the format "%.2f", so 1.5 gives "1.50".
std::u16string Fixed(float value, std::int32_t NbDec) { return FmtFloatDot(u"%." + Decimal(NbDec) + u"f", value); }
}  // namespace

PlDebug::PlDebug(bool mode, const std::u16string& JnlDir) : DbgMode_(mode) {
  // When the mode is off or no folder is given, JnlPath_ stays empty; SetMode chooses no file, so
  // turning the journal on later needs SetJnl.
  if (mode && !JnlDir.empty()) ChooseFile(JnlDir);
}

void PlDebug::SetMode(bool mode) { DbgMode_ = mode; }

void PlDebug::SetJnl(const std::u16string& JnlDir) { ChooseFile(JnlDir); }

void PlDebug::ChooseFile(const std::u16string& JnlDir) {
  const LocalDateTime now = LocalNow();
  ForceDirs(JnlDir);
  // The stamp has one-second resolution, so two set-ups in the same second name the same file.
  JnlPath_ = JnlDir + fsys::PathSep + FileStamp(now) + u".jnl";
}

std::int32_t PlDebug::AddToJnl(std::u16string_view Enreg, bool SkipLine, bool InclDate) {
  if (!DbgMode_) return 0;
  const LocalDateTime now = LocalNow();
  // SkipLine puts a line break first, leaving a blank line before the entry.
  std::u16string line = SkipLine ? u"\r\n" : u"";
  if (InclDate) line += LineStamp(now) + u" ";
  line += Enreg;
  line += u"\r\n";
  return AppendToFile(JnlPath_, line);
}

bool PlDebug::LaunchChrono(std::int32_t ind) {
  if (ind < 1) return true;  // numbers start at 1: nothing to start
  // The array only grows; new slots, including lower ones never started, hold a
  // default-constructed time.
  if (Chrono_.size() < static_cast<std::size_t>(ind)) Chrono_.resize(static_cast<std::size_t>(ind));
  Chrono_[static_cast<std::size_t>(ind) - 1] = LocalNow();
  return true;
}

std::int64_t PlDebug::Elapsed(std::int32_t ind) const {
  if (ind < 1 || Chrono_.size() < static_cast<std::size_t>(ind)) return -1;
  const std::int64_t difference =
      MillisecondsSinceZero(LocalNow()) - MillisecondsSinceZero(Chrono_[static_cast<std::size_t>(ind) - 1]);
  // The distance is taken without sign and folded into one day: 90,000,000 ms gives 3,600,000.
  return (difference < 0 ? -difference : difference) % kDay;
}

void PlDebug::GetChrono(std::int32_t ind, std::int32_t& ms) const {
  const std::int64_t elapsed = Elapsed(ind);
  // -1 becomes 0; below a day the value fits in 32 bits.
  ms = elapsed < 0 ? 0 : static_cast<std::int32_t>(elapsed);
}

std::u16string PlDebug::GetChrono(std::int32_t ind) const {
  const std::int64_t e = Elapsed(ind);
  if (e < 0) return u"";
  // e = 3,723,450 gives h = 1, m = 2, s = 3 and f = 450, shown as "1 h 2 mn 3.450 s".
  const std::int64_t h = e / 3'600'000, m = (e / 60'000) % 60, s = (e / 1000) % 60, f = e % 1000;
  std::u16string text;
  const auto add = [&text](const std::u16string& part) {
    if (!text.empty()) text += u' ';
    text += part;
  };
  if (h > 0) add(Decimal(h) + u" h");
  if (m > 0) add(Decimal(m) + u" mn");
  // Seconds appear when nothing else was written or milliseconds remain; e = 0 gives "0.000 s".
  if (text.empty() || f != 0) {
    const float seconds = static_cast<float>(s) + static_cast<float>(f) / 1000.0f;
    add(FmtFloatDot(u"%.3f", seconds) + u" s");
  }
  return text;
}

std::int32_t PlDebug::DbgLevel(std::int32_t level) {
  std::u16string input = Decimal(level);
  bool checked = false;
  // Only the answer "O" counts as confirmed; the typed text then goes through StrToIntOr0.
  if (InputDlg(u"Niveau de débogage :", input, u'N', u"", checked, u"", true) == u"O") return StrToIntOr0(input);
  return level;
}

std::u16string PlDebug::CoordInfos(float Coord, std::int32_t NbDec) { return Fixed(Coord, NbDec); }

std::u16string PlDebug::PointInfos(const PointF& Point, std::int32_t NbDec) {
  return u"X=" + Fixed(Point.X, NbDec) + u" ; Y=" + Fixed(Point.Y, NbDec);
}

std::u16string PlDebug::RectInfos(const RectF& Rect, std::int32_t NbDec) {
  return u"Top=" + Fixed(Rect.Top, NbDec) + u" ; Left=" + Fixed(Rect.Left, NbDec) + u" ; Bottom=" +
         Fixed(Rect.Bottom, NbDec) + u" ; Right=" + Fixed(Rect.Right, NbDec);
}

std::u16string PlDebug::MemPcInfos(float Ratio, std::int32_t NbDec) {
  // Ratio 0.5 with NbDec 1 gives "50.0 % mem.".
  const float percent = Ratio * 100.0f;
  return Fixed(percent, NbDec) + u" % mem.";
}

std::u16string PlDebug::LStyleInfos(const LineStyle& LStyle) {
  return u"Coul.=" + ColorToRGBStr(LStyle.Color) + u" ; Ep.=" + FmtFloatDot(u"%.1f", LStyle.Thickness);
}

std::u16string PlDebug::TStyleInfos(const TextStyle& TStyle) {
  return u"Coul.=" + ColorToRGBStr(TStyle.Color) + u" ; Pol.=" + TStyle.FName + u"/" + Decimal(TStyle.Size);
}
