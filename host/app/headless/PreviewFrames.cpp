/*
 * Writes chosen frames of a run as numbered PNG files, each put in place as soon as it is taken.
 * The paths written are remembered, so that Discard can remove them again and Written can count
 * them.
 */
#include "PreviewFrames.h"

#include "PictureFile.h"
#include "QuotedPath.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace edhost {

namespace {

int DigitsFor(int frames)
{
    int digits = 1;
    // Counts the digits of the last frame's number, not of the total: 10000 frames end at 9999 and
    // need 4, 10001 need 5. Equal widths keep the names in frame order when sorted.
    for (int last = frames - 1; last >= 10; last /= 10)
        ++digits;
    return std::max(digits, 4);
}

} // namespace

PreviewFrames::PreviewFrames(std::string dir, int every, int totalFrames, QSize size)
    : dir_(std::move(dir)), every_(every), digits_(DigitsFor(totalFrames)), size_(size)
{
}

std::string PreviewFrames::PathOf(int frame) const
{
    char name[32];
    std::snprintf(name, sizeof name, "frame-%0*d.png", digits_, frame);
    return (std::filesystem::path(dir_) / name).string();
}

bool PreviewFrames::Take(int frame, const QImage& picture, std::string& error)
{
    const std::string path = PathOf(frame);
    if (!WritePngFile(picture, path, error))
        return false;
    // Recorded only after a successful write, so Discard leaves alone a file this run failed to
    // replace.
    written_.push_back(path);
    return true;
}

void PreviewFrames::Discard()
{
    std::error_code ignored;
    for (const std::string& path : written_)
        std::filesystem::remove(path, ignored);
    written_.clear();
}

std::string PreviewFrames::Written() const
{
    const std::size_t count = written_.size();
    return std::to_string(count) + (count == 1 ? " picture to " : " pictures to ") + edexport::QuotedPath(dir_);
}

} // namespace edhost
