// The commands' option tables: the reader of a command line (case by case,
// on a small table of every kind of row), and what the commands say about
// themselves — `COMMAND --help` from the real host, whose lines must name
// every option of the table the command reads by, and whose example the
// command takes.
#include "CommandHelp.h"
#include "CommandLine.h"
#include "GuiOptions.h"
#include "HeadlessCommands.h"
#include "HeadlessTestSupport.h"
#include "InfoCommand.h"
#include "ViewCommand.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace edhost;

// Records what the row functions of Table were handed. A vector keeps the order and any repeats,
// so a case can check that values arrive in command-line order and not in the order of the table's
// rows.
struct Taken {
    std::vector<std::string> log; // "--name=value" in the order taken
};

// Returns true so that a row function can log and report success in one expression. A switch
// arrives with an empty value and is logged as "--quiet=".
bool Log(Taken& taken, const char* name, const std::string& value)
{
    taken.log.push_back(std::string(name) + "=" + value);
    return true;
}

// Each row pairs an option's description with the function that takes its value. The function logs
// a fixed name, so "-o a" and "--output=a" both give "-o=a". FILE must stay the first row, because
// the operand-less table further down is made by skipping exactly one.
const OptionTable<Taken> Table = {
    {{"FILE", "", "", "an operand"}, [](Taken& t, const std::string& v, std::string&) { return Log(t, "FILE", v); }},
    {{"-o, --output", "OUT", "", "where it goes", Presence::Required},
     [](Taken& t, const std::string& v, std::string&) { return Log(t, "-o", v); }},
    {{"--count", "N", "3", "how many"},
     [](Taken& t, const std::string& v, std::string& e) {
         // The one row here that can refuse a value. It shows that a row function's own message
         // reaches the caller unchanged.
         if (v == "bad") {
             e = "--count wants a number";
             return false;
         }
         return Log(t, "--count", v);
     }},
    {{"--set", "K=V", "", "a setting", Presence::Repeated},
     [](Taken& t, const std::string& v, std::string&) { return Log(t, "--set", v); }},
    {{"--quiet", "", "", "a switch"},
     [](Taken& t, const std::string& v, std::string&) { return Log(t, "--quiet", v); }},
};

TEST(CommandOptions, TheReaderTakesWhatTheTableDeclaresInTheOrderGiven)
{
    // An empty error means the line must be read and taken is compared; otherwise only the message
    // counts.
    struct Case {
        Arguments args;
        std::vector<std::string> taken; // when read
        std::string error;              // else
    };
    // A long option is split at its first '=' only: "--set=y=2" hands "y=2" to the --set row. The
    // fallback "3" of --count is never handed to its function: "--output=a" alone logs just
    // "-o=a".
    const Case cases[] = {
        {{"-o", "a", "--count", "4", "in.txt", "--set", "x=1", "--set=y=2", "--quiet"},
         {"-o=a", "--count=4", "FILE=in.txt", "--set=x=1", "--set=y=2", "--quiet="},
         ""},
        {{"--output=a"}, {"-o=a"}, ""},
        {{"-o", "-", "--", "--quiet"}, {"-o=-", "FILE=--quiet"}, ""}, // "-" is a value, after "--" all are operands
        {{"-o", "a", "--count", "-5"}, {"-o=a", "--count=-5"}, ""},   // a value may begin with '-'
        {{"--count", "4"}, {}, "missing -o OUT: where it goes"},
        {{"-o", "a", "--speed", "2"}, {}, "unknown option '--speed'"},
        {{"-o", "a", "--quiet=yes"}, {}, "--quiet takes no value"},
        {{"-o", "a", "--count"}, {}, "--count needs a value: --count N"},
        {{"-o", "a", "--count", "bad"}, {}, "--count wants a number"},
        {{"-o=a"}, {}, "unknown option '-o=a'"}, // only long names take "=VALUE"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front() + " ... (" + std::to_string(c.args.size()) + ")");
        Taken taken;
        std::string error;
        const bool read = ReadOptions(Table, c.args, taken, error);
        EXPECT_EQ(read, c.error.empty());
        EXPECT_EQ(error, c.error);
        // After a refusal the log is not compared, so the test leaves open whether options ahead
        // of the wrong one were already taken.
        if (read) {
            EXPECT_EQ(taken.log, c.taken);
        }
    }
    // Without an operand row a bare argument is a stray one.
    const OptionTable<Taken> noOperand(Table.begin() + 1, Table.end());
    Taken taken;
    std::string error;
    // Here "a" is used up as the value of -o, which leaves "b" as the argument without a row.
    EXPECT_FALSE(ReadOptions(noOperand, {"-o", "a", "b"}, taken, error));
    EXPECT_EQ(error, "unexpected argument 'b'");
}

