// The movie library's one exported name: the host finds everything else
// through the table it returns.
#include "FfmpegMovie.h"

namespace {

edhost::MovieCodec* NewFfmpegMovie()
{
    return new edhost::FfmpegMovie;
}

const edhost::MovieLibraryEntries entries{edhost::MovieLibraryVersion, edhost::FfmpegCanEncode, NewFfmpegMovie};

} // namespace

extern "C" __attribute__((visibility("default"))) const edhost::MovieLibraryEntries* edmovie_entries()
{
    return &entries;
}
