/*
 * Checks a shader given as JSON and turns it into a tsxhost::ShaderSpec. ReadShader makes a reader
 * for one call; Shader takes the name and hands the elements of the parameter list to Param, which
 * packs a value as raw bytes or text, or goes back to Shader for a nested shader. The path grows
 * by a key or an index on the way down, so a fault deep in the nesting still names its own place.
 * The reading methods are const and return what they built, so nested calls share no half-filled
 * state.
 */
#include "ScenarioShaders.h"

#include <cstring>

namespace edhost {

namespace {

class ShaderReader : public JsonChecker {
public:
    using JsonChecker::JsonChecker;

    tsxhost::ShaderSpec Shader(const Json& value, const JsonPath& path) const
    {
        RequireObject(value, path, "expected a shader: {\"name\": \"...\", \"params\": [...]}");
        AllowKeys(value, path, {"name", "params"});
        tsxhost::ShaderSpec shader;
        if (!value.contains("name"))
            Fail(path, "a shader needs a \"name\"");
        shader.name = Text(value["name"], MemberPath(path, "name"));
        if (shader.name.empty() || shader.name.size() >= tsxSHADER_NAME_SIZE)
            Fail(MemberPath(path, "name"), "a shader name has 1 to 255 characters");
        // The list is optional: a shader with just a name is complete and comes back with no
        // parameters.
        if (!value.contains("params"))
            return shader;
        const Json& params = value["params"];
        const JsonPath at = MemberPath(path, "params");
        if (!params.is_array())
            Fail(at, "expected a list of parameters");
        for (std::size_t i = 0; i < params.size(); ++i)
            shader.params.push_back(Param(params[i], ElementPath(at, i)));
        return shader;
    }

    // Copies the values as they lie in memory, so T must be trivially copyable: one float gives 4
    // bytes, a colour's four floats give 16.
    template <typename T>
    static std::vector<uint8_t> Bytes(const T* values, std::size_t count)
    {
        std::vector<uint8_t> bytes(sizeof(T) * count);
        std::memcpy(bytes.data(), values, bytes.size());
        return bytes;
    }

    tsxhost::ShaderParam Param(const Json& value, const JsonPath& path) const
    {
        RequireObject(value, path, "expected a parameter: {\"name\": \"...\", \"float\": 0.5}");
        AllowKeys(value, path, {"name", "float", "int", "color", "vector", "text", "table", "shader"});
        // Two members, one of them the name, leave exactly one value: {"name", "float"} passes,
        // while adding "int" makes three and fails.
        if (!value.contains("name") || value.size() != 2)
            Fail(path, "a parameter has a \"name\" and one value: float, int, color, vector, text, table or shader");
        tsxhost::ShaderParam param;
        param.name = Text(value["name"], MemberPath(path, "name"));
        std::string kind;
        for (const auto& item : value.items())
            if (item.key() != "name")
                kind = item.key();
        // The count check above guarantees that the loop found a key. That matters because
        // operator[] on a const JSON object must not be given a missing key.
        const Json& v = value[kind];
        const JsonPath at = MemberPath(path, kind);
        if (kind == "float") {
            const float f = float(Number(v, at));
            param = {param.name, tsxPARAM_FLOAT, Bytes(&f, 1), {}, true, {}};
        } else if (kind == "int") {
            const int32_t n = Integer(v, at, INT32_MIN, INT32_MAX);
            param = {param.name, tsxPARAM_INT, Bytes(&n, 1), {}, true, {}};
        } else if (kind == "color") {
            const std::vector<double> n = Numbers(v, at, 4, "[red, green, blue, alpha] from 0 to 1");
            const float rgba[4] = {float(n[0]), float(n[1]), float(n[2]), float(n[3])};
            param = {param.name, tsxPARAM_COLOR, Bytes(rgba, 4), {}, true, {}};
        } else if (kind == "vector") {
            const TVec3f vec = Vector(v, at);
            param = {param.name, tsxPARAM_VECTOR, Bytes(&vec, 1), {}, true, {}};
        } else if (kind == "text") {
            param = {param.name, tsxPARAM_TEXT, {}, Text(v, at), true, {}};
        } else if (kind == "table") {
            // Only "shader" is left for the last branch, since AllowKeys lets no other key
            // through. A new kind needs its own branch before that one, or it would be read as a
            // nested shader.
            param = {param.name, tsxPARAM_TABLE, Table(v, at), {}, true, {}};
        } else {
            param = {param.name, tsxPARAM_SHADER, {}, {}, true, {Shader(v, at)}};
        }
        return param;
    }

    std::vector<uint8_t> Table(const Json& value, const JsonPath& path) const
    {
        // The order of the tests matters: the type is checked before get, which would throw the
        // JSON library's own error on a string instead of a fault with a path. A value written 1.0
        // is refused too, as it is not stored as an integer.
        const bool bytes = value.is_array() && value.size() > 0 && value.size() <= tsxPARAM_MAX_DATA &&
                           std::all_of(value.begin(), value.end(), [](const Json& b) {
                               return b.is_number_integer() && b.get<long long>() >= 0 && b.get<long long>() <= 255;
                           });
        if (!bytes)
            Fail(path, "expected a list of 1 to 512 bytes (whole numbers from 0 to 255)");
        std::vector<uint8_t> table;
        for (const Json& b : value)
            table.push_back(uint8_t(b.get<int>()));
        return table;
    }
};

} // namespace

tsxhost::ShaderSpec ReadShader(const LocatedJson& document, const std::string& source,
                               const nlohmann::ordered_json& value, const JsonPath& path)
{
    return ShaderReader(document, source).Shader(value, path);
}

} // namespace edhost
