/*
 * Keeps the one picture handed to Take and writes it only in Complete, which fails with a message
 * naming the frame when no picture ever came.
 */
#include "FramePicture.h"

#include "QuotedPath.h"

namespace edhost {

bool FramePicture::Take(int, const QImage& picture, std::string&)
{
    picture_ = picture;
    return true;
}

bool FramePicture::Complete(std::string& error)
{
    if (picture_.isNull()) {
        error = "the run never reached frame " + std::to_string(frame_) + " for " + edexport::QuotedPath(path_);
        return false;
    }
    return file_.Write(picture_, path_, error);
}

std::string FramePicture::Written() const
{
    return edexport::QuotedPath(path_);
}

} // namespace edhost
