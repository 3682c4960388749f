// Reading a movie back through FFmpeg's own libraries, as a player would:
// its container and codec, size, frame rate, every frame decoded and
// counted, and chosen frames as RGB pictures (converted back by the
// colours the stream is tagged with).
#pragma once

#include <QImage>

#include <map>
#include <set>
#include <string>

struct MovieFacts {
    std::string error; // empty when the movie was read to its end
    std::string container; // libavformat's name ("mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm", "gif")
    std::string codec;     // "h264", "vp9", "gif"
    std::string pixelFormat;
    std::string colourSpace; // "bt709", or "unknown"
    int width = 0;
    int height = 0;
    double frameRate = 0;   // the stream's average frame rate
    int frames = 0;         // decoded
    double lastTime = 0;    // seconds of the last frame
    bool indexFirst = false; // MP4: the index (moov) before the media (mdat)
    std::map<int, QImage> pictures; // the frames asked for
};

MovieFacts ReadMovie(const std::string& path, const std::set<int>& wanted = {});

// Peak signal-to-noise ratio of two pictures of one size, over R, G and B, in dB.
double Psnr(const QImage& a, const QImage& b);
