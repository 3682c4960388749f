// WedgeAxes — the axes of a wedge as `--vary CONTROL=LIST` gives them. LIST
// is either `a,b,c`, the values as they are to be typed into the control,
// or `from:to:count`, count evenly spaced numbers from `from` to `to`, both
// ends included, each written with at most six significant digits (so
// 0:1:11 gives 0, 0.1, 0.2, ... 1 and not 0.30000000000000004).
//
// Only the form is checked here: an empty list or value, a value listed
// twice (1 and 1.0, or Cubes and cubes, are the same value to a control), a
// range that is not two numbers and a whole count from 2 to MaxAxisValues.
// Whether the control exists and takes each value is asked of the tool
// window itself (WedgeCheck).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace edhost {

inline constexpr std::size_t MaxAxisValues = 10000;

struct WedgeAxis {
    std::string control;
    std::vector<std::string> values;
    std::string origin; // "--vary RateKnob=1:4:4", to begin a message with
};

// The axis of `text` ("RateKnob=1,2,4"), or nothing with `error` saying why.
std::optional<WedgeAxis> ParseAxis(const std::string& text, std::string& error);

// The text of a range's number: six significant digits at most, the
// shortest text that reads back as that, and 0 for -0.
std::string RangeValueText(double value);

} // namespace edhost
