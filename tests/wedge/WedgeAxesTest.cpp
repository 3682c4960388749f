// The axes of a wedge as the command line gives them, the variants they
// make, their names, the sample, and the words that reach sbatch and the job
// script.
#include "ShellWords.h"
#include "SlurmJob.h"
#include "WedgeAxes.h"
#include "WedgeVariants.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace edhost;
using Values = std::vector<std::string>;

// Runs ParseAxis over a table, so a new spelling or refusal is one more row. A range divides its
// span by count - 1: 0.04:0.08:3 steps by 0.02 and gives 0.04, 0.06, 0.08. Values are then
// compared by meaning, not spelling, which is why 2:2:3, with a step of zero, is refused as a
// duplicate just like 1,1.0 or on,yes.
TEST(WedgeAxes, ListsAndRangesAreReadAndBadOnesRefused)
{
    const struct {
        const char* text;
        Values values; // empty: refused with `error`
        const char* error;
    } cases[] = {
        {"RateKnob=1,2,4", {"1", "2", "4"}, ""},
        {"ParticleCombo=Cubes,Spheres,Custom...", {"Cubes", "Spheres", "Custom..."}, ""},
        {"GroupBox4/Knob2=0.5", {"0.5"}, ""},
        {"PowerKnob=0.04:0.08:3", {"0.04", "0.06", "0.08"}, ""},
        // Evenly spaced, both ends included, six significant digits at most.
        {"FocusKnob=0:1:11", {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"}, ""},
        {"FocusKnob=0:1:4", {"0", "0.333333", "0.666667", "1"}, ""},
        {"GravityKnob=0.3:-0.3:3", {"0.3", "0", "-0.3"}, ""},
        {"RateKnob=1e-7:3e-7:3", {"1e-07", "2e-07", "3e-07"}, ""},
        {"RateKnob", {}, "--vary takes CONTROL=LIST (a,b,c or from:to:count), not 'RateKnob'"},
        {"=1,2", {}, "--vary takes CONTROL=LIST (a,b,c or from:to:count), not '=1,2'"},
        {"RateKnob=", {}, "--vary RateKnob=: the list of values is empty"},
        {"RateKnob=1,,2", {}, "--vary RateKnob=1,,2: value 2 of the list is empty"},
        {"RateKnob=1,2,", {}, "--vary RateKnob=1,2,: value 3 of the list is empty"},
        {"RateKnob=2,1,2", {}, "--vary RateKnob=2,1,2: lists '2' twice"},
        {"RateKnob=1,1.0", {}, "--vary RateKnob=1,1.0: lists '1' and '1.0', the same value"},
        {"AutoCount=on,yes", {}, "--vary AutoCount=on,yes: lists 'on' and 'yes', the same value"},
        {"ParticleCombo=Cubes,cubes", {}, "--vary ParticleCombo=Cubes,cubes: lists 'Cubes' and 'cubes', the same value"},
        {"RateKnob=2:2:3", {}, "--vary RateKnob=2:2:3: lists '2' twice"},
        {"RateKnob=1:2", {}, "--vary RateKnob=1:2: a range is from:to:count, two numbers and a whole count from 2 to "
                             "10000, not '1:2'"},
        {"RateKnob=1:2:1", {}, "--vary RateKnob=1:2:1: a range is from:to:count, two numbers and a whole count from "
                               "2 to 10000, not '1:2:1'"},
        {"RateKnob=a:2:3", {}, "--vary RateKnob=a:2:3: a range is from:to:count, two numbers and a whole count from "
                               "2 to 10000, not 'a:2:3'"},
        {"RateKnob=1:2:2.5", {}, "--vary RateKnob=1:2:2.5: a range is from:to:count, two numbers and a whole count "
                                 "from 2 to 10000, not '1:2:2.5'"},
        {"RateKnob=1:2:10001", {}, "--vary RateKnob=1:2:10001: a range is from:to:count, two numbers and a whole "
                                   "count from 2 to 10000, not '1:2:10001'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const std::optional<WedgeAxis> axis = ParseAxis(c.text, error);
        // A refusal must both return nothing and give the exact message, since users see that
        // text.
        if (c.values.empty()) {
            EXPECT_FALSE(axis);
            EXPECT_EQ(error, c.error);
            continue;
        }
        ASSERT_TRUE(axis) << error;
        // The control is the text before the first '=', with a group prefix such as GroupBox4/
        // kept.
        EXPECT_EQ(axis->control, std::string(c.text).substr(0, std::string(c.text).find('=')));
        EXPECT_EQ(axis->values, c.values);
        // The origin repeats the argument as it was typed, so a later message can point at the
        // option at fault.
        EXPECT_EQ(axis->origin, std::string("--vary ") + c.text);
    }
}

// Builds an axis without ParseAxis, so a test can use values that could not be typed in a list.
// Its origin names the control alone, without the values.
WedgeAxis Axis(const std::string& control, Values values)
{
    return {control, std::move(values), "--vary " + control};
}

std::vector<std::string> Names(const std::vector<Variant>& variants)
{
    std::vector<std::string> names;
    for (const Variant& v : variants)
        names.push_back(v.name);
    return names;
}

TEST(WedgeVariants, EveryCombinationFirstAxisSlowestEachNamedByItsValues)
{
    std::string error;
    // The empty second argument means no sample: all 2 x 3 combinations are planned.
    const auto variants =
        PlanVariants({Axis("RateKnob", {"1", "2"}), Axis("GroupBox4/Knob2", {"-0.5", "0", "0.5"})}, {}, error);
    ASSERT_TRUE(variants) << error;
    // The slash of the group becomes a dot, and the minus of -0.5 follows the joining dash, hence
    // the double dash.
    EXPECT_EQ(Names(*variants),
              (Values{"RateKnob-1_GroupBox4.Knob2--0.5", "RateKnob-1_GroupBox4.Knob2-0", "RateKnob-1_GroupBox4.Knob2-0.5",
                      "RateKnob-2_GroupBox4.Knob2--0.5", "RateKnob-2_GroupBox4.Knob2-0", "RateKnob-2_GroupBox4.Knob2-0.5"}));
    // Without a sample, a variant's combination number is its position. The last axis runs
    // fastest, so number 4 is 1 * 3 + 1: second rate, second knob value.
    for (std::size_t i = 0; i < variants->size(); ++i)
        EXPECT_EQ((*variants)[i].combination, i);
    EXPECT_EQ((*variants)[4].values, (Values{"2", "0"}));
}

// Checks the rules for names on awkward values: at most 200 bytes, a small ASCII set, no leading
// dot, and no two alike.
TEST(WedgeVariants, NamesAreSafeFileNamesAndStayApart)
{
    std::string error;
    // Values that differ only in characters a file name cannot hold, a
    // name that the wedge's own files take, and a name past 200 bytes.
    const std::string longValue(300, 'x');
    const auto variants = PlanVariants(
        {Axis("ParticleCombo", {"a b", "a*b", "Custom...", "sh$(rm -rf ~)'\"\n", "ünï", longValue, longValue + "y"})},
        {}, error);
    ASSERT_TRUE(variants) << error;
    std::set<std::string> names;
    for (const Variant& v : *variants) {
        SCOPED_TRACE(v.name);
        EXPECT_LE(v.name.size(), 200u);
        EXPECT_EQ(v.name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._-"),
                  std::string::npos);
        EXPECT_NE(v.name[0], '.');
        names.insert(v.name);
    }
    EXPECT_EQ(names.size(), variants->size());
    // Both "a b" and "a*b" turn into a_b, so each of the two gets _v and its combination number.
    // "Custom..." clashes with nothing and keeps its plain name.
    EXPECT_EQ((*variants)[0].name, "ParticleCombo-a_b_v0");
    EXPECT_EQ((*variants)[1].name, "ParticleCombo-a_b_v1");
    EXPECT_EQ((*variants)[2].name, "ParticleCombo-Custom...");
    // These two values differ only in their last character, beyond the 200 bytes, so cutting the
    // names short must not make them equal.
    EXPECT_NE((*variants)[5].name, (*variants)[6].name);

    // No other variant is called contact-sheet, but the wedge writes contact-sheet.png itself. The
    // name therefore gets a suffix, while contact-x needs none.
    const auto own = PlanVariants({Axis("contact", {"sheet", "x"})}, {}, error);
    ASSERT_TRUE(own);
    EXPECT_EQ(Names(*own), (Values{"contact-sheet_v0", "contact-x"}));
}

TEST(WedgeVariants, TooManyCombinationsAskForASample)
{
    Values many;
    for (int i = 0; i < 200; ++i)
        many.push_back(std::to_string(i));
    std::string error;
    EXPECT_FALSE(PlanVariants({Axis("A", many), Axis("B", many)}, {}, error));
    EXPECT_EQ(error, "the axes make 40000 variants, more than the 10000 a wedge runs: choose some with --sample N");
    // Beyond counting even for a sample: 200^9 > 2^62.
    EXPECT_FALSE(PlanVariants(std::vector<WedgeAxis>(9, Axis("A", many)), WedgeSample{5, 1}, error));
    EXPECT_EQ(error, "the axes make more combinations than can be counted");
    // 200^8 is about 2.56e18, still below 2^62 (about 4.61e18), so the combinations can be
    // numbered. The limit of 10000 then applies to the five sampled, not to the total. The axes
    // share one control, which PlanVariants itself does not refuse.
    const auto sampled = PlanVariants(std::vector<WedgeAxis>(8, Axis("A", many)), WedgeSample{5, 1}, error);
    ASSERT_TRUE(sampled) << error;
    EXPECT_EQ(sampled->size(), 5u);
}

// Pins the sampler to fixed picks, then checks its general rules: the picks are distinct,
// ascending and below the total, and depend only on the arguments. Changing the generator changes
// which variants an existing --sample and --seed choose, and breaks the literal lists here.
TEST(WedgeSample, TheSameSeedChoosesTheSameEverywhere)
{
    // The generator is our own, so these are the picks on every machine.
    EXPECT_EQ(SampleCombinations(1000, 5, 7), (std::vector<std::uint64_t>{210, 405, 674, 834, 903}));
    EXPECT_EQ(SampleCombinations(1000, 5, 8), (std::vector<std::uint64_t>{111, 238, 745, 785, 802}));
    for (std::uint64_t seed = 0; seed < 50; ++seed) {
        const std::vector<std::uint64_t> picks = SampleCombinations(60, 20, seed);
        EXPECT_EQ(picks, SampleCombinations(60, 20, seed));
        // Must stop the test on a mismatch, because picks.back() below needs a non-empty list. As
        // the list is sorted, that last pick is also the largest.
        ASSERT_EQ(picks.size(), 20u);
        EXPECT_TRUE(std::is_sorted(picks.begin(), picks.end()));
        EXPECT_EQ(std::set<std::uint64_t>(picks.begin(), picks.end()).size(), 20u);
        EXPECT_LT(picks.back(), 60u);
    }
    // Every combination is reachable: over many seeds each one is picked.
    std::set<std::uint64_t> seen;
    for (std::uint64_t seed = 0; seed < 200; ++seed)
        for (std::uint64_t pick : SampleCombinations(10, 3, seed))
            seen.insert(pick);
    EXPECT_EQ(seen.size(), 10u);
    // A sample as large as the whole is the whole.
    EXPECT_EQ(SampleCombinations(4, 9, 3), (std::vector<std::uint64_t>{0, 1, 2, 3}));

    std::string error;
    // Four of the 4 x 3 = 12 combinations, planned twice from equal input to show that the sample
    // also holds through PlanVariants.
    const auto a = PlanVariants({Axis("A", {"1", "2", "3", "4"}), Axis("B", {"x", "y", "z"})}, WedgeSample{4, 11}, error);
    const auto b = PlanVariants({Axis("A", {"1", "2", "3", "4"}), Axis("B", {"x", "y", "z"})}, WedgeSample{4, 11}, error);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(Names(*a), Names(*b));
    // A sampled variant is named by its values, not by its place in the sample.
    for (const Variant& v : *a)
        EXPECT_EQ(v.name, "A-" + v.values[0] + "_B-" + v.values[1]);
}

// What sbatch is given of --slurm-args: words as a shell splits them,
// nothing expanded.
TEST(ShellWords, SlurmArgsAreSplitAsAShellWouldWithoutRunningAnything)
{
    // Inside double quotes a backslash is dropped only before characters it can escape: \" and \$
    // lose it, \n keeps both characters. Dollar signs, backquotes, globs and semicolons pass
    // through as plain text, and '' still counts as one empty word.
    const struct {
        const char* text;
        std::vector<std::string> words; // empty with an error
        const char* error;
    } cases[] = {
        {"--time=5 --qos=low", {"--time=5", "--qos=low"}, ""},
        {"  --comment='a b'\t-p main  ", {"--comment=a b", "-p", "main"}, ""},
        {"--comment=\"it's $HOME `id` $(id)\"", {"--comment=it's $HOME `id` $(id)"}, ""},
        {"--comment=\"a \\\"b\\\" \\\\ \\$x \\n\"", {"--comment=a \"b\" \\ $x \\n"}, ""},
        {"a\\ b c\\'d", {"a b", "c'd"}, ""},
        {"''", {""}, ""},
        {"*.sh ~ ;rm -rf / | x", {"*.sh", "~", ";rm", "-rf", "/", "|", "x"}, ""},
        {"--comment='open", {}, "a single quote is not closed"},
        {"--comment=\"open", {}, "a double quote is not closed"},
        {"trailing\\", {}, "a backslash ends the text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto words = SplitShellWords(c.text, error);
        // Here the message, not an empty list, marks a row that must be refused.
        if (c.error[0] != '\0') {
            EXPECT_FALSE(words);
            EXPECT_EQ(error, c.error);
        } else {
            ASSERT_TRUE(words) << error;
            EXPECT_EQ(*words, c.words);
        }
    }
}

// A quoted word, read back by a real shell, is the word itself.
TEST(ShellWords, AQuotedWordReadsBackExactly)
{
    // Unquoted, these words would be split, expanded or run by the shell, and the empty one would
    // vanish from the loop.
    const std::vector<std::string> words = {
        "/plain/path.glb", "it's", "$(touch /tmp/pwned)", "`id`", "a b\tc\nd", "'", "\\", "%a %%", "~", "*", "", "-x"};
    std::string script = "for w in";
    for (const std::string& word : words)
        script += " " + ShellQuoted(word);
    // Each word is ended by a NUL, because the words themselves hold spaces, tabs and newlines,
    // while a shell argument can never hold a NUL.
    script += "; do printf '%s\\0' \"$w\"; done";
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromStdString(script)});
    ASSERT_TRUE(shell.waitForFinished(10000));
    const QByteArray out = shell.readAllStandardOutput();
    std::vector<std::string> read;
    for (const QByteArray& word : out.split('\0'))
        read.push_back(word.toStdString());
    read.pop_back(); // after the last NUL
    EXPECT_EQ(read, words);
    // A word of plain characters is left bare, which keeps printed command lines readable.
    EXPECT_EQ(ShellQuoted("/plain/path-1_2.glb"), "/plain/path-1_2.glb");
    // A single quote cannot stand inside single quotes, so the quoting closes, adds an escaped
    // quote and opens again.
    EXPECT_EQ(ShellQuoted("it's"), "'it'\\''s'");
}

// ArraySpec sorts the indexes, drops repeats and joins neighbours into ranges: 5,0,1,3,7,8,9
// becomes 0-1,3,5,7-9. The second argument is Slurm's cap on tasks running at once, written after
// a percent sign; 0 leaves it out.
TEST(SlurmJob, TheArrayNamesTheVariantsToRunInRanges)
{
    EXPECT_EQ(ArraySpec({0, 1, 2, 3}, 0), "0-3");
    EXPECT_EQ(ArraySpec({5, 0, 1, 3, 7, 8, 9}, 0), "0-1,3,5,7-9");
    EXPECT_EQ(ArraySpec({4}, 2), "4%2");
    EXPECT_EQ(ArraySpec({2, 2, 3}, 0), "2-3");
}

} // namespace
