// metaball-picture — draws the surface of a few merging metaballs into a
// PNG, with a small software rasteriser (depth buffer, normals interpolated
// across each triangle, one key light and a rim), to look at what the
// polygoniser makes without a viewport.
//   metaball-picture OUT.png [WIDTH HEIGHT]
#include "FountainCloud.h"
#include "Metaballs.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using V3 = std::array<double, 3>;

V3 Sub(V3 a, V3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double Dot(V3 a, V3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 Cross(V3 a, V3 b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
// Needs a vector of non-zero length, since it divides by that length.
V3 Unit(V3 a)
{
    const double l = std::sqrt(Dot(a, a));
    return {a[0] / l, a[1] / l, a[2] / l};
}

// The three directions must be unit vectors at right angles to each other, as LookAt builds them;
// Project reads plain dot products as distances along them.
struct Camera {
    V3 eye, right, up, forward;
    double focal; // in pixels
    double cx, cy;

    // Screen x, y and depth along the view.
    V3 Project(V3 p) const
    {
        const V3 d = Sub(p, eye);
        const double z = Dot(d, forward);
        // Screen y is subtracted because image rows run downwards while up points up. The division
        // by z needs a point in front of the eye. The depth is returned undivided, for the depth
        // buffer.
        return {cx + focal * Dot(d, right) / z, cy - focal * Dot(d, up) / z, z};
    }
};

Camera LookAt(V3 eye, V3 target, int width, int height, double fovDegrees)
{
    Camera c;
    c.eye = eye;
    c.forward = Unit(Sub(target, eye));
    // Takes z as the world's up. Looking straight up or down would make this cross product zero
    // and leave no right direction.
    c.right = Unit(Cross(c.forward, {0, 0, 1}));
    c.up = Cross(c.right, c.forward);
    // Dividing by 360 rather than 180 gives half the angle in radians, so the field of view spans
    // the image's height. For 1200 rows and 30 degrees: 600 / tan(15°), about 2239 pixels.
    c.focal = 0.5 * height / std::tan(fovDegrees * M_PI / 360.0);
    c.cx = width / 2.0;
    c.cy = height / 2.0;
    return c;
}

// Both vectors hold width times height samples, row by row from the top, and the sample at x, y
// sits at y * width + x.
struct Image {
    int width, height;
    std::vector<double> depth;
    std::vector<std::array<double, 3>> colour;
};

// Both arguments must be unit vectors. The sum may pass 1 in a highlight; it stays unclamped here
// and is cut only after the samples are averaged in WritePng.
std::array<double, 3> Shade(V3 normal, V3 toEye)
{
    const V3 light = Unit({-0.5, -0.7, 0.9});
    const V3 half = Unit({light[0] + toEye[0], light[1] + toEye[1], light[2] + toEye[2]});
    const double diffuse = std::max(0.0, Dot(normal, light));
    const double specular = std::pow(std::max(0.0, Dot(normal, half)), 60.0);
    // Grows towards 1 where the surface turns edge-on to the eye, which lights the outline.
    const double rim = std::pow(1.0 - std::max(0.0, Dot(normal, toEye)), 3.0);
    const std::array<double, 3> base = {1.0, 0.55, 0.16};
    std::array<double, 3> out;
    for (int c = 0; c < 3; ++c)
        out[c] = base[c] * (0.12 + 0.8 * diffuse) + 0.6 * specular + 0.25 * rim * base[c];
    return out;
}

void Draw(const edmetaball::Mesh& mesh, const Camera& camera, Image& image)
{
    // Triangles share vertices, so each vertex is projected once up front instead of once per
    // corner.
    std::vector<V3> screen(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const auto& p = mesh.vertices[i].position;
        screen[i] = camera.Project({p.x, p.y, p.z});
    }
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const std::uint32_t i[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        const V3 a = screen[i[0]], b = screen[i[1]], c = screen[i[2]];
        // Twice the signed area on the screen. The corners (0,0), (0,10), (10,0) run
        // counter-clockwise as seen with y downwards and give -100, so a front face is negative.
        // Zero is dropped as well, which keeps the divisions by area below valid.
        const double area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
        if (area >= 0.0)
            continue; // seen from behind (screen y runs down)
        // Clamping the box to the image keeps the buffer indices in range; for a triangle wholly
        // outside, the range comes out empty and the loops do nothing.
        const int x0 = std::max(0, int(std::floor(std::min({a[0], b[0], c[0]}))));
        const int x1 = std::min(image.width - 1, int(std::ceil(std::max({a[0], b[0], c[0]}))));
        const int y0 = std::max(0, int(std::floor(std::min({a[1], b[1], c[1]}))));
        const int y1 = std::min(image.height - 1, int(std::ceil(std::max({a[1], b[1], c[1]}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                // The weight of corner a: the signed area of the pixel centre with b and c, over
                // the whole. Inside the triangle both are negative, so the weight is positive. At
                // a itself it is 1.
                const double w0 = ((b[0] - px) * (c[1] - py) - (b[1] - py) * (c[0] - px)) / area;
                const double w1 = ((c[0] - px) * (a[1] - py) - (c[1] - py) * (a[0] - px)) / area;
                const double w2 = 1.0 - w0 - w1;
                if (w0 < 0.0 || w1 < 0.0 || w2 < 0.0)
                    continue;
                const double z = w0 * a[2] + w1 * b[2] + w2 * c[2];
                const std::size_t at = std::size_t(y) * image.width + x;
                // Nearer samples win whatever the order of the triangles. At equal depth the
                // earlier one stays, which settles pixels on an edge two triangles share.
                if (z >= image.depth[at])
                    continue;
                image.depth[at] = z;
                V3 n = {0, 0, 0}, p = {0, 0, 0};
                const double w[3] = {w0, w1, w2};
                for (int k = 0; k < 3; ++k) {
                    const auto& v = mesh.vertices[i[k]];
                    n = {n[0] + w[k] * v.normal.x, n[1] + w[k] * v.normal.y, n[2] + w[k] * v.normal.z};
                    p = {p[0] + w[k] * v.position.x, p[1] + w[k] * v.position.y, p[2] + w[k] * v.position.z};
                }
                // Blending unit normals that differ gives a shorter vector, so it is brought back
                // to unit length before shading.
                image.colour[at] = Shade(Unit(n), Unit(Sub(camera.eye, p)));
            }
        }
    }
}

// Shrinks the image by averaging blocks of scale by scale samples, and returns whether the file is
// in place at path. The width and height should be multiples of scale, because the integer
// division drops any remainder.
bool WritePng(const Image& image, int scale, const std::string& path)
{
    const int w = image.width / scale, h = image.height / scale;
    std::vector<unsigned char> pixels(std::size_t(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) {
                double sum = 0.0;
                for (int sy = 0; sy < scale; ++sy)
                    for (int sx = 0; sx < scale; ++sx)
                        sum += image.colour[std::size_t(y * scale + sy) * image.width + x * scale + sx][c];
                // The average is taken on linear light and the display curve applied afterwards;
                // the other order would darken edges between bright and dark. An average of 0.5
                // becomes about 0.73 and is stored as 186.
                const double v = std::pow(std::clamp(sum / (scale * scale), 0.0, 1.0), 1.0 / 2.2);
                pixels[(std::size_t(y) * w + x) * 3 + c] = static_cast<unsigned char>(std::lround(v * 255.0));
            }
        }
    }
    // Written beside the target and renamed over it: never half a picture.
    const std::string temporary = path + ".part";
    if (!stbi_write_png(temporary.c_str(), w, h, 3, pixels.data(), w * 3)) {
        std::remove(temporary.c_str());
        return false;
    }
    std::error_code error;
    // The overload with an error code reports failure instead of throwing, so the temporary file
    // can still be removed.
    std::filesystem::rename(temporary, path, error);
    if (error)
        std::remove(temporary.c_str());
    return !error;
}

} // namespace

int main(int argc, char** argv)
{
    // The flag counts only as the last argument. It is taken off the count, so the size arguments
    // keep their positions, and the remaining count, program name included, must be 2 or 4.
    const bool fountain = argc > 1 && std::string(argv[argc - 1]) == "--fountain";
    const int args = argc - (fountain ? 1 : 0);
    if (args != 2 && args != 4) {
        std::fprintf(stderr, "usage: metaball-picture OUT.png [WIDTH HEIGHT] [--fountain]\n");
        return 2;
    }
    const int width = args == 4 ? std::atoi(argv[2]) : 640;
    const int height = args == 4 ? std::atoi(argv[3]) : 400;
    // atoi turns text that is no number into 0, so the lower limit rejects that too.
    if (width < 16 || height < 16 || width > 8192 || height > 8192) {
        std::fprintf(stderr, "metaball-picture: the picture must be 16 to 8192 pixels each way\n");
        return 2;
    }
    // Three blobs flowing into each other, and a drop about to join them.
    const std::vector<edmetaball::Primitive> blobs = {{{-0.34f, 0.0f, 0.0f}, 0.22f},
                                                      {{0.02f, 0.04f, 0.08f}, 0.17f},
                                                      {{0.36f, -0.02f, -0.02f}, 0.2f},
                                                      {{0.14f, -0.04f, 0.31f}, 0.085f}};
    const edmetaball::Mesh mesh = edmetaball::Polygonise(fountain ? FountainCloud(800, 1, 0.1f, 0.2f) : blobs);
    constexpr int kScale = 3; // supersampled, then averaged down
    Image image{width * kScale, height * kScale, {}, {}};
    // Starts infinitely far away, so the first triangle to cover a sample passes the depth test.
    image.depth.assign(std::size_t(image.width) * image.height, INFINITY);
    image.colour.resize(image.depth.size());
    for (int y = 0; y < image.height; ++y) {
        // Runs from 0 at the top row to nearly 1 at the bottom, so the background brightens
        // downwards. It must be filled before Draw, which overwrites only the samples the mesh
        // covers.
        const double f = double(y) / image.height;
        for (int x = 0; x < image.width; ++x)
            image.colour[std::size_t(y) * image.width + x] = {0.05 + 0.06 * f, 0.06 + 0.07 * f, 0.09 + 0.09 * f};
    }
    const Camera camera = fountain ? LookAt({3.2, -6.2, 2.6}, {0.0, 0.0, 1.0}, image.width, image.height, 30.0)
                                   : LookAt({0.25, -1.9, 0.75}, {0.0, 0.0, 0.04}, image.width, image.height, 30.0);
    Draw(mesh, camera, image);
    // A failed write ends with status 1, while wrong arguments end with 2, so a calling script can
    // tell them apart.
    if (!WritePng(image, kScale, argv[1])) {
        std::fprintf(stderr, "metaball-picture: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%zu triangles, %zu vertices, cell %.4g\n", mesh.TriangleCount(), mesh.vertices.size(), mesh.cellSize);
    return 0;
}
