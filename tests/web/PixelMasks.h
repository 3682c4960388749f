// Where a picture shows the scene rather than the empty background, and how
// far two such masks agree.
#pragma once

#include <QImage>

#include <vector>

using PixelMask = std::vector<bool>;

// Pixels differing from every colour in `empty` by more than `tolerance`
// summed over the channels.
PixelMask SceneMask(const QImage& image, const std::vector<QRgb>& empty, int tolerance);
QRgb Background();

// |a ∩ b| / |a ∪ b|, 1 for two empty masks.
double Overlap(const PixelMask& a, const PixelMask& b);
std::size_t Count(const PixelMask& mask);

// The median colour of the (2r+1) square around (x, y), channel by channel.
QRgb MedianAround(const QImage& image, int x, int y, int r);
