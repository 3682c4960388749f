// The scenarios built into the host: "fountain", the first picture a new
// user gets, and "plain", the tool window exactly as it opens.
#include "ScenarioFile.h"

namespace edhost {

namespace {

// Spheres thrown up in a wide cone from a pedestal, falling back under full
// gravity with a slow swirl; warm yellow at birth turning dark red as they
// die (the colour ramp in the preview, materials C and B in a recording).
// The turbulence ruffles the crown of the jet; its proxy is hidden again
// before the first frame.
constexpr char FountainText[] = R"json({
  "description": "A fountain of sparks: spheres thrown up from a pedestal, falling back under gravity.",
  "objects": [
    {"name": "Ground", "shape": "plane", "size": 10, "color": [38, 44, 56]},
    {"name": "Pedestal", "shape": "cube", "size": [1.2, 1.2, 0.4], "location": [0, 0, 0.2],
     "color": [112, 104, 96]}
  ],
  "emitter": {"location": [0, 0, 0.41]},
  "turbulence": {"location": [0, 0, 2.6]},
  "materials": {
    "A": {"color": [255, 150, 40, 255]},
    "B": {"color": [130, 22, 8, 70]},
    "C": {"color": [255, 214, 80, 255]}
  },
  "settings": {
    "ParticleCombo": "Spheres",
    "SizeKnob": 0.08,
    "FocusKnob": 0.9,
    "PowerKnob": 0.1,
    "RateKnob": 8,
    "LifeSpanKnob": 100,
    "GravityKnob": 1,
    "VortexKnob": 0.012,
    "TurbKnob": 0.08,
    "TurbSpanKnob": 0.9,
    "RedTrack0": 255, "GreenTrack0": 214, "BlueTrack0": 80, "AlphaTrack0": 255,
    "RedTrack1": 190, "GreenTrack1": 36, "BlueTrack1": 12, "AlphaTrack1": 110
  },
  "actions": [
    {"frame": 0, "click": "HideForces"}
  ],
  "camera": {"target": [0, 0, 1.3], "distance": 8, "yaw": -58, "pitch": 12, "width": 640, "height": 480}
}
)json";

constexpr char PlainText[] = R"json({
  "description": "The tool window as it opens: nothing added, moved or changed."
}
)json";

} // namespace

std::vector<std::string> BuiltinScenarioNames()
{
    return {"fountain", "plain"};
}

std::string BuiltinScenarioText(const std::string& name)
{
    if (name == "fountain")
        return FountainText;
    if (name == "plain")
        return PlainText;
    return {};
}

} // namespace edhost
