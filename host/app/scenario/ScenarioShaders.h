// ScenarioShaders — a shader of a scenario's material as JSON:
// {"name": "plastic", "params": [{"name": "ambient", "float": 0.2}, ...]},
// each parameter with its name and one value: "float", "int", "color"
// ([r, g, b, a] from 0 to 1), "vector" ([x, y, z]), "text", "table" (up to
// 512 bytes) or "shader" (a nested shader). Faults throw JsonFault.
#pragma once

#include "JsonChecker.h"
#include "TsxHost.h"

namespace edhost {

tsxhost::ShaderSpec ReadShader(const LocatedJson& document, const std::string& source,
                               const nlohmann::ordered_json& value, const JsonPath& path);

} // namespace edhost
