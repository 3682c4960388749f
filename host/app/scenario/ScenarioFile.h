// ScenarioFile — scenarios by name (the built-in "fountain" and "plain") or
// from a JSON file. Every fault is reported as one message that names the
// file, the line and the key: "scene.json:14: objects[1].size: expected a
// positive number or [x, y, z]".
#pragma once

#include "Scenario.h"

#include <optional>
#include <string>
#include <vector>

namespace edhost {

inline constexpr char DefaultScenario[] = "fountain";

std::vector<std::string> BuiltinScenarioNames();
// The JSON text of a built-in scenario; empty for another name.
std::string BuiltinScenarioText(const std::string& name);

// A built-in scenario when `nameOrFile` is one's name, else the file.
std::optional<Scenario> LoadScenario(const std::string& nameOrFile, std::string& error);

// `source` names the text in messages; files the scenario imports are found
// relative to `folder`.
std::optional<Scenario> ParseScenario(const std::string& text, const std::string& source, const std::string& folder,
                                      std::string& error);

} // namespace edhost
