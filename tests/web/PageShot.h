// Running tools/page-shot.js (headless Chromium through puppeteer-core) on a
// page, with the viewport's camera in the page's address, and reading its
// report and screenshots back.
#pragma once

#include "Camera.h"

#include <QImage>
#include <QStringList>

#include <cstdio>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

struct PageShotRun {
    int code = -1;          // 0 done, 1 the page did not play, 3 no browser
    nlohmann::json report;  // what page-shot printed
    std::string errors;     // its standard error
    bool NoBrowser() const { return code == 3 || code == -1; }
};

PageShotRun RunPageShot(const QStringList& args);

// --target --distance --yaw --pitch --fov --size for a picture of
// `width` × `height` seen through `camera`.
QStringList CameraArguments(const Camera& camera, int width, int height);

// Skips the calling test, loudly, when Chromium cannot be started here at
// all; any other failure of the run fails the test.
#define SKIP_WITHOUT_BROWSER(run)                                                                              \
    do {                                                                                                       \
        if ((run).NoBrowser()) {                                                                               \
            std::fprintf(stderr, "\n*** SKIPPED: headless Chromium cannot start here: %s\n\n",                 \
                         (run).errors.c_str());                                                                \
            GTEST_SKIP() << "headless Chromium cannot start here: " << (run).errors;                           \
        }                                                                                                      \
    } while (0)
