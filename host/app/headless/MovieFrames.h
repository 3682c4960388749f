// MovieFrames — `--movie FILE [--movie-size WxH]`: every frame of the run,
// drawn at the movie's size, encoded as it comes (MovieEncoder) into a
// temporary beside FILE, which becomes FILE once the run is done and the
// movie finished (the export's writer contract: whole or not at all; a stop
// removes the temporary). The frame rate is the host's base frame rate.
#pragma once

#include "MovieEncoder.h"
#include "OutputFile.h"
#include "OutputPath.h"
#include "RunPictures.h"

#include <functional>
#include <string>

namespace edhost {

inline constexpr int DefaultMovieWidth = 1280;
inline constexpr int DefaultMovieHeight = 720;
// The largest side a movie may have.
inline constexpr int LargestMovieSide = 4096;

// Whether a movie can be written to `path` (a known extension, an encoder
// for it, a folder that takes new files): checked before a run starts.
bool CheckMoviePath(const std::string& path, std::string& error);

class MovieFrames : public FrameSink {
public:
    // `finishing` gets the fraction done of the work after the last frame.
    MovieFrames(std::string path, MovieSpec spec, std::function<void(double)> finishing);

    bool Open(std::string& error) override;
    QSize PictureSize() const override { return {spec_.width, spec_.height}; }
    bool Wants(int) const override { return true; }
    bool Take(int frame, const QImage& picture, std::string& error) override;
    bool Complete(std::string& error) override;
    bool PutInPlace(std::string& error) override { return file_.PutInPlace(error); }
    void Discard() override;
    std::string Written() const override;

private:
    bool Failure(const std::string& reason, std::string& error) const;

    std::string path_;
    MovieSpec spec_;
    std::function<void(double)> finishing_;
    edexport::OutputPath out_;
    edexport::OutputFile file_;
    MovieEncoder encoder_;
};

} // namespace edhost
