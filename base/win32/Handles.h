// Owners for Windows handles: each frees what it holds when it goes out of
// scope, moves but never copies, and can give its handle up (Release) or take
// a new one (Reset, Put). Code outside the base never frees a handle by hand.
#pragma once
#include <windows.h>

#include <utility>

namespace savers {

// The common shape: Traits::Empty() is the value that holds nothing,
// Traits::IsEmpty(h) tells it (some handles have two such values) and
// Traits::Free(h) frees a handle that is not empty.
template <class Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    ~UniqueHandle() { Reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }

    Handle Get() const { return handle_; }
    explicit operator bool() const { return !Traits::IsEmpty(handle_); }
    // Frees what is held and holds `handle` instead.
    void Reset(Handle handle = Traits::Empty()) {
        const Handle old = std::exchange(handle_, handle);
        if (!Traits::IsEmpty(old)) Traits::Free(old);
    }
    // Gives the handle up without freeing it.
    Handle Release() { return std::exchange(handle_, Traits::Empty()); }
    // For the out-parameter of a call that opens the handle (RegOpenKeyExW);
    // whatever was held before is freed first.
    Handle* Put() {
        Reset();
        return &handle_;
    }

private:
    Handle handle_ = Traits::Empty();
};

namespace handle_traits {

// Most handles hold nothing when null.
template <class H>
struct NullIsEmpty {
    using Handle = H;
    static Handle Empty() { return nullptr; }
    static bool IsEmpty(Handle h) { return h == nullptr; }
};

// CreateFile and CreateToolhelp32Snapshot say "none" with
// INVALID_HANDLE_VALUE, most others with null.
struct Kernel : NullIsEmpty<HANDLE> {
    static bool IsEmpty(Handle h) { return h == nullptr || h == INVALID_HANDLE_VALUE; }
    static void Free(Handle h) { CloseHandle(h); }
};

struct Find : Kernel {
    static void Free(Handle h) { FindClose(h); }
};

template <class T>
struct Gdi : NullIsEmpty<T> {
    static void Free(T h) { DeleteObject(h); }
};

struct MemoryDc : NullIsEmpty<HDC> {
    static void Free(Handle h) { DeleteDC(h); }
};

struct Module : NullIsEmpty<HMODULE> {
    static void Free(Handle h) { FreeLibrary(h); }
};

struct RegKey : NullIsEmpty<HKEY> {
    static void Free(Handle h) { RegCloseKey(h); }
};

}  // namespace handle_traits

// A kernel object: a file, an event, a thread, a process, a snapshot.
using KernelHandle = UniqueHandle<handle_traits::Kernel>;
// A directory search from FindFirstFile.
using FindHandle = UniqueHandle<handle_traits::Find>;
// A GDI object: GdiObject<HBITMAP>, <HFONT>, <HBRUSH>, <HRGN>, <HPEN>.
template <class T>
using GdiObject = UniqueHandle<handle_traits::Gdi<T>>;
// A device context of its own (CreateCompatibleDC, CreateDC).
using MemoryDc = UniqueHandle<handle_traits::MemoryDc>;
// A library loaded with LoadLibrary.
using Module = UniqueHandle<handle_traits::Module>;
// An open registry key.
using RegKey = UniqueHandle<handle_traits::RegKey>;

// A window's device context from GetDC (null: the screen's), released to the
// same window.
class WindowDc {
public:
    explicit WindowDc(HWND window = nullptr) : window_(window), dc_(GetDC(window)) {}
    ~WindowDc() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    WindowDc(WindowDc&& other) noexcept : window_(other.window_), dc_(std::exchange(other.dc_, nullptr)) {}
    WindowDc& operator=(WindowDc&&) = delete;

    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
};

// An object selected into a DC for as long as the scope lasts; the one it
// replaced is selected back at the end. Selecting null selects nothing.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(dc && object ? SelectObject(dc, object) : nullptr) {}
    ~SelectedObject() {
        if (old_ && old_ != HGDI_ERROR) SelectObject(dc_, old_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    SelectedObject(SelectedObject&& other) noexcept : dc_(other.dc_), old_(std::exchange(other.old_, nullptr)) {}
    SelectedObject& operator=(SelectedObject&&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace savers
