// FfmpegText.h — FFmpeg's error codes as the words its own tools print.
#pragma once

extern "C" {
#include <libavutil/error.h>
}

#include <string>

namespace edhost {

inline std::string FfmpegText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

} // namespace edhost
