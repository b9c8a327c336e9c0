// A read-only COM stream over a file handle that the caller keeps open, so
// the imaging component reads a picture through the handle the loader
// already holds instead of opening the file by its name once more.
#pragma once
#include <windows.h>

#include <objidl.h>

#include "win32/Com.h"

namespace vistello {

// The stream starts at the file's beginning, reads with its own position
// (the handle's file pointer is not relied on) and must be released before
// the handle is closed. Null when there is no memory for it.
savers::ComRef<IStream> StreamOnFileHandle(HANDLE file);

}  // namespace vistello
