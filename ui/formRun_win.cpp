// A page's long run on a thread of its own, so that the window keeps answering the
// system (Windows greys a window that does not answer for a few seconds, and users then
// kill the program half-way), while the user's input still has no effect.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "ui/form_win.h"
#include "ui/taskbar_win.h"
#include "util/utlDialogs.h"

namespace {
constexpr DWORD kTick = 50;  // ms between two looks at the run's progress

// A Win32 event, closed when it goes.
class Event {
public:
  explicit Event(bool manualReset) : h_(CreateEventW(nullptr, manualReset, FALSE, nullptr)) {}
  ~Event() {
    if (h_) CloseHandle(h_);
  }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  HANDLE Get() const { return h_; }

private:
  HANDLE h_;
};

// The questions of the run's thread, put to the window's thread: a box belongs to the
// thread of the window it is modal over. The run's thread waits for the answer.
class AskedOnWindowThread final : public DialogBackend {
public:
  explicit AskedOnWindowThread(HANDLE asked) : asked_(asked), previous_(SetDialogBackend(this)) {}
  ~AskedOnWindowThread() override { SetDialogBackend(previous_); }
  AskedOnWindowThread(const AskedOnWindowThread&) = delete;
  AskedOnWindowThread& operator=(const AskedOnWindowThread&) = delete;

  MsgButton ShowMessage(const MessageRequest& request) override {
    MsgButton answer = MsgButton::None;
    Ask([&] { answer = Target().ShowMessage(request); });
    return answer;
  }
  InputOutcome ShowInput(const InputRequest& request) override {
    InputOutcome outcome;
    Ask([&] { outcome = Target().ShowInput(request); });
    return outcome;
  }

  // On the window's thread: the question waiting, asked and answered.
  void AnswerPending() {
    std::unique_lock lock(mutex_);
    if (!pending_) return;
    const std::function<void()>* question = pending_;
    lock.unlock();
    std::exception_ptr failure;
    try {
      (*question)();
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    failure_ = failure;
    pending_ = nullptr;
    answered_.notify_all();
  }

private:
  DialogBackend& Target() { return previous_ ? *previous_ : PlatformDialogs(); }

  void Ask(const std::function<void()>& question) {
    std::unique_lock lock(mutex_);
    pending_ = &question;
    SetEvent(asked_);
    answered_.wait(lock, [this] { return pending_ == nullptr; });
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

  HANDLE asked_;
  DialogBackend* previous_;
  std::mutex mutex_;
  std::condition_variable answered_;
  const std::function<void()>* pending_ = nullptr;
  std::exception_ptr failure_;
};
}  // namespace

void Form::PassMessagesBy() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));  // for the loop outside, once the run ends
      return;
    }
    if (IsUserInput(message.message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void Form::RunAside(const std::function<void()>& work, const std::function<void()>& tick) {
  const Event done(true), asked(false);
  AskedOnWindowThread questions(asked.Get());
  std::exception_ptr failure;
  std::thread runner([&] {
    // The shell-link object of the shortcuts wants COM on the thread that uses it.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    if (SUCCEEDED(com)) CoUninitialize();
    SetEvent(done.Get());
  });
  running_ = true;  // only once the thread runs: a thread that cannot start leaves the page as it was
  const HANDLE handles[] = {done.Get(), asked.Get()};
  for (;;) {
    const DWORD woke = MsgWaitForMultipleObjectsEx(2, handles, kTick, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_OBJECT_0) break;
    if (woke == WAIT_OBJECT_0 + 1) questions.AnswerPending();
    PassMessagesBy();
    tick();
  }
  runner.join();
  running_ = false;
  tick();
  if (failure) std::rethrow_exception(failure);
}

void Form::ShowProgress(int id, int permille) {
  SendMessageW(Item(id), PBM_SETPOS, static_cast<WPARAM>(permille), 0);
  Taskbar().SetProgress(window_, permille);
}

void Form::ShowProgressFailed(int id) {
  SendMessageW(Item(id), PBM_SETSTATE, PBST_ERROR, 0);
  Taskbar().SetError(window_);
}

void Form::ClearTaskbarProgress() { Taskbar().Clear(window_); }
