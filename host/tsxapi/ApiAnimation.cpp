// The C interface: the animation clock.
#include "ApiSupport.h"

using namespace tsxhost;
using namespace tsxhost::internal;

namespace {

// Frames run from 0; far beyond this a float frame has no whole numbers left.
constexpr float kLastFrame = 1e7f;

} // namespace

extern "C" {

TSXAPI_EXPORT float tsxAnimGetBaseFramerate(void)
{
    if (!Admit())
        return 0.0f;
    return TheScene().baseFramerate;
}

TSXAPI_EXPORT int tsxAnimSetActiveTime(float frame)
{
    if (!Admit())
        return 0;
    if (!(frame >= 0.0f && frame <= kLastFrame))
        return 0;
    Scene& s = TheScene();
    s.activeTime = frame;
    s.activeFrame = int(std::lround(frame));
    return 1;
}

TSXAPI_EXPORT int tsxAnimSetPlayMode(int mode)
{
    if (!Admit())
        return 0;
    TheScene().playMode = mode;
    return 1;
}

} // extern "C"
