// libjpeg's errors leave through longjmp to the caller's frame instead of
// ending the program. Warnings (damaged or cut-off data, which libjpeg
// fills in and goes on) are not printed, only counted, so a caller that must
// not show a half-grey picture can refuse it.
#pragma once
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace savers {

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int warnings;
};

inline void JpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

inline void JpegCountWarnings(j_common_ptr cinfo, int level) {
    if (level < 0) ++reinterpret_cast<JpegErrorManager*>(cinfo->err)->warnings;
}

inline jpeg_error_mgr* UseJpegErrorManager(JpegErrorManager& err) {
    jpeg_std_error(&err.pub);
    err.pub.error_exit = JpegErrorExit;
    err.pub.emit_message = JpegCountWarnings;
    err.message[0] = '\0';
    err.warnings = 0;
    return &err.pub;
}

}  // namespace savers
