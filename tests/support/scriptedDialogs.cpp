/*
 * Installs itself as the dialog backend for its lifetime and answers each message box and input
 * dialog from its queues in order, recording every request first. A request beyond the script adds
 * a test failure but still returns a declining answer, so the code under test can go on.
 */
#include "tests/support/scriptedDialogs.h"

#include <gtest/gtest.h>

#include "platform/appError.h"
#include "platform/textCodec.h"

ScriptedDialogs::ScriptedDialogs() : previous_(SetDialogBackend(this)) {}
ScriptedDialogs::~ScriptedDialogs() { SetDialogBackend(previous_); }

MsgButton ScriptedDialogs::ShowMessage(const MessageRequest& request) {
  // The request is recorded before the hook and the answer, so Messages() also lists boxes that
  // fail to show or run past the script.
  messages_.push_back(request);
  if (OnMessage) OnMessage(request);
  if (messageAnswers_.empty()) {
    ADD_FAILURE() << "ScriptedDialogs: no answer left for message box " << messages_.size() << " \""
                  << Utf16ToUtf8(request.Title) << "\": \"" << Utf16ToUtf8(request.Text)
                  << "\"; it is answered as if closed";
    return DecliningAnswer(request);
  }
  const Scripted answer = messageAnswers_.front();
  messageAnswers_.pop_front();
  // A FailToShow entry raises its reason as an AppError in place of a button. OnMessage has
  // already run by this point.
  if (answer.Failure) throw AppError(*answer.Failure);
  return answer.Button;
}

InputOutcome ScriptedDialogs::ShowInput(const InputRequest& request) {
  inputs_.push_back(request);
  if (inputAnswers_.empty()) {
    ADD_FAILURE() << "ScriptedDialogs: no answer left for input dialog " << inputs_.size() << " \""
                  << Utf16ToUtf8(request.Lib) << "\"; it is cancelled";
    // A default-constructed outcome stands for the cancelled input.
    return {};
  }
  InputOutcome answer = inputAnswers_.front();
  inputAnswers_.pop_front();
  return answer;
}
