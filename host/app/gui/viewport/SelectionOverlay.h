// SelectionOverlay — draws the selection over a finished viewport frame on
// the current OpenGL 3.3 core context: the selected object's outline and
// its move handle, both in front of everything, so a selected object buried
// in particles still shows where it is.
#pragma once

#include "Camera.h"
#include "TsxHost.h"

#include <QSize>

#include <string>

namespace edgui {

class SelectionOverlay {
public:
    SelectionOverlay() = default;
    SelectionOverlay(const SelectionOverlay&) = delete;
    SelectionOverlay& operator=(const SelectionOverlay&) = delete;

    // `logical` is the viewport in widget pixels, `device` in framebuffer
    // pixels. Nothing is drawn for no selection. False, with Error(), when
    // the GL program cannot be built.
    bool Draw(tsxHANDLE selected, int hotAxis, const Camera& camera, QSize logical, QSize device);
    // With the context current; the next Draw builds again.
    void ReleaseGL();
    const std::string& Error() const { return error_; }

private:
    bool Build();

    unsigned program_ = 0;
    int transform_ = -1;
    unsigned array_ = 0;
    unsigned buffer_ = 0;
    std::string error_;
};

} // namespace edgui
