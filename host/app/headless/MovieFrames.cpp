/*
 * Turns the pictures of a run into one movie held in a temporary file. Open makes the temporary
 * and gives its name to the encoder, Take passes pictures on in the order they arrive, and
 * Complete ends the stream. Open has to come first, because it settles the path and the file that
 * the later steps work on.
 */
#include "MovieFrames.h"

#include "OutputPaths.h"
#include "QuotedPath.h"
#include "RunSummary.h"

namespace edhost {

bool CheckMoviePath(const std::string& path, std::string& error)
{
    const std::optional<MovieKind> kind = MovieKindOf(path);
    if (!kind) {
        error = "--movie writes .mp4, .webm or .gif, not " + edexport::QuotedPath(path);
        return false;
    }
    std::string reason;
    if (!CanEncode(*kind, reason)) {
        error = "cannot write " + edexport::QuotedPath(path) + ": " + reason;
        return false;
    }
    // Only the verdict counts here; Open resolves the path again when writing starts.
    edexport::OutputPath out;
    return edexport::ResolveOutputPath(path, out, error, true);
}

MovieFrames::MovieFrames(std::string path, MovieSpec spec, std::function<void(double)> finishing)
    : path_(std::move(path)), spec_(spec), finishing_(std::move(finishing))
{
}

// Returns false in every case, so a caller can write "step || Failure(...)" and build the message
// only when the step failed.
bool MovieFrames::Failure(const std::string& reason, std::string& error) const
{
    error = "cannot write " + edexport::QuotedPath(path_) + ": " + reason;
    return false;
}

bool MovieFrames::Open(std::string& error)
{
    // The temporary is made (and registered for a stop) here, then closed
    // and written by name by FFmpeg, which opens it again to put the MP4's
    // index in front.
    if (!edexport::ResolveOutputPath(path_, out_, error) || !file_.OpenTemporary(out_, error) || !file_.Close(error))
        return false;
    std::string reason;
    if (!encoder_.Open(file_.Path(), spec_, reason)) {
        // The temporary exists by now, so a refused encoder must not leave it behind.
        Discard();
        return Failure(reason, error);
    }
    return true;
}

bool MovieFrames::Take(int, const QImage& picture, std::string& error)
{
    std::string reason;
    return encoder_.Add(picture, reason) || Failure(reason, error);
}

bool MovieFrames::Complete(std::string& error)
{
    std::string reason;
    return encoder_.Finish(reason, finishing_) || Failure(reason, error);
}

void MovieFrames::Discard()
{
    file_.Discard();
}

std::string MovieFrames::Written() const
{
    return WrittenFiles(path_);
}

} // namespace edhost
