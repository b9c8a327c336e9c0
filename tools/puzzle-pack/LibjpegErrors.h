// libjpeg's errors leave through longjmp to the caller's frame instead of
// ending the program; warnings are not printed.
#pragma once
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace puzzlepack {

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

inline void JpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

inline void JpegSilence(j_common_ptr, int) {}

inline jpeg_error_mgr* UseJpegErrorManager(JpegErrorManager& err) {
    jpeg_std_error(&err.pub);
    err.pub.error_exit = JpegErrorExit;
    err.pub.emit_message = JpegSilence;
    err.message[0] = '\0';
    return &err.pub;
}

}  // namespace puzzlepack
