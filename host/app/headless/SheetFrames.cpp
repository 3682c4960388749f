/*
 * Picks the frames of a contact sheet up front, collects a scaled copy of each as the run delivers
 * it, and composes the sheet at the end. Complete writes the file only when every picked frame has
 * arrived.
 */
#include "SheetFrames.h"

#include "QuotedPath.h"

#include <algorithm>
#include <cmath>

namespace edhost {

std::vector<int> SpreadFrames(int total, int count)
{
    count = std::min(count, total);
    if (count <= 0)
        return {};
    // A single frame would make the divisor below zero.
    if (count == 1)
        return {total / 2};
    std::vector<int> frames;
    // For 120 frames and a count of 12 the step is 119/11, giving 0, 11, 22 up to 119. As count is
    // at most total, the steps are at least 1 and the list ascends without duplicates, which the
    // binary search in Wants relies on.
    for (int i = 0; i < count; ++i)
        frames.push_back(int(std::lround(double(i) * (total - 1) / (count - 1))));
    return frames;
}

SheetFrames::SheetFrames(std::string path, int count, int totalFrames, QSize size, std::string title)
    : path_(std::move(path)), frames_(SpreadFrames(totalFrames, count)), size_(size)
{
    // Small pictures are not enlarged.
    layout_.cellWidth = std::min(SheetCellWidth, size.width());
    layout_.title = std::move(title);
}

bool SheetFrames::Wants(int frame) const
{
    return std::binary_search(frames_.begin(), frames_.end(), frame);
}

bool SheetFrames::Take(int frame, const QImage& picture, std::string&)
{
    // Kept at the sheet's size: a long run's pictures need not stay whole.
    const QSize cell(layout_.cellWidth, std::max(1, layout_.cellWidth * size_.height() / size_.width()));
    cells_.push_back(
        {picture.scaled(cell, Qt::KeepAspectRatio, Qt::SmoothTransformation), {"frame " + std::to_string(frame)}});
    return true;
}

bool SheetFrames::Complete(std::string& error)
{
    if (cells_.size() != frames_.size()) {
        error = "the contact sheet " + edexport::QuotedPath(path_) + " got " + std::to_string(cells_.size()) +
                " of its " + std::to_string(frames_.size()) + " frames";
        return false;
    }
    return file_.Write(ComposeContactSheet(cells_, layout_), path_, error);
}

std::string SheetFrames::Written() const
{
    return edexport::QuotedPath(path_);
}

} // namespace edhost
