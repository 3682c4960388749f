// MovieLibrary — opens the movie library (libedmovie.so, the FFmpeg half of
// MovieEncoder) the first time a movie is asked for, and keeps it open for
// the rest of the process: the host itself links none of FFmpeg's libraries,
// so a run without a movie starts without loading them.
//
// The library is lib/libedmovie.so beside the host's bin/ folder (where the
// build puts both), or the file EMBERDRIFT_MOVIE_LIBRARY names.
#pragma once

#include "MovieCodec.h"

#include <string>

namespace edhost {

std::string DefaultMovieLibraryPath();

// The library's entry points, opened once for the process; null with a
// message the first time and every time after when it cannot be opened.
const MovieLibraryEntries* MovieLibrary(std::string& error);

// Opens the library at `path` (not kept for the process: for the tests and
// for MovieLibrary itself); null with a message saying why.
const MovieLibraryEntries* OpenMovieLibrary(const std::string& path, std::string& error);

} // namespace edhost
