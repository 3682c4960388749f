/*
 * Turns shader parameter values into editable text and back, by parameter type. Numbers, integers,
 * colours and vectors live as raw bytes in param.data and are moved with memcpy; text and shader
 * names have fields of their own, and other types are written as hex bytes. Parsing checks the
 * whole input before storing, so a failed parse leaves the parameter as it was and puts the reason
 * in error.
 */
#include "ShaderParamText.h"

#include <QStringList>

#include <cmath>
#include <cstring>
#include <vector>

namespace edgui {

namespace {

// One less than the host's name size, which leaves room for the closing zero.
constexpr int kMaxShaderName = tsxSHADER_NAME_SIZE - 1;

// The caller must make sure that param.data holds at least count floats, as nothing is checked
// here. memcpy is used because a byte buffer may not be read as floats directly.
std::vector<float> Floats(const tsxhost::ShaderParam& param, int count)
{
    std::vector<float> values(count);
    std::memcpy(values.data(), param.data.data(), sizeof(float) * count);
    return values;
}

void StoreFloats(tsxhost::ShaderParam& param, const std::vector<float>& values)
{
    // The data takes exactly the size of the values: four floats make 16 bytes, whatever was there
    // before.
    param.data.resize(values.size() * sizeof(float));
    std::memcpy(param.data.data(), values.data(), param.data.size());
}

QString FloatText(float value)
{
    // Six significant digits hide float noise, so 0.1f reads 0.1. They also round: 0.12345678
    // becomes 0.123457, and parsing that text stores the rounded value.
    return QString::number(double(value), 'g', 6);
}

QString JoinFloats(const std::vector<float>& values)
{
    QStringList parts;
    for (float v : values)
        parts << FloatText(v);
    return parts.join(QLatin1Char(' '));
}

QString HexText(const std::vector<uint8_t>& bytes)
{
    QStringList parts;
    // Padded to two digits, so 10 becomes 0a.
    for (uint8_t b : bytes)
        parts << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0'));
    return parts.join(QLatin1Char(' '));
}

std::optional<std::vector<float>> ReadFloats(const QString& text, int least, int most, QString& error)
{
    // Runs of spaces, tabs and line breaks count as one separator. Empty text yields no parts and
    // fails the count check, as the callers ask for at least one number.
    const QStringList parts = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < least || parts.size() > most) {
        error = least == most ? QStringLiteral("expected %1 numbers").arg(least)
                              : QStringLiteral("expected %1 to %2 numbers").arg(least).arg(most);
        return std::nullopt;
    }
    std::vector<float> values;
    for (const QString& part : parts) {
        bool ok = false;
        const float v = part.toFloat(&ok);
        // toFloat accepts inf and nan, so finiteness is tested separately.
        if (!ok || !std::isfinite(v)) {
            error = QStringLiteral("'%1' is not a number").arg(part);
            return std::nullopt;
        }
        values.push_back(v);
    }
    return values;
}

bool ReadColor(const QString& text, tsxhost::ShaderParam& param, QString& error)
{
    std::optional<std::vector<float>> values = ReadFloats(text, 3, 4, error);
    if (!values)
        return false;
    // Alpha may be left out and is then opaque: 1 0 0 is stored as 1 0 0 1.
    if (values->size() == 3)
        values->push_back(1.0f);
    for (float v : *values)
        if (v < 0.0f || v > 1.0f) {
            error = QStringLiteral("colour parts go from 0 to 1");
            return false;
        }
    StoreFloats(param, *values);
    return true;
}

bool ReadHex(const QString& text, tsxhost::ShaderParam& param, QString& error)
{
    const QStringList parts = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Empty text passes and stores no bytes at all.
    if (parts.size() > tsxPARAM_MAX_DATA) {
        error = QStringLiteral("at most %1 bytes").arg(int(tsxPARAM_MAX_DATA));
        return false;
    }
    std::vector<uint8_t> bytes;
    for (const QString& part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok, 16);
        // The length test refuses what the value test lets through: 00a and 0xA are both 10, but
        // three characters long.
        if (!ok || value > 0xFF || part.size() > 2) {
            error = QStringLiteral("'%1' is not a hex byte").arg(part);
            return false;
        }
        bytes.push_back(uint8_t(value));
    }
    param.data = std::move(bytes);
    return true;
}

} // namespace

QString ParamTypeName(int type)
{
    switch (type) {
    case tsxPARAM_FLOAT:
        return QStringLiteral("number");
    case tsxPARAM_INT:
        return QStringLiteral("integer");
    case tsxPARAM_COLOR:
        return QStringLiteral("colour");
    case tsxPARAM_VECTOR:
        return QStringLiteral("vector");
    case tsxPARAM_TABLE:
        return QStringLiteral("table");
    case tsxPARAM_TEXT:
        return QStringLiteral("text");
    case tsxPARAM_SHADER:
        return QStringLiteral("shader");
    default:
        return QStringLiteral("type %1").arg(type);
    }
}

