#include "ui/screenReader_win.h"

#include <oleacc.h>

#include <string>

#include "platform/scoped_win.h"
#include "platform/systemLibrary_win.h"

namespace {
// UI Automation's notification (Windows 10 1709 and later), which the screen readers
// speak as it comes: of the kind "action completed", the most recent one replacing any
// that waits.
using HostProviderFn = HRESULT(WINAPI*)(HWND, IUnknown**);
using RaiseNotificationFn = HRESULT(WINAPI*)(IUnknown* provider, int kind, int processing, BSTR text, BSTR activity);
constexpr int kActionCompleted = 2;
constexpr int kImportantMostRecent = 1;

// Where that notification is missing: the control becomes a polite live region (its
// property LiveSetting, given through the accessibility property service) that says it
// has changed; the reader then reads its text.
constexpr CLSID kPropertyService = {0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr IID kPropertyServiceInterface = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr GUID kLiveSetting = {0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kPolite = 1;
constexpr DWORD kLiveRegionChanged = 0x8019;  // EVENT_OBJECT_LIVEREGIONCHANGED, of Windows 8

class SystemScreenReader final : public ScreenReaderNotice {
public:
  void Announce(HWND source, std::u16string_view text) override {
    if (Notify(source, text)) return;
    MakeLiveRegion(source);
    NotifyWinEvent(kLiveRegionChanged, source, OBJID_CLIENT, CHILDID_SELF);
  }

private:
  // uiautomationcore.dll is no known DLL of the system: it is loaded from the system
  // folder only.
  static bool Notify(HWND source, std::u16string_view text) {
    static const auto host = SystemFunction<HostProviderFn>(L"uiautomationcore.dll", "UiaHostProviderFromHwnd");
    static const auto raise = SystemFunction<RaiseNotificationFn>(L"uiautomationcore.dll", "UiaRaiseNotificationEvent");
    ComPtr<IUnknown> provider;
    if (!host || !raise || FAILED(host(source, provider.Put())) || !provider) return false;
    const std::wstring words(text.begin(), text.end());
    BSTR spoken = SysAllocStringLen(words.data(), static_cast<UINT>(words.size()));
    BSTR activity = SysAllocString(L"Orvelin.Etat");
    const HRESULT raised = raise(provider.Get(), kActionCompleted, kImportantMostRecent, spoken, activity);
    SysFreeString(spoken);
    SysFreeString(activity);
    return SUCCEEDED(raised);
  }

  static void MakeLiveRegion(HWND source) {
    ComPtr<IAccPropServices> service;
    if (FAILED(CoCreateInstance(kPropertyService, nullptr, CLSCTX_INPROC_SERVER, kPropertyServiceInterface,
                                reinterpret_cast<void**>(service.Put()))))
      return;
    VARIANT polite;
    VariantInit(&polite);
    polite.vt = VT_I4;
    polite.lVal = kPolite;
    service->SetHwndProp(source, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, kLiveSetting, polite);
  }
};

ScreenReaderNotice* installed = nullptr;
}  // namespace

ScreenReaderNotice& ScreenReader() {
  static SystemScreenReader system;
  return installed ? *installed : system;
}

ScreenReaderNotice* SetScreenReader(ScreenReaderNotice* notice) {
  ScreenReaderNotice* previous = installed;
  installed = notice;
  return previous;
}
