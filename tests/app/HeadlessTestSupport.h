// Running emberdrift-host as a user does, in a process of its own, and
// reading back what it wrote: the glb through tinygltf, the host's keys
// through the runner's --dump-keys file, pictures through QImage.
#pragma once

#include "GltfModelLoad.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// The code starts at -1 and becomes a real exit status only after a normal exit, so a host that
// crashed cannot pass for one that returned 0 or 2.
struct HostRun {
    int code = -1;
    std::string out;
    std::string err;
};

// The host run with `variables` added to its environment (none: the test's own).
inline HostRun RunHost(const QStringList& args, const std::vector<std::pair<QString, QString>>& variables = {})
{
    QProcess host;
    if (!variables.empty()) {
        // setProcessEnvironment replaces the child's whole environment, so the copy starts from
        // the test's own and the given variables are laid over it; a name already present takes
        // the new value.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : variables)
            environment.insert(name, value);
        host.setProcessEnvironment(environment);
    }
    host.setProgram(QStringLiteral(EMBERDRIFT_HOST));
    host.setArguments(args);
    host.start();
    // Blocks for up to 180,000 ms, three minutes. QProcess gathers both output channels while it
    // waits, so a host that writes a lot does not stall on a full pipe.
    host.waitForFinished(180000);
    HostRun run;
    // The exit code has a meaning only after a normal exit; a crash is reported as -1 instead.
    run.code = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    run.out = host.readAllStandardOutput().toStdString();
    run.err = host.readAllStandardError().toStdString();
    return run;
}

// Splits at each newline and drops it: "a\nb\n" and "a\nb" both give {"a", "b"}, "a\n\nb" keeps
// the empty middle line, and empty text gives no lines. A test can therefore count messages by the
// size of the result.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        lines.push_back(text.substr(from, end - from));
    if (from < text.size())
        lines.push_back(text.substr(from));
    return lines;
}

// Writes by size, not up to a NUL, so text with a NUL inside arrives whole, and without
// QIODevice::Text no line ending is changed. An existing file of that name is overwritten. The
// QFile closes on return, so the data is written out before the caller passes the path on.
inline std::string WriteText(const QTemporaryDir& dir, const char* name, const std::string& text)
{
    const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::WriteOnly);
    file.write(text.data(), qint64(text.size()));
    return path;
}

// Names only, without the folder. Subfolders are listed but not entered. The sort matters because
// directory_iterator promises no order, and callers compare the result with a fixed list.
inline std::vector<std::string> FilesIn(const QTemporaryDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path().toStdString()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// CMake's find_program leaves a value ending in NOTFOUND when it finds nothing, so that counts as
// no Node, as an empty string does. The modules folder is looked up at run time.
inline bool ValidatorAvailable()
{
    return std::strlen(NODE_EXECUTABLE) > 0 && std::string(NODE_EXECUTABLE).find("NOTFOUND") == std::string::npos &&
           std::filesystem::exists(GLTF_VALIDATOR_MODULES);
}

// The validator's exit status: 0 for no errors and no warnings.
inline int Validate(const std::string& path, std::string& report)
{
    QProcess node;
    node.start(QStringLiteral(NODE_EXECUTABLE),
               {QStringLiteral(GLTF_VALIDATOR_SCRIPT), QString::fromStdString(path)});
    node.waitForFinished(120000);
    report = node.readAllStandardOutput().toStdString();
    return node.exitStatus() == QProcess::NormalExit ? node.exitCode() : -1;
}

// Malformed or empty text makes parse throw, which ends the calling test as a failure.
inline nlohmann::json ReadJson(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::ReadOnly);
    return nlohmann::json::parse(file.readAll().toStdString());
}

inline bool LoadGlb(const std::string& path, tinygltf::Model& model, std::string& error)
{
    return edexport::LoadGltfModel(path, model, error, true);
}

// An accessor's floats (or unsigned bytes widened), tightly packed.
inline std::vector<float> AccessorValues(const tinygltf::Model& model, int index)
{
    const tinygltf::Accessor& accessor = model.accessors[std::size_t(index)];
    const tinygltf::BufferView& view = model.bufferViews[std::size_t(accessor.bufferView)];
    // Both offsets count bytes from the start of the buffer: a view at 100 with an accessor at 12
    // starts reading at byte 112. The view's byteStride is not consulted, so elements must lie
    // back to back.
    const unsigned char* data =
        model.buffers[std::size_t(view.buffer)].data.data() + view.byteOffset + accessor.byteOffset;
    const int components = tinygltf::GetNumComponentsInType(std::uint32_t(accessor.type));
    // Three VEC3 elements give 3 * 3 = 9 values.
    const std::size_t count = accessor.count * std::size_t(components);
    std::vector<float> values(count);
    if (accessor.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT)
        std::memcpy(values.data(), data, count * sizeof(float));
    else
        for (std::size_t i = 0; i < count; ++i)
            values[i] = float(data[i]);
    return values;
}

// The sampler of the animation channel aimed at node `node`'s `path`, or of
// the pointer channel aimed at `pointer`; -1 when there is none.
inline int SamplerFor(const tinygltf::Animation& animation, int node, const std::string& path)
{
    // The first match wins; the result indexes animation.samplers, not channels.
    for (const tinygltf::AnimationChannel& channel : animation.channels)
        if (channel.target_node == node && channel.target_path == path)
            return channel.sampler;
    return -1;
}

inline int PointerSamplerFor(const tinygltf::Animation& animation, const std::string& pointer)
{
    for (const tinygltf::AnimationChannel& channel : animation.channels) {
        // A pointer channel names its target by a JSON pointer inside this extension, such as
        // "/nodes/3/extensions/KHR_node_visibility/visible", so it is matched by that string and
        // not by node and path.
        const auto found = channel.target_extensions.find("KHR_animation_pointer");
        if (found != channel.target_extensions.end() && found->second.Has("pointer") &&
            found->second.Get("pointer").Get<std::string>() == pointer)
            return channel.sampler;
    }
    return -1;
}
