// Holders that give a system resource back when they go: a kernel handle, a find
// handle, a registry key, a GDI object, a GDI object's selection and a COM interface. Each kind once, for the
// whole program.
#pragma once
#include <windows.h>
#include <unknwn.h>

#include <utility>

// What a kind of resource is: its type, the value of none, and how it is given back.
template <typename Resource>
class Scoped {
public:
  using Type = typename Resource::Type;
  Scoped() = default;
  explicit Scoped(Type value) : value_(value) {}
  Scoped(Scoped&& other) noexcept : value_(std::exchange(other.value_, Resource::None())) {}
  Scoped& operator=(Scoped&& other) noexcept {
    std::swap(value_, other.value_);
    return *this;
  }
  Scoped(const Scoped&) = delete;
  Scoped& operator=(const Scoped&) = delete;
  ~Scoped() {
    if (value_ != Resource::None()) Resource::Release(value_);
  }
  Type Get() const { return value_; }
  explicit operator bool() const { return value_ != Resource::None(); }

private:
  Type value_ = Resource::None();
};

struct KernelHandle {
  using Type = HANDLE;
  static Type None() { return INVALID_HANDLE_VALUE; }
  static void Release(Type h) { CloseHandle(h); }
};
struct FindHandle {
  using Type = HANDLE;
  static Type None() { return INVALID_HANDLE_VALUE; }
  static void Release(Type h) { FindClose(h); }
};
struct RegistryKey {
  using Type = HKEY;
  static Type None() { return nullptr; }
  static void Release(Type key) { RegCloseKey(key); }
};
template <typename Handle>  // HBRUSH, HPEN, HFONT, HBITMAP
struct GdiObject {
  using Type = Handle;
  static Type None() { return nullptr; }
  static void Release(Type object) { DeleteObject(object); }
};

using ScopedHandle = Scoped<KernelHandle>;
using ScopedFind = Scoped<FindHandle>;
using ScopedKey = Scoped<RegistryKey>;
template <typename Handle>
using ScopedGdi = Scoped<GdiObject<Handle>>;

// A GDI object selected into a device context while the holder lives; the object that it
// replaced there is selected back when the holder goes.
class ScopedSelection {
public:
  ScopedSelection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ScopedSelection(const ScopedSelection&) = delete;
  ScopedSelection& operator=(const ScopedSelection&) = delete;
  ~ScopedSelection() {
    if (previous_) SelectObject(dc_, previous_);
  }

private:
  HDC dc_;
  HGDIOBJ previous_;
};

// One COM interface, released when the holder goes.
template <typename Interface>
class ComPtr {
public:
  ComPtr() = default;
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (pointer_) pointer_->Release();
  }
  // Where a call that makes the interface puts it (IID_PPV_ARGS(holder.Put())).
  Interface** Put() { return &pointer_; }
  Interface* Get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

private:
  Interface* pointer_ = nullptr;
};
