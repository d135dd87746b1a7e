/*
 * Turns the program's letter-coded questions into dialog requests and turns the answers back into
 * letters. MsgDlg decodes the letters with DecodeMessage, asks the installed backend (or the
 * platform's), and maps the pressed button back with AnswerLetter. A box that raises AppError gets
 * DecliningAnswer instead, and the failure goes to the journal. InputDlg hands its arguments to
 * the same backend and copies the results back only on confirmation. Both the backend and the
 * journal are process-wide, and each setter returns the previous value so a caller can restore it.
 */
#include "util/utlDialogs.h"

#include <algorithm>
#include <utility>

#include "platform/appError.h"
#include "util/utlStrings.h"

namespace {
// Null selects PlatformDialogs(); SetDialogBackend stores the pointer without taking ownership, so
// the backend must outlive its installation.
DialogBackend* installedBackend = nullptr;
MessageFailureJournal failureJournal = nullptr;

DialogBackend& Backend() { return installedBackend ? *installedBackend : PlatformDialogs(); }

struct ButtonLetter {
  char16_t Letter;
  MsgButton Button;
};
// In the platform's order: the box shows its buttons in this order.
constexpr ButtonLetter kButtons[] = {{u'Y', MsgButton::Yes},   {u'N', MsgButton::No},    {u'O', MsgButton::OK},
                                     {u'A', MsgButton::Abort}, {u'R', MsgButton::Retry}, {u'I', MsgButton::Ignore},
                                     {u'C', MsgButton::Cancel}};

MsgButton ButtonOf(char16_t letter) {
  for (const auto& b : kButtons)
    if (b.Letter == letter) return b.Button;
  return MsgButton::None;
}

bool Shows(const MessageRequest& request, MsgButton button) {
  return std::find(request.Buttons.begin(), request.Buttons.end(), button) != request.Buttons.end();
}

// The message on one line: each run of line breaks becomes one blank.
std::u16string OneLine(std::u16string_view text) {
  // Example: "A\r\n\r\nB" gives "A B"; a leading break gives a leading blank.
  std::u16string line;
  for (const char16_t c : text) {
    const bool lineBreak = c == u'\r' || c == u'\n';
    if (!lineBreak)
      line += c;
    else if (line.empty() || line.back() != u' ')
      line += u' ';
  }
  return line;
}

// One journal line for a box that nobody saw. A journal write that fails asks through a
// box too: that one is not reported again.
void JournalUnshown(const MessageRequest& request, const std::u16string& failure, const std::u16string& answer) {
  // The journal may itself show a box (a failing file write asks to retry), and that box failing
  // would come back here; the flag stops that recursion.
  static bool journalling = false;
  if (!failureJournal || journalling) return;
  journalling = true;
  failureJournal(failure + u" Message : " + Guillemets(OneLine(request.Text)) + u", " +
                 (answer.empty() ? u"sans réponse." : u"réponse " + Guillemets(answer) + u"."));
  journalling = false;
}
}  // namespace

MessageFailureJournal SetMessageFailureJournal(MessageFailureJournal journal) {
  return std::exchange(failureJournal, journal);
}

DialogBackend* SetDialogBackend(DialogBackend* backend) { return std::exchange(installedBackend, backend); }

MessageRequest DecodeMessage(std::u16string_view text, std::u16string_view buttons, std::u16string_view defbtn,
                             std::u16string_view kind) {
  MessageRequest request;
  request.Text = text;
  if (kind == u"E") {
    request.Kind = MsgKind::Error;
    request.Title = u"Erreur";
  } else if (kind == u"I") {
    request.Kind = MsgKind::Information;
    request.Title = u"Informations";
  } else if (kind == u"C") {
    request.Kind = MsgKind::Confirmation;
    request.Title = u"Confirmer";
  } else {
    request.Kind = MsgKind::Warning;
    request.Title = u"Avertissement";
  }
  // The order comes from kButtons, not from the letters: "CY" gives Yes then Cancel, and "YY" adds
  // Yes once.
  for (const auto& b : kButtons)
    if (buttons.find(b.Letter) != std::u16string_view::npos) request.Buttons.push_back(b.Button);
  if (request.Buttons.empty()) request.Buttons.push_back(MsgButton::OK);
  // Anything but exactly one known letter gives None, leaving the choice to the backend.
  request.Default = defbtn.size() == 1 ? ButtonOf(defbtn[0]) : MsgButton::None;
  return request;
}

std::u16string AnswerLetter(MsgButton button) {
  for (const auto& b : kButtons)
    if (b.Button == button) return std::u16string(1, b.Letter);
  return u"";
}

MsgButton DecliningAnswer(const MessageRequest& request) {
  for (const MsgButton declining : {MsgButton::Cancel, MsgButton::No})
    if (Shows(request, declining)) return declining;
  // OK alone only acknowledges; beside Yes it would agree.
  if (request.Buttons.size() == 1 && request.Buttons.front() == MsgButton::OK) return MsgButton::OK;
  return MsgButton::None;
}

std::u16string MsgDlg(std::u16string_view text, std::u16string_view buttons, std::u16string_view defbtn,
                      std::u16string_view kind) {
  const MessageRequest request = DecodeMessage(text, buttons, defbtn, kind);
  MsgButton pressed = MsgButton::None;
  try {
    pressed = Backend().ShowMessage(request);
  } catch (const AppError& failure) {
    // Example: buttons "YN" give No, journalled with answer "N"; a box with only Yes gives None
    // and "sans réponse.".
    pressed = DecliningAnswer(request);
    JournalUnshown(request, failure.Message(), AnswerLetter(pressed));
  }
  // Only a button of the box can answer.
  return Shows(request, pressed) ? AnswerLetter(pressed) : u"";
}

std::u16string InputDlg(std::u16string_view Lib, std::u16string& Input, char16_t DType, std::u16string_view Check,
                        bool& Checked, std::u16string_view DefStr, bool Annul) {
  InputRequest request{std::u16string(Lib),    Input, DType, std::u16string(Check), Checked,
                       std::u16string(DefStr), Annul};
  const InputOutcome outcome = Backend().ShowInput(request);
  // Input and Checked are left as passed in when the dialog is not confirmed.
  if (!outcome.OK) return u"C";
  Input = outcome.Input;
  Checked = outcome.Checked;
  return u"O";
}
