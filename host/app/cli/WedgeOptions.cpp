/*
 * Parses the wedge's command line against two tables joined into one: the wedge's own rows, then
 * those of record's rows that a wedge passes on. A scanned row is dispatched by its index, either
 * to the wedge's own handler or to record's, which checks the value before it is stored as an
 * argument for the variants' runs. Once all arguments are read, the combination is checked against
 * the way of running chosen. The same joined rows make the help, so parsing and help share one
 * order and one set of names.
 */
#include "WedgeOptions.h"

#include "ScenarioFile.h"
#include "ShellWords.h"

#include <charconv>
#include <filesystem>
#include <set>

namespace edhost {

namespace {

using Table = OptionTable<WedgeOptions>;

// record's options that a wedge does not pass on: its outputs (each
// variant's are the wedge's to name: its recording and its picture) and its
// --quiet (the wedge has its own).
const std::set<std::string> NotPassedOn = {
    "-o",           "--dump-keys",     "--quiet",         "--picture",      "--picture-at", "--movie",
    "--movie-size", "--movie-threads", "--contact-sheet", "--sheet-frames", "--html"};

// Returns false so that a check can end in `return ok || Refuse(...)`, setting the message only
// when the check fails.
bool Refuse(std::string& error, const std::string& message)
{
    error = message;
    return false;
}

// The whole text must be one decimal number within low and high, both included. "12x", "", " 5"
// and "+5" give nothing, as does a number too large for the type; for an unsigned type "-1" fails
// too instead of wrapping round.
template <typename Number>
std::optional<Number> Whole(const std::string& text, Number low, Number high)
{
    Number value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// Words of --slurm-args that would undo what the wedge gives sbatch itself.
bool SlurmArgsFit(const Arguments& words, std::string& error)
{
    // Prefixes are compared so that joined values are caught as well: --array=0-3 and -a0-3 are
    // refused, while --account=x passes.
    for (const std::string& word : words) {
        const bool array = word.rfind("--array", 0) == 0 || (word.rfind("-a", 0) == 0 && word.rfind("--", 0) != 0);
        if (array || word.rfind("--wrap", 0) == 0)
            return Refuse(error, "--slurm-args: '" + word + "' is the wedge's to give (its array job runs job.sh, " +
                                     "one task per variant)");
    }
    return true;
}

Table OwnOptions()
{
    return {
        {{"--vary", "CONTROL=LIST", "",
          "an axis: the control's values as a,b,c or from:to:count; every combination of the axes is a variant",
          Presence::Repeated},
         [](WedgeOptions& o, const std::string& v, std::string& e) {
             std::optional<WedgeAxis> axis = ParseAxis(v, e);
             if (axis)
                 o.axes.push_back(std::move(*axis));
             // Moving the axis out leaves the optional engaged, so this still tells whether the
             // list parsed.
             return axis.has_value();
         }},
        {{"-o, --output", "DIR", "",
          "the wedge's folder (made when missing; a folder that holds other files is refused): NAME.glb, NAME.log, "
          "NAME.png per variant, index.json, contact-sheet.png"},
         [](WedgeOptions& o, const std::string& v, std::string& e) {
             o.dir = v;
             return !v.empty() || Refuse(e, "-o takes a folder");
         }},
        {{"--sample", "N", "every combination", "run N of the combinations, chosen by --seed"},
         [](WedgeOptions& o, const std::string& v, std::string& e) {
             o.sample = Whole<std::size_t>(v, 1, MaxVariants);
             return o.sample || Refuse(e, "--sample takes a whole number from 1 to " + std::to_string(MaxVariants) +
                                              ", not '" + v + "'");
         }},
        {{"--seed", "K", "0", "which combinations --sample chooses: the same K, the same choice, on every machine"},
         [](WedgeOptions& o, const std::string& v, std::string& e) {
             o.seed = Whole<std::uint64_t>(v, 0, ~std::uint64_t(0));
             // Tests that a number was read, not that it is nonzero: --seed 0 is accepted and
             // counts as given.
             return o.seed || Refuse(e, "--seed takes a whole number from 0 up, not '" + v + "'");
         }},
        {{"--sheet-at", "F", "the middle frame", "the frame each variant shows on the contact sheet (from 0)"},
         [](WedgeOptions& o, const std::string& v, std::string& e) {
             o.sheetAt = Whole<int>(v, 0, 1000000);
             return o.sheetAt || Refuse(e, "--sheet-at takes a frame from 0 up, not '" + v + "'");
         }},
        {{"--jobs", "N", "the cores", "variants run at once (with --slurm: at most N tasks at once)"},
         [](WedgeOptions& o, const std::string& v, std::string& e) {
             o.jobs = Whole<std::size_t>(v, 1, 4096);
             return o.jobs || Refuse(e, "--jobs takes a whole number from 1 to 4096, not '" + v + "'");
         }},
        {{"--resume", "", "", "run only the variants whose output is not complete yet"},
         [](WedgeOptions& o, const std::string&, std::string&) {
             o.resume = true;
             return true;
         }},
        {{"--slurm", "", "", "run the variants as one Slurm array job (DIR on a file system the nodes share)"},
         [](WedgeOptions& o, const std::string&, std::string&) {
             o.slurm = true;
             return true;
         }},
        {{"--slurm-args", "\"ARGS\"", "", "more options for sbatch, split as a shell splits words, never run"},
         [](WedgeOptions& o, const std::string& v, std::string& e) {
             std::string problem;
             o.slurmArgs = SplitShellWords(v, problem);
             // No value means the text could not be split into words, and `problem` says why; the
             // words are looked at only after that.
             if (!o.slurmArgs)
                 return Refuse(e, "--slurm-args: " + problem + " in '" + v + "'");
             return SlurmArgsFit(*o.slurmArgs, e);
         }},
        {{"--no-wait", "", "", "with --slurm: submit and return; --collect DIR later"},
         [](WedgeOptions& o, const std::string&, std::string&) {
             o.noWait = true;
             return true;
         }},
        {{"--collect", "DIR", "", "wait for the Slurm job of the wedge in DIR, then write its index and contact sheet"},
         [](WedgeOptions& o, const std::string& v, std::string& e) {
             o.collect = v;
             return !v.empty() || Refuse(e, "--collect takes a folder");
         }},
        {{"--variant", "N", "", "run variant N of the wedge planned in -o DIR (what each Slurm task runs)"},
         [](WedgeOptions& o, const std::string& v, std::string& e) {
             o.variant = Whole<std::size_t>(v, 0, MaxVariants);
             return o.variant || Refuse(e, "--variant takes a variant's number, not '" + v + "'");
         }},
        {{"--quiet", "", "", "no progress bar, no summary: only errors and failed variants"},
         [](WedgeOptions& o, const std::string&, std::string&) {
             o.quiet = true;
             return true;
         }},
    };
}

const Table& Own()
{
    static const Table table = OwnOptions();
    return table;
}

// The rows of record's table that a wedge passes on.
const std::vector<std::size_t>& PassedOn()
{
    // Holds indices into record's table, not copies of its rows, so the handlers can be reached
    // through them later. A row is matched by its first name, which is why the excluded set lists
    // -o and not --output.
    static const std::vector<std::size_t> rows = [] {
        std::vector<std::size_t> kept;
        const OptionTable<HeadlessOptions>& record = RecordOptionTable();
        for (std::size_t i = 0; i < record.size(); ++i)
            if (!IsOperand(record[i].info) && NotPassedOn.count(FirstName(record[i].info)) == 0)
                kept.push_back(i);
        return kept;
    }();
    return rows;
}

// The order is a contract with ParseWedgeOptions, which tells the two tables apart by index: own
// rows first, then the passed-on rows in PassedOn's order.
std::vector<OptionInfo> AllRows()
{
    std::vector<OptionInfo> rows = Describe(Own());
    for (std::size_t i : PassedOn())
        rows.push_back(RecordOptionTable()[i].info);
    return rows;
}

// A file named on the command line, as every variant's record finds it.
std::string Absolute(const std::string& path)
{
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    // Normalising works on the text alone and needs no existing file: from /work, ./lib/../mod.so
    // becomes /work/mod.so. If the absolute path cannot be found, the path goes on as typed.
    return failed ? path : absolute.lexically_normal().string();
}

std::string PassedValue(const std::string& name, const std::string& value)
{
    if (name == "--module")
        return Absolute(value);
    // A built-in scenario's name must stay a name, so only a value without a built-in text is
    // treated as a file. A file that shares a built-in's name is therefore not made absolute.
    if (name == "--scenario" && BuiltinScenarioText(value).empty())
        return Absolute(value);
    return value;
}

// `row` counts within PassedOn, not within record's table. Record's own handler runs first, so a
// value it refuses fails here with its message and is not added to recordArgs.
bool TakeRecordOption(WedgeOptions& o, std::size_t row, const std::string& value, std::string& error)
{
    const Option<HeadlessOptions>& option = RecordOptionTable()[PassedOn()[row]];
    if (!option.take(o.record, value, error))
        return false;
    const std::string name = FirstName(option.info);
    o.recordArgs.push_back(name);
    // An empty argument text marks a flag, which adds its name alone. From /work, `--module
    // mod.so` adds --module and /work/mod.so, while o.record keeps what its handler made of the
    // value as typed.
    if (option.info.argument[0] != '\0')
        o.recordArgs.push_back(PassedValue(name, value));
    return true;
}

// Words the message from the option's own row, so it agrees with the help: for --vary it begins
// "missing --vary CONTROL=LIST: an axis". A name without a row gets the short form.
std::string Missing(const char* name)
{
    for (const OptionInfo& row : Describe(Own()))
        if (FirstName(row) == name)
            return std::string("missing ") + name + " " + row.argument + ": " + row.line;
    return std::string("missing ") + name;
}

// What the way of running chosen allows with it.
bool Consistent(const WedgeOptions& o, const std::set<std::string>& given, std::string& error)
{
    // `given` also holds the record options by first name, so --variant 3 with --frames 90 is
    // refused. The set is sorted, so the name reported is the first in that order, not the first
    // typed.
    const auto only = [&](const std::set<std::string>& allowed, const std::string& what) {
        for (const std::string& name : given)
            if (allowed.count(name) == 0)
                return Refuse(error, what + " takes no " + name);
        return true;
    };
    // Tested by presence, since variant 0 is a valid number. This case comes before --collect, so
    // giving both is reported as --variant N not taking --collect.
    if (o.variant)
        return only({"--variant", "-o", "--quiet"}, "--variant N") && (!o.dir.empty() || Refuse(error, Missing("-o")));
    if (!o.collect.empty())
        return only({"--collect", "--quiet"}, "--collect DIR");
    if (o.axes.empty())
        return Refuse(error, Missing("--vary"));
    if (o.dir.empty())
        return Refuse(error, Missing("-o"));
    // The checks from here on apply to planning a new wedge; the two modes above have already
    // returned.
    if (o.seed && !o.sample)
        return Refuse(error, "--seed chooses what --sample N runs: give --sample too");
    if (!o.slurm && (o.noWait || o.slurmArgs))
        return Refuse(error, std::string(o.noWait ? "--no-wait" : "--slurm-args") + " goes with --slurm");
    return true;
}

} // namespace

const CommandInfo& WedgeInfo()
{
    static const CommandInfo info = {
        "wedge",
        "record every combination of a few control values, on every core or over a Slurm cluster",
        "Records the scenario once per combination of the --vary axes (or --sample N of them), each variant a "
        "record run of its own with its values set as --set would set them and every other record option shared: "
        "DIR/NAME.glb and NAME.log per variant, named by its values, DIR/index.json listing every variant with its "
        "settings, times and result, and DIR/contact-sheet.png, one labelled picture per variant in a grid by axis. "
        "A bad axis (an unknown control, a value the control cannot take, an empty list, a control varied twice) "
        "stops it with one message and exit status 2 before anything runs. The variants run as single-threaded "
        "processes, --jobs at once, or with --slurm as one Slurm array job. A variant that fails is reported and "
        "the others go on. Exit status: 0 when every variant succeeded, 1 when any failed, 2 for bad input or an "
        "index or sheet that cannot be written, 130 or "
        "143 when SIGINT or SIGTERM stopped it (no partial file left; --resume goes on from there).",
        AllRows(),
        "wedge --vary RateKnob=1,2,4 --vary PowerKnob=0.04:0.08:3 --frames 90 -o rate-power",
    };
    return info;
}

std::optional<WedgeOptions> ParseWedgeOptions(const Arguments& args, std::string& error)
{
    WedgeOptions options;
    // Defaults are set before the scan so that given options overwrite them. They go into `record`
    // only: recordArgs gets just what was on the command line.
    options.record.mode = HeadlessMode::Record;
    options.record.scenario = DefaultScenario;
    options.record.module = DefaultModulePath();
    const std::vector<OptionInfo> rows = AllRows();
    const std::size_t own = Own().size();
    std::set<std::string> given;
    const bool read = ScanArguments(
        rows, args,
        [&](std::size_t row, const std::string& value) {
            given.insert(FirstName(rows[row]));
            // The wedge has 13 rows of its own, so row 12 is its --quiet, and row 15 becomes 2,
            // the third passed-on row.
            return row < own ? Own()[row].take(options, value, error)
                             : TakeRecordOption(options, row - own, value, error);
        },
        error);
    // The combination is checked only after a complete read, so a message from the scan is not
    // overwritten by one about a missing option.
    if (!read || !Consistent(options, given, error))
        return std::nullopt;
    return options;
}

} // namespace edhost