TEST(CommandOptions, HelpIsAskedOnlyWhereAnOptionMayStand)
{
    // WantsHelp needs the rows to know which options take a value. With "-o --help" the second
    // word is the value of -o, whereas in "-o a -h" that value is already given and -h stands as
    // an option.
    const std::vector<OptionInfo> rows = Describe(Table);
    EXPECT_TRUE(WantsHelp(rows, {"--help"}));
    EXPECT_TRUE(WantsHelp(rows, {"-o", "a", "-h"}));
    EXPECT_TRUE(WantsHelp(rows, {"--speed", "--help"})); // help wins over a wrong option
    EXPECT_FALSE(WantsHelp(rows, {"-o", "--help"}));     // the output is named --help
    EXPECT_FALSE(WantsHelp(rows, {"--", "--help"}));
    EXPECT_FALSE(WantsHelp(rows, {"--set=-h"}));
}

// The text and the unusual result 7 show that the command itself ran and that its result was
// passed on; a help request must produce neither.
int Dummy(const Arguments&, std::ostream& out, std::ostream&)
{
    out << "ran";
    return 7;
}

// The description is built on the first call and kept, so the returned reference stays valid. That
// call comes from a running test, when Table has long been initialised.
const CommandInfo& DummyInfo()
{
    static const CommandInfo info = {"info", "a dummy", "Does nothing.", Describe(Table), "info -o x"};
    return info;
}

TEST(Subcommands, DispatchByNameAnswerHelpAndRefuseThoseNotBuilt)
{
    // Under the host's own name, as when it is run without the script.
    const QByteArray program = qgetenv("EMBERDRIFT_PROGRAM");
    // The variable decides the program name in the usage lines, and it belongs to the whole test
    // process. It is therefore saved first and put back at the end.
    qunsetenv("EMBERDRIFT_PROGRAM");
    const std::vector<Subcommand> table = {{"info", Dummy, DummyInfo}};
    std::ostringstream out, err;
    EXPECT_EQ(RunSubcommand(table, {"info", "x"}, out, err), 7);
    EXPECT_EQ(out.str(), "ran");
    EXPECT_EQ(RunSubcommand(table, {"record"}, out, err), ExitUsage);
    EXPECT_NE(err.str().find("'record' is not built yet (the commands: info)"), std::string::npos) << err.str();
    // A fresh stream, because err already holds the message about 'record' and a search in it
    // could match earlier text.
    std::ostringstream usage;
    EXPECT_EQ(RunSubcommand(table, {}, out, usage), ExitUsage);
    EXPECT_NE(usage.str().find("usage: emberdrift-host COMMAND"), std::string::npos);
    EXPECT_NE(usage.str().find("  info  a dummy\n"), std::string::npos) << usage.str();
    for (const Arguments& asks : {Arguments{"help"}, Arguments{"--help"}, Arguments{"-h"}}) {
        std::ostringstream list;
        EXPECT_EQ(RunSubcommand(table, asks, list, err), ExitOk);
        EXPECT_NE(list.str().find("  info  a dummy\n"), std::string::npos) << list.str();
    }
    // In the second form -o takes "x", so --help is an option and the dummy must not run: the
    // result is ExitOk, not 7.
    for (const Arguments& asks : {Arguments{"help", "info"}, Arguments{"info", "-o", "x", "--help"}}) {
        std::ostringstream help;
        EXPECT_EQ(RunSubcommand(table, asks, help, err), ExitOk);
        // rfind with position 0 can match only at the start, so this is a prefix test. The usage
        // line spells out the required -o, folds the other options into [OPTIONS] and brackets the
        // operand.
        EXPECT_EQ(help.str().rfind("usage: emberdrift-host info [OPTIONS] -o OUT [FILE]\n", 0), 0u) << help.str();
    }
    // A null array means the variable was not set at all; it then stays unset instead of becoming
    // empty.
    if (!program.isNull())
        qputenv("EMBERDRIFT_PROGRAM", program);
}

// What the host prints for `COMMAND --help` under the script's name.
HostRun Help(const QString& command, const QString& flag)
{
    // The variable goes into a copy of the environment for the child only, so the other tests in
    // this process do not see it.
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("EMBERDRIFT_PROGRAM"), QStringLiteral("./emberdrift"));
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(EMBERDRIFT_HOST), {command, flag});
    host.waitForFinished(60000);
    // A crashed host gives -1, which no normal exit can return here, so it cannot pass for ExitOk.
    return {host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1,
            host.readAllStandardOutput().toStdString(), host.readAllStandardError().toStdString()};
}

