// ControlSuggestions — the controls a mistyped name most likely meant:
// names that begin with it or hold it ("Rate" → RateKnob), a caption or
// group label the user typed instead of the layout name ("Density" →
// RateKnob), and names a few keystrokes away ("GravityKnb" → GravityKnob).
#pragma once

#include "ControlCatalog.h"

#include <string>
#include <vector>

namespace edhost {

// The best few, each with its label: "RateKnob (Flow ▸ Density)", joined
// as "A, B or C"; empty when nothing is near.
std::string NearestControls(const std::vector<ControlEntry>& controls, const std::string& typed);

// The number of single-letter edits (insert, delete, change, swap two
// neighbours) between two words, ignoring case.
std::size_t EditDistance(const std::string& a, const std::string& b);

} // namespace edhost
