// Any text as a scenario file: the reader either gives a scenario or one
// message that begins with the file's name and a line, never misbehaves,
// and what it gives keeps its promises: keys of a track in frame order, no
// two at one frame; actions in frame order. The tracks are then played over
// the frames a run would ask for.
#include "FuzzInput.h"
#include "ScenarioFile.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr char kSource[] = "fuzz.json";

[[noreturn]] void Fault(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "ParseScenario: %s: %s\n", what, detail.c_str());
    std::abort();
}

// "fuzz.json:12: ..." or "fuzz.json:12" with the line counted from 1.
void CheckMessage(const std::string& error)
{
    const std::string prefix = std::string(kSource) + ":";
    if (error.rfind(prefix, 0) != 0)
        Fault("a message that does not name the file", error);
    std::size_t at = prefix.size();
    const std::size_t digits = error.find_first_not_of("0123456789", at);
    if (digits == at || (digits != std::string::npos && error[digits] != ':'))
        Fault("a message without its line", error);
    if (error[at] == '0')
        Fault("a line counted from 0", error);
}

void PlayTrack(const edhost::PlacementTrack& track, const char* name)
{
    for (std::size_t i = 1; i < track.keys.size(); ++i)
        if (!(track.keys[i - 1].frame < track.keys[i].frame))
            Fault("track keys out of frame order", name);
    for (int frame : {0, 1, 2, 59, 60, 119, 120, 1000000})
        (void)track.LocationAt(frame), (void)track.RotationDegreesAt(frame);
    for (const edhost::PlacementKeyDef& key : track.keys)
        (void)track.LocationAt(key.frame), (void)track.LocationAt(key.frame + 1);
}

void CheckScenario(const edhost::Scenario& scenario)
{
    PlayTrack(scenario.emitter, "emitter");
    PlayTrack(scenario.magnet, "magnet");
    PlayTrack(scenario.turbulence, "turbulence");
    for (const edhost::ObjectDef& object : scenario.objects)
        PlayTrack(object.placement, object.origin.c_str());
    for (std::size_t i = 1; i < scenario.actions.size(); ++i)
        if (scenario.actions[i - 1].frame > scenario.actions[i].frame)
            Fault("actions out of frame order", std::to_string(i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    const std::string text = in.Rest();
    std::string error;
    const std::optional<edhost::Scenario> scenario = edhost::ParseScenario(text, kSource, "", error);
    if (scenario)
        CheckScenario(*scenario);
    else
        CheckMessage(error);
    return 0;
}
