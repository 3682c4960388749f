// A recording as the record loop leaves one, built through the host's C
// interface: particles keyed hidden at the origin at frame 0, then born,
// moved and turned at every frame of a life, hidden again at its end and
// born again; their materials keyed at each birth and end of life. Varied
// on purpose: one particle is never born, one never turns, one grows, one
// turns through huge angles, and two groups share colour timelines.
#pragma once

#include "TsxApi43.h"

#include <vector>

struct RecordingScene {
    std::vector<tsxPOLYHEDRON> particles;
    int frames = 0;
};

RecordingScene BuildRecordingScene(int particles = 24, int frames = 40);
