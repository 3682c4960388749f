#include "HeadlessOptions.h"

#include "ScenarioFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace edhost {

namespace {

std::optional<int> WholeNumber(const std::string& text, int low, int high)
{
    int value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

std::string LowerExtension(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

class OptionReader {
public:
    OptionReader(HeadlessMode mode, const Arguments& args, std::string& error) : mode_(mode), args_(args), error_(error)
    {
        options_.mode = mode;
        options_.scenario = DefaultScenario;
        options_.module = DefaultModulePath();
    }

    std::optional<HeadlessOptions> Read()
    {
        for (index_ = 0; index_ < args_.size(); ++index_)
            if (!Option(args_[index_]))
                return std::nullopt;
        if (mode_ == HeadlessMode::Record && options_.output.empty())
            return Fail("say where the recording goes: -o OUT.glb");
        if (mode_ == HeadlessMode::Preview && options_.pngDir.empty())
            return Fail("say where the pictures go: --png DIR");
        return options_;
    }

private:
    std::nullopt_t Fail(const std::string& message)
    {
        error_ = message;
        return std::nullopt;
    }

    // The value of the option at index_: "--name VALUE" or "--name=VALUE".
    std::optional<std::string> Value(const std::string& name, const std::string& inline_, bool hasInline)
    {
        if (hasInline)
            return inline_;
        if (index_ + 1 >= args_.size()) {
            error_ = name + " needs a value";
            return std::nullopt;
        }
        return args_[++index_];
    }

    bool Option(const std::string& arg)
    {
        const std::size_t equals = arg.find('=');
        const bool hasInline = arg.rfind("--", 0) == 0 && equals != std::string::npos;
        const std::string name = hasInline ? arg.substr(0, equals) : arg;
        const std::string inline_ = hasInline ? arg.substr(equals + 1) : std::string();
        const bool record = mode_ == HeadlessMode::Record;
        if (bool* flag = Flag(name)) {
            if (hasInline)
                return Failed(name + " takes no value");
            *flag = true;
            return true;
        }
        const bool known = name == "--frames" || name == "--scenario" || name == "--set" || name == "--module" ||
                           (record && (name == "-o" || name == "--output" || name == "--dump-keys")) ||
                           (!record && (name == "--png" || name == "--every"));
        if (!known)
            return Failed(arg.rfind('-', 0) == 0 ? "unknown option '" + arg + "'"
                                                 : "unexpected argument '" + arg + "'");
        const std::optional<std::string> value = Value(name, inline_, hasInline);
        if (!value)
            return false;
        return Take(name, *value);
    }

    // The option's switch, when it is one that takes no value.
    bool* Flag(const std::string& name)
    {
        if (name == "--realtime")
            return &options_.realtime;
        if (name == "--quiet")
            return &options_.quiet;
        if (mode_ != HeadlessMode::Record)
            return nullptr;
        if (name == "--particles-only")
            return &options_.particlesOnly;
        if (name == "--colour-bands" || name == "--color-bands")
            return &options_.colourBands;
        return nullptr;
    }

    bool Take(const std::string& name, const std::string& value)
    {
        if (name == "--frames") {
            options_.frames = WholeNumber(value, 1, 1000000);
            return options_.frames || Failed("--frames takes a whole number from 1 to 1000000, not '" + value + "'");
        }
        if (name == "--every") {
            const std::optional<int> every = WholeNumber(value, 1, 1000000);
            options_.every = every.value_or(1);
            return every || Failed("--every takes a whole number from 1 up, not '" + value + "'");
        }
        if (name == "--scenario")
            options_.scenario = value;
        else if (name == "--module")
            options_.module = value;
        else if (name == "--png")
            options_.pngDir = value;
        else if (name == "--dump-keys")
            options_.keysDump = value;
        else if (name == "--set")
            return Setting(value);
        else
            return Output(value);
        return true;
    }

    bool Setting(const std::string& value)
    {
        const std::size_t equals = value.find('=');
        if (equals == std::string::npos || equals == 0)
            return Failed("--set takes CONTROL=VALUE, not '" + value + "'");
        const std::string control = value.substr(0, equals);
        options_.sets.push_back({control, ControlValue::FromText(value.substr(equals + 1)), "--set " + value});
        return true;
    }

    bool Output(const std::string& path)
    {
        const std::string ext = LowerExtension(path);
        if (ext != ".glb" && ext != ".gltf")
            return Failed("the recording is written as .glb or .gltf, not '" + path + "'");
        options_.output = path;
        return true;
    }

    bool Failed(const std::string& message)
    {
        error_ = message;
        return false;
    }

    HeadlessMode mode_;
    const Arguments& args_;
    std::string& error_;
    HeadlessOptions options_;
    std::size_t index_ = 0;
};

} // namespace

const char* ModeName(HeadlessMode mode)
{
    return mode == HeadlessMode::Record ? "record" : "preview";
}

std::optional<HeadlessOptions> ParseHeadlessOptions(HeadlessMode mode, const Arguments& args, std::string& error)
{
    return OptionReader(mode, args, error).Read();
}

} // namespace edhost
