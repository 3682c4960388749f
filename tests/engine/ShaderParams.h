// A number parameter of a host shader, as the material tests build them.
#pragma once

#include "TsxHost.h"

#include <cstring>
#include <string>

inline tsxhost::ShaderParam FloatParam(const std::string& name, float value)
{
    tsxhost::ShaderParam p;
    p.name = name;
    p.type = tsxPARAM_FLOAT;
    p.data.resize(sizeof value);
    std::memcpy(p.data.data(), &value, sizeof value);
    return p;
}
