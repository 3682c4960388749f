// MovieCodec — what the movie library (libedmovie.so, this room) offers the
// host across dlopen: the kinds of movie and their settings, one movie being
// written, and the table of entry points the library exports under one
// C name. The host opens the library only when a movie is asked for
// (headless/MovieLibrary), so a run without one never loads FFmpeg's.
//
// Both sides are built together by one compiler; the version number catches
// a library left over from another build.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace edhost {

enum class MovieKind { Mp4, WebM, Gif };

struct MovieSpec {
    MovieKind kind = MovieKind::Mp4;
    int width = 1280;
    int height = 720;
    double frameRate = 30;
    int threads = 0; // 0: the encoders choose
};

// One movie: opened on a file, fed RGBA pictures of its size, finished.
class MovieCodec {
public:
    virtual ~MovieCodec() = default;
    virtual bool Open(const std::string& path, const MovieSpec& spec, std::string& error) = 0;
    // The next frame: width × height RGBA pixels, rows `bytesPerLine` apart.
    virtual bool Add(const std::uint8_t* rgba, int bytesPerLine, std::string& error) = 0;
    virtual bool Finish(std::string& error, const std::function<void(double)>& progress) = 0;
};

inline constexpr int MovieLibraryVersion = 1;

struct MovieLibraryEntries {
    int version;
    // Whether this FFmpeg has what the kind needs; false with a message.
    bool (*canEncode)(MovieKind kind, std::string& error);
    // A new movie, owned by the caller.
    MovieCodec* (*newCodec)();
};

// The one symbol the library exports: extern "C" const MovieLibraryEntries* edmovie_entries().
inline constexpr const char* MovieLibraryEntryName = "edmovie_entries";
using MovieLibraryEntryFn = const MovieLibraryEntries* (*)();

} // namespace edhost
