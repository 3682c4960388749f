/*
 * Runs nm on the built module and compares the dynamic symbols it defines with the expected entry
 * points. An extra export fails the test just as a missing one does.
 */
#include "LoadedModule.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

struct Symbol {
    std::string type;
    std::string name;
};

// The module's defined dynamic symbols as nm lists them: "ADDRESS TYPE NAME".
std::vector<Symbol> DefinedDynamicSymbols(std::string* failure)
{
    // The quotes keep paths with spaces whole in the shell.
    const std::string command = std::string("'") + EMBERDRIFT_NM + "' -D --defined-only '" + LoadedModule::Path() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        *failure = "cannot run " + command;
        return {};
    }
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    // pclose waits for the command and returns its exit status, so a failing nm is reported rather
    // than taken for an empty table.
    if (pclose(pipe) != 0)
        *failure = command + " failed";
    std::vector<Symbol> symbols;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string address;
        Symbol symbol;
        // A line with fewer than three fields is passed over.
        if (fields >> address >> symbol.type >> symbol.name)
            symbols.push_back(symbol);
    }
    return symbols;
}

TEST(ExportTable, HoldsExactlyTheFourEntryPointsAsFunctions)
{
    std::string failure;
    const std::vector<Symbol> symbols = DefinedDynamicSymbols(&failure);
    ASSERT_EQ(failure, "");
    std::set<std::string> names;
    for (const Symbol& symbol : symbols) {
        names.insert(symbol.name);
        // nm prints T for a global symbol in the code section; exported data would show another
        // letter.
        EXPECT_EQ(symbol.type, "T") << symbol.name << " is not a function in the code";
    }
    EXPECT_EQ(names, (std::set<std::string>{"tsxGetData", "tsxOnLeftClick", "tsxDeactivate", "tsxOnRightClick"}));
}

} // namespace
