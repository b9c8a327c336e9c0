/*
 * Presents an open file handle as a read-only COM IStream. StreamOnFileHandle creates the object
 * and returns it in a ComRef; Read and Seek then work on a position kept in the object, which is
 * passed along with each read. Clones share the handle but each has its own position. The object
 * lives by its reference count and never closes the handle, so the caller has to keep the handle
 * open until the stream and its clones are released.
 */
#include "FileHandleStream.h"

#include <new>

#include "win32/Files.h"

namespace vistello {

namespace {

class FileHandleStream final : public IStream {
public:
    explicit FileHandleStream(HANDLE file) : file_(file) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISequentialStream) || IsEqualIID(iid, IID_IStream)) {
            *out = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&references_);
        // The count was copied to `left` first, because no member may be touched after the delete.
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // ISequentialStream
    HRESULT STDMETHODCALLTYPE Read(void* into, ULONG size, ULONG* read) override {
        if (!into) return STG_E_INVALIDPOINTER;
        const std::size_t got = savers::ReadFileAt(file_, position_, static_cast<std::uint8_t*>(into), size);
        position_ += got;
        if (read) *read = static_cast<ULONG>(got);
        // A short read, as at the end of the file, still moves the position by what was read and
        // returns S_FALSE, with the true count in *read.
        return got == size ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG* written) override {
        if (written) *written = 0;
        return STG_E_ACCESSDENIED;
    }

    // IStream
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* now) override {
        LONGLONG base = 0;
        if (origin == STREAM_SEEK_CUR) {
            base = static_cast<LONGLONG>(position_);
        } else if (origin == STREAM_SEEK_END) {
            LARGE_INTEGER size;
            if (!GetFileSizeEx(file_, &size)) return STG_E_SEEKERROR;
            base = size.QuadPart;
        } else if (origin != STREAM_SEEK_SET) {
            return STG_E_INVALIDFUNCTION;
        }
        // The move is signed and counts from the chosen base: 10 back from the end of a 100-byte
        // file gives 90. A result below 0 is refused before position_ changes, while one past the
        // end is accepted.
        const LONGLONG to = base + move.QuadPart;
        if (to < 0) return STG_E_INVALIDFUNCTION;
        position_ = static_cast<ULONGLONG>(to);
        if (now) now->QuadPart = position_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
        if (!stat) return STG_E_INVALIDPOINTER;
        LARGE_INTEGER size;
        if (!GetFileSizeEx(file_, &size)) return STG_E_ACCESSDENIED;
        *stat = STATSTG{};
        // The structure was zeroed just before, so the fields not set here, the name among them,
        // are zero or null.
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = static_cast<ULONGLONG>(size.QuadPart);
        stat->grfMode = STGM_READ;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    // Nothing is ever written, so there is nothing to flush and success is the honest answer.
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    // A second position over the same handle.
    HRESULT STDMETHODCALLTYPE Clone(IStream** out) override {
        if (!out) return STG_E_INVALIDPOINTER;
        auto* copy = new (std::nothrow) FileHandleStream(file_);
        if (!copy) return E_OUTOFMEMORY;
        // The clone starts where this stream stands, then moves independently. Its count of 1
        // belongs to the caller.
        copy->position_ = position_;
        *out = copy;
        return S_OK;
    }

private:
    // Private, so that the object can end only through Release and not by a direct delete or on
    // the stack.
    ~FileHandleStream() = default;

    HANDLE file_;
    ULONGLONG position_ = 0;
    // Starts at 1 for whoever creates the object, so no AddRef follows the new.
    LONG references_ = 1;
};

}  // namespace

savers::ComRef<IStream> StreamOnFileHandle(HANDLE file) {
    savers::ComRef<IStream> stream;
    *stream.Put() = new (std::nothrow) FileHandleStream(file);
    // Empty when the allocation failed, so callers have to check it before use.
    return stream;
}

}  // namespace vistello
