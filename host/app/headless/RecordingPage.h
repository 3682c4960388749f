// RecordingPage — the web page that plays a recording (edexport::WritePage:
// the player and the glb in one HTML file), for `view` and `record --html`:
// its path checked before anything is written, the page written with
// progress, and the writer's warning (a page over 100 MB) passed on.
//
// The page holds a glb. A recording written as .gltf gets its page from a
// glb of the same export, written into a temporary beside the page and
// removed once the page is written (a stop removes it too).
#pragma once

#include "GltfExport.h"

#include <functional>
#include <string>

namespace edhost {

// Whether the page of `recording` can be written at `page` (.html or .htm,
// not the recording itself, a folder that takes new files).
bool CheckPagePath(const std::string& page, const std::string& recording, std::string& error);

struct PageResult {
    std::string warning; // the writer's, or empty
    std::uint64_t bytes = 0;
};

// The page of the glb `recording`, named in the page `name` (empty: the
// glb's file name).
bool WriteRecordingPage(const std::string& recording, const std::string& page,
                        const std::function<void(double)>& progress, PageResult& result, std::string& error,
                        const std::string& name = {});

// The page of the host's scene as exported with `options`, for a recording
// written to `recording` (.glb or .gltf): the glb itself, or one made for
// the page. `exportProgress` follows that extra export.
bool WriteScenePage(const std::string& recording, const ExportOptions& options, const std::string& page,
                    const ProgressFn& exportProgress, const std::function<void(double)>& progress, PageResult& result,
                    std::string& error);

} // namespace edhost
