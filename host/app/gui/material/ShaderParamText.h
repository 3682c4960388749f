// ShaderParamText — a shader parameter's value as the material editor shows
// and reads it: numbers as numbers, colours as "r g b a" in 0..1, vectors
// as "x y z", text as itself, other data as hex bytes. Reading is strict:
// a value that does not fit its type is refused with a reason, and the
// parameter keeps its old value.
#pragma once

#include "TsxHost.h"

#include <QColor>
#include <QString>

#include <optional>

namespace edgui {

QString ParamTypeName(int type);
QString ParamValueText(const tsxhost::ShaderParam& param);
// False, with `error` saying why, when `text` is no value of the type.
bool ParseParamValue(const QString& text, tsxhost::ShaderParam& param, QString& error);

// A colour parameter's value as a colour; nothing for other types.
std::optional<QColor> ParamColor(const tsxhost::ShaderParam& param);
void SetParamColor(tsxhost::ShaderParam& param, const QColor& color);

// A shader name the host takes: at most 255 characters of 8-bit text.
bool ValidShaderName(const QString& name, QString& error);

} // namespace edgui
