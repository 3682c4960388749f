// RunSummary — the words of a headless run's closing line: what was run
// and what it took, "120 frames (4.0 s at 30 fps) in 0.04 s", so that a run
// at machine speed does not read like a slow one; and what it wrote.
#pragma once

#include <cstdint>
#include <string>

namespace edhost {

// "120 frames (4.0 s at 30 fps) in 0.04 s": the frames, the time they
// stand for at the host's frame rate, and the time the run took.
std::string FramesRun(int frames, double frameRate, double seconds);

// "0.04 s", "2.5 s", "1 min 12 s": two figures below a second, one
// decimal below a minute; "under 0.01 s" for less.
std::string Duration(double seconds);

// "45 kB", "1.8 MB", "2.1 GB": decimal units, as file managers show sizes.
std::string Size(std::uintmax_t bytes);

// What an export wrote, for its closing line: "'OUT.glb' (1.8 MB)", or for
// a .gltf with its data beside it "'OUT.gltf' with 'OUT.Xy12Ab.bin'
// (1.8 MB in all)"; a `note` goes inside the brackets after the size.
std::string WrittenFiles(const std::string& path, const std::string& note = {});

// "metaball surfaces: 120 meshes, 21.8 M triangles"; empty without any.
std::string SurfaceNote(std::uint64_t meshes, std::uint64_t triangles);

} // namespace edhost
