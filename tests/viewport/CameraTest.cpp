/*
 * Checks the orbit camera: where yaw, pitch and distance put the eye around the target, how world
 * points project, and how framing a box moves the camera. The tests write the camera's fields
 * directly, without setters, and each builds its own cameras, so no state passes between them.
 * Framing is judged by the projection itself: a box fits when its corners map to x and y within -1
 * to 1.
 */
#include "Camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct EyeCase {
    float yaw, pitch;
    QVector3D expected; // unit direction from target to eye
};

TEST(CameraTest, EyeCirclesTheTargetZUp)
{
    // Yaw turns from +x towards +y and positive pitch lifts the eye: yaw 0 with pitch 30 gives
    // (cos 30, 0, sin 30), about (0.866, 0, 0.5).
    const EyeCase cases[] = {
        {0.0f, 0.0f, {1, 0, 0}},
        {90.0f, 0.0f, {0, 1, 0}},
        {180.0f, 0.0f, {-1, 0, 0}},
        {0.0f, 30.0f, {0.8660254f, 0, 0.5f}},
        {0.0f, -30.0f, {0.8660254f, 0, -0.5f}},
    };
    for (const EyeCase& c : cases) {
        Camera camera;
        camera.target = {1, 2, 3};
        camera.distance = 4;
        camera.yawDegrees = c.yaw;
        camera.pitchDegrees = c.pitch;
        const QVector3D offset = camera.Eye() - camera.target;
        EXPECT_NEAR(offset.length(), 4.0f, 1e-4f) << c.yaw << "/" << c.pitch;
        EXPECT_LT((offset / 4.0f - c.expected).length(), 1e-4f) << c.yaw << "/" << c.pitch;
    }
}

TEST(CameraTest, PitchStopsShortOfThePoles)
{
    Camera camera;
    // 120 degrees is past the vertical. Taken as it stands it would give z = sin 120, about 0.87,
    // and fail the check below; a pitch held just under 90 passes.
    camera.pitchDegrees = 120.0f;
    const QVector3D offset = (camera.Eye() - camera.target).normalized();
    EXPECT_GT(offset.z(), 0.99f);
    // Looking straight down would leave "up" undefined: the view stays finite.
    const QMatrix4x4 view = camera.View();
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(view.constData()[i]));
}

TEST(CameraTest, TargetLandsInTheMiddleAndZPointsUpOnScreen)
{
    Camera camera;
    camera.target = {5, -2, 1};
    const QMatrix4x4 vp = camera.ViewProjection(4.0f / 3.0f);
    const QVector3D centre = vp.map(camera.target);
    EXPECT_NEAR(centre.x(), 0.0f, 1e-5f);
    EXPECT_NEAR(centre.y(), 0.0f, 1e-5f);
    EXPECT_GT(vp.map(camera.target + QVector3D(0, 0, 1)).y(), centre.y());
}

std::array<QVector3D, 8> Corners(const Bounds& b)
{
    std::array<QVector3D, 8> out;
    // The three low bits of i choose max or min for x, y and z: i = 5 (binary 101) gives max x,
    // min y, max z.
    for (int i = 0; i < 8; ++i)
        out[i] = {i & 1 ? b.max.x() : b.min.x(), i & 2 ? b.max.y() : b.min.y(), i & 4 ? b.max.z() : b.min.z()};
    return out;
}

TEST(CameraTest, FramingFitsTheBoxWhateverTheAspect)
{
    Bounds box;
    box.Add({-3, 10, 0});
    box.Add({7, 14, 6});
    for (float aspect : {0.5f, 1.0f, 4.0f / 3.0f, 2.5f}) {
        for (float yaw : {-60.0f, 0.0f, 135.0f}) {
            Camera camera;
            camera.yawDegrees = yaw;
            camera.FrameBounds(box, aspect);
            const QMatrix4x4 vp = camera.ViewProjection(aspect);
            float widest = 0.0f;
            for (const QVector3D& corner : Corners(box)) {
                const QVector3D ndc = vp.map(corner);
                EXPECT_LE(std::abs(ndc.x()), 1.0f) << aspect << " " << yaw;
                EXPECT_LE(std::abs(ndc.y()), 1.0f) << aspect << " " << yaw;
                EXPECT_GT(ndc.z(), -1.0f); // in front of the near plane
                widest = std::max({widest, std::abs(ndc.x()), std::abs(ndc.y())});
            }
            // The upper limits alone would also pass for a camera miles away, so the outermost
            // corner must reach at least 0.3 of the half picture.
            EXPECT_GT(widest, 0.3f) << "framed too far away at aspect " << aspect;
        }
    }
}

TEST(CameraTest, EmptyAndPointScenesGetUsableFraming)
{
    Camera camera;
    camera.target = {100, 100, 100};
    camera.distance = 0.001f;
    camera.yawDegrees = 10.0f;
    camera.FrameBounds(Bounds{});
    EXPECT_EQ(camera.target, Camera{}.target);
    EXPECT_FLOAT_EQ(camera.distance, Camera{}.distance);
    EXPECT_FLOAT_EQ(camera.yawDegrees, 10.0f); // the user's direction is kept

    // A single point makes a box of no size; a distance taken from the size alone would be 0 and
    // leave the eye on the target.
    Bounds point;
    point.Add({1, 2, 3});
    camera.FrameBounds(point);
    EXPECT_EQ(camera.target, QVector3D(1, 2, 3));
    EXPECT_GT(camera.distance, 0.5f);
    EXPECT_TRUE(std::isfinite(camera.distance));
}

} // namespace
