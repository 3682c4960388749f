/*
 * Builds a repeatable scene of cubes and keys it through the host. A first pass creates the cubes
 * and hides them at frame 0; a second keys repeated lives of placement, visibility and colour,
 * working out each value from the particle's index and the frame. The handles are returned in
 * creation order, so an index names the same particle in both passes and for the caller.
 */
#include "RecordingScene.h"

#include "ExportFixture.h"

#include <cmath>

namespace {

constexpr TColorRGBA kBirth{255, 214, 80, 255};
constexpr TColorRGBA kEnd{130, 22, 8, 70};
constexpr TColorRGBA kOtherEnd{40, 90, 255, 160};
constexpr TVec3f kFixedTurn{0.5f, 0.25f, -1.0f}; // particle 1's, at every key

// The hidden keys use this turn too; with zero there, particle 1 would turn between lives.
TVec3f RestingTurn(int particle) { return particle == 1 ? kFixedTurn : TVec3f{0, 0, 0}; }

} // namespace

RecordingScene BuildRecordingScene(int count, int frames)
{
    RecordingScene scene;
    scene.frames = frames;
    for (int i = 0; i < count; ++i) {
        const tsxPOLYHEDRON cube = tsxCreateCube(1, 0.2f, 0.2f, 0.2f);
        tsxSceneAddObject(cube, 1);
        scene.particles.push_back(cube);
        KeyPlacement(cube, 0, {{0, 0, 0}, RestingTurn(i), {0.2f, 0.2f, 0.2f}});
        KeyVisibility(cube, 0, false);
    }
    for (int i = 0; i < count; ++i) {
        const tsxPOLYHEDRON cube = scene.particles[std::size_t(i)];
        if (i == 0)
            continue; // never born
        // Particle 4 lives 5 + 4 = 9 frames past its birth at 1 + 12 % 7 = 6: placed from 6 to 15,
        // hidden at 16, born again at 18.
        const int life = 5 + i % 11;
        int born = 1 + (i * 3) % 7;
        while (born < frames) {
            const int end = std::min(frames - 1, born + life);
            KeyVisibility(cube, born, true);
            KeyColour(MaterialOfObject(cube), born, kBirth);
            for (int frame = born; frame <= end; ++frame) {
                const float age = float(frame - born);
                const float t = 0.37f * float(i) + 0.11f * float(frame);
                const TVec3f location{std::sin(t) * (1 + 0.1f * age), std::cos(1.3f * t) * 0.7f, 0.05f * age * age};
                TVec3f rotation{0.3f * age + 0.1f * i, -0.7f * age, 1.9f * age - 2.0f};
                if (i == 1)
                    rotation = kFixedTurn;
                if (i == 3)
                    rotation = {1.0e4f + 3.3f * age, -5.0e3f * age, 7.5f * age};
                const float size = i == 2 && age > 3 ? 0.5f : 0.2f;
                KeyPlacement(cube, frame, {location, rotation, {size, size, size}});
            }
            // A life that reaches the last frame gets no end colour and no hiding key, so it stays
            // visible.
            if (end + 1 < frames) {
                KeyColour(MaterialOfObject(cube), end, i % 2 ? kEnd : kOtherEnd);
                KeyVisibility(cube, end + 1, false);
                const Pose last = {{0, 0, -1}, RestingTurn(i), {0.2f, 0.2f, 0.2f}};
                KeyPlacement(cube, end + 1, last);
            }
            born = end + 3;
        }
    }
    return scene;
}