QString ParamValueText(const tsxhost::ShaderParam& param)
{
    if (param.type == tsxPARAM_TEXT)
        return param.hasText ? QString::fromLatin1(param.text.c_str()) : QString();
    // The value of a shader parameter is the name of its first nested shader; without one the text
    // is empty.
    if (param.type == tsxPARAM_SHADER)
        return param.nested.empty() ? QString() : QString::fromLatin1(param.nested.front().name.c_str());
    const std::size_t size = tsxhost::FixedParamSize(param.type);
    // A value shorter than its type is shown as the bytes it has.
    if (size == 0 || param.data.size() < size)
        return HexText(param.data);
    switch (param.type) {
    case tsxPARAM_FLOAT:
        return FloatText(Floats(param, 1)[0]);
    case tsxPARAM_INT: {
        int32_t value = 0;
        std::memcpy(&value, param.data.data(), sizeof value);
        return QString::number(value);
    }
    case tsxPARAM_COLOR:
        return JoinFloats(Floats(param, 4));
    default:
        return JoinFloats(Floats(param, 3));
    }
}

bool ParseParamValue(const QString& text, tsxhost::ShaderParam& param, QString& error)
{
    switch (param.type) {
    case tsxPARAM_TEXT:
        param.text = text.toLatin1().toStdString();
        param.hasText = true;
        return true;
    case tsxPARAM_SHADER:
        // A name can replace that of a nested shader already there, but does not create one.
        if (param.nested.empty() || !ValidShaderName(text, error))
            return false;
        param.nested.front().name = text.toLatin1().toStdString();
        return true;
    case tsxPARAM_FLOAT: {
        const std::optional<std::vector<float>> values = ReadFloats(text, 1, 1, error);
        if (values)
            StoreFloats(param, *values);
        return bool(values);
    }
    case tsxPARAM_INT: {
        bool ok = false;
        // toInt reports failure beyond 32 bits too, so 3000000000 is refused and not wrapped.
        const int32_t value = text.trimmed().toInt(&ok);
        if (!ok) {
            error = QStringLiteral("'%1' is not a whole number").arg(text.trimmed());
            return false;
        }
        param.data.resize(sizeof value);
        std::memcpy(param.data.data(), &value, sizeof value);
        return true;
    }
    case tsxPARAM_COLOR:
        return ReadColor(text, param, error);
    case tsxPARAM_VECTOR: {
        const std::optional<std::vector<float>> values = ReadFloats(text, 3, 3, error);
        if (values)
            StoreFloats(param, *values);
        return bool(values);
    }
    // Types without a case here are read as hex bytes, the form in which ParamValueText shows data
    // of no fixed size.
    default:
        return ReadHex(text, param, error);
    }
}

std::optional<QColor> ParamColor(const tsxhost::ShaderParam& param)
{
    // Sixteen bytes are the four floats that Floats is about to read.
    if (param.type != tsxPARAM_COLOR || param.data.size() < 16)
        return std::nullopt;
    const std::vector<float> c = Floats(param, 4);
    QColor color;
    // Stored parts may lie outside 0 to 1, which setRgbF does not take, so 1.5 is shown as 1. The
    // parameter itself keeps its value.
    color.setRgbF(std::clamp(c[0], 0.0f, 1.0f), std::clamp(c[1], 0.0f, 1.0f), std::clamp(c[2], 0.0f, 1.0f),
                  std::clamp(c[3], 0.0f, 1.0f));
    return color;
}

void SetParamColor(tsxhost::ShaderParam& param, const QColor& color)
{
    // Alpha is written too, so the data always ends up as four floats.
    StoreFloats(param, {float(color.redF()), float(color.greenF()), float(color.blueF()), float(color.alphaF())});
}

bool ValidShaderName(const QString& name, QString& error)
{
    const QByteArray bytes = name.toLatin1();
    // The limit counts Latin-1 bytes, one for each character that Latin-1 has.
    if (bytes.size() > kMaxShaderName) {
        error = QStringLiteral("a shader name is at most %1 characters").arg(kMaxShaderName);
        return false;
    }
    // A character outside Latin-1 does not survive the conversion, so the text read back differs
    // from name. An empty name passes both tests.
    if (QString::fromLatin1(bytes) != name) {
        error = QStringLiteral("a shader name is plain 8-bit text");
        return false;
    }
    return true;
}

} // namespace edgui
