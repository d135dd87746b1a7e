#include "ui/taskbar_win.h"

#include <shobjidl.h>

namespace {
// The system's taskbar, asked for on first use on the window's thread. Where there is
// none (no shell, an older system) the button shows nothing and the run goes on.
class SystemTaskbar final : public TaskbarButton {
public:
  ~SystemTaskbar() override {
    if (list_) list_->Release();
  }
  void SetProgress(HWND window, int permille) override {
    if (ITaskbarList3* list = List()) {
      list->SetProgressState(window, TBPF_NORMAL);
      list->SetProgressValue(window, static_cast<ULONGLONG>(permille), 1000);
    }
  }
  void SetError(HWND window) override {
    if (ITaskbarList3* list = List()) list->SetProgressState(window, TBPF_ERROR);
  }
  void Clear(HWND window) override {
    if (ITaskbarList3* list = List()) list->SetProgressState(window, TBPF_NOPROGRESS);
  }

private:
  ITaskbarList3* List() {
    if (!asked_) {
      asked_ = true;
      if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                  reinterpret_cast<void**>(&list_))) ||
          FAILED(list_->HrInit())) {
        if (list_) list_->Release();
        list_ = nullptr;
      }
    }
    return list_;
  }

  bool asked_ = false;
  ITaskbarList3* list_ = nullptr;
};

TaskbarButton* installed = nullptr;
}  // namespace

TaskbarButton& Taskbar() {
  static SystemTaskbar system;
  return installed ? *installed : system;
}

TaskbarButton* SetTaskbar(TaskbarButton* taskbar) {
  TaskbarButton* previous = installed;
  installed = taskbar;
  return previous;
}