// Splits at white space and knows no quoting, so a command's example must not need an argument
// with a blank in it. "info -o x" gives three words.
Arguments Words(const std::string& line)
{
    Arguments words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

TEST(CommandHelp, EveryCommandTellsWhatItDoesItsOptionsAndAnExample)
{
    // The list is kept by hand: a new command is covered only once its description is added here.
    const std::vector<const CommandInfo*> commands = {&RecordInfo(), &PreviewInfo(), &edgui::GuiInfo(), &InfoInfo(),
                                                      &PanelInfo(),  &ViewInfo()};
    for (const CommandInfo* command : commands) {
        for (const char* flag : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(command->name) + " " + flag);
            const HostRun run = Help(QString::fromLatin1(command->name), QString::fromLatin1(flag));
            EXPECT_EQ(run.code, ExitOk);
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.out.rfind("usage: ./emberdrift " + std::string(command->name), 0), 0u) << run.out;
            // The executable's own name must not show up anywhere in the text, not just in the
            // usage line.
            EXPECT_EQ(run.out.find("emberdrift-host"), std::string::npos) << run.out;
            // The rows come from the tables linked into this test, the text from the separate host
            // process. A row with an argument is looked for as name, blank, argument; a switch by
            // its name alone.
            for (const OptionInfo& row : command->options) {
                const std::string name = row.names;
                EXPECT_NE(run.out.find("  " + name + (row.argument[0] ? " " + std::string(row.argument) : "")),
                          std::string::npos)
                    << name;
                if (row.fallback[0] != '\0') {
                    EXPECT_NE(run.out.find(std::string("(default: ") + row.fallback + ")"), std::string::npos) << name;
                }
            }
            EXPECT_NE(run.out.find("\nexample:\n  ./emberdrift " + std::string(command->example) + "\n"),
                      std::string::npos)
                << run.out;
        }
        // The example is a command line the command's table reads.
        const Arguments example = Words(command->example);
        // The first word is dropped before the scan, so it has to be the command's name. A
        // mismatch ends the whole test, including the commands still to come.
        ASSERT_EQ(example.front(), command->name);
        std::string error;
        // The callback accepts whatever it is given, so the example is held against the table's
        // options while the values themselves are not judged.
        EXPECT_TRUE(ScanArguments(
            command->options, Arguments(example.begin() + 1, example.end()),
            [](std::size_t, const std::string&) { return true; }, error))
            << command->name << ": " << error;
    }
}

TEST(CommandHelp, AWrongCommandLineIsFollowedByTheUsageLineUnderTheScriptsName)
{
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("EMBERDRIFT_PROGRAM"), QStringLiteral("./emberdrift"));
    host.setProcessEnvironment(environment);
    // This line is wrong twice, with an unknown option and no -o. The exact comparison below
    // demands that only the unknown option is reported.
    host.start(QStringLiteral(EMBERDRIFT_HOST), {QStringLiteral("record"), QStringLiteral("--speed")});
    host.waitForFinished(60000);
    EXPECT_EQ(host.exitCode(), ExitUsage);
    EXPECT_EQ(host.readAllStandardError().toStdString(),
              "record: unknown option '--speed'\n"
              "usage: ./emberdrift record [OPTIONS] -o OUT.glb|OUT.gltf  (./emberdrift record --help tells more)\n");
    EXPECT_EQ(host.readAllStandardOutput().toStdString(), "");
}

// The script's own commands answer --help themselves, without building,
// and leave the runners' own help behind "--".
TEST(CommandHelp, TheScriptAnswersForTestAndBenchItself)
{
    // Starting the script through bash means it need not be marked executable. The result has the
    // same form as that of Help, with -1 for a crash.
    const auto script = [](const QStringList& args) {
        QProcess run;
        run.start(QStringLiteral("bash"), QStringList{QStringLiteral(EMBERDRIFT_SOURCE_DIR "/emberdrift")} + args);
        run.waitForFinished(60000);
        return HostRun{run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1,
                       run.readAllStandardOutput().toStdString(), run.readAllStandardError().toStdString()};
    };
    // The first argument must be the command's name, since the loop also uses it for the text
    // search and for the "help" form.
    const struct {
        QStringList args;
        std::vector<std::string> tells;
    } cases[] = {
        {{"test", "--help"},
         {"-L soak", "EMBERDRIFT_SANITIZED=0", "EMBERDRIFT_FUZZ_SECONDS=N", "EMBERDRIFT_JOBS=N", "test -- --help",
          "example:"}},
        {{"bench", "-h"}, {"--benchmark_filter=REGEX", "bench -- --help", "five times", "example:"}},
        {{"build", "--help"}, {"EMBERDRIFT_BUILD", "EMBERDRIFT_JOBS", "example:"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const HostRun run = script(c.args);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const std::string command = c.args.front().toStdString();
        EXPECT_NE(run.out.find("emberdrift " + command), std::string::npos) << run.out;
        for (const std::string& told : c.tells)
            EXPECT_NE(run.out.find(told), std::string::npos) << told;
        // Runs the script a second time: "help test" must print exactly what "test --help"
        // printed.
        EXPECT_EQ(script({QStringLiteral("help"), c.args.front()}).out, run.out);
    }
}

} // namespace
