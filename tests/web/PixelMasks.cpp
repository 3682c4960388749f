/*
 * Turns a picture into a row-by-row mask of the pixels that stand apart from given background
 * colours, and measures such masks by size or by agreement. A mask carries no width, so two masks
 * compare pixel for pixel only when their pictures are equally wide. The median works on the
 * picture itself and needs no mask.
 */
#include "PixelMasks.h"

#include "ViewportColors.h"

#include <algorithm>
#include <cstdlib>

namespace {

QRgb Rgb(Rgba8 c) { return qRgb(c.r, c.g, c.b); }

int Difference(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

} // namespace

QRgb Background() { return Rgb(kBackgroundColor); }

PixelMask SceneMask(const QImage& image, const std::vector<QRgb>& empty, int tolerance)
{
    PixelMask mask(std::size_t(image.width()) * std::size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // One close colour is enough to make a pixel background. With no colours in `empty`
            // the condition holds trivially and the whole picture counts as scene.
            mask[std::size_t(y) * std::size_t(image.width()) + std::size_t(x)] =
                std::all_of(empty.begin(), empty.end(), [&](QRgb e) { return Difference(pixel, e) > tolerance; });
        }
    return mask;
}

double Overlap(const PixelMask& a, const PixelMask& b)
{
    std::size_t both = 0, either = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either == 0 ? 1.0 : double(both) / double(either);
}

std::size_t Count(const PixelMask& mask) { return std::size_t(std::count(mask.begin(), mask.end(), true)); }

QRgb MedianAround(const QImage& image, int x, int y, int r)
{
    std::vector<int> channels[3];
    for (int j = y - r; j <= y + r; ++j)
        for (int i = x - r; i <= x + r; ++i)
            if (image.valid(i, j)) {
                const QRgb p = image.pixel(i, j);
                channels[0].push_back(qRed(p));
                channels[1].push_back(qGreen(p));
                channels[2].push_back(qBlue(p));
            }
    int median[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c) {
        auto& v = channels[c];
        if (v.empty())
            continue;
        // An even count takes the upper middle value: 10, 20, 30, 40 gives 30. A square wholly
        // outside the picture leaves the channels empty and yields black.
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        median[c] = v[v.size() / 2];
    }
    return qRgb(median[0], median[1], median[2]);
}
