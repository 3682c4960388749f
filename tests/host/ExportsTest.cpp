// The library exports every function the plug-in imports by name, and the
// face record keeps the layout the plug-in reads and builds.
#include "HostTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

// Reads the header as plain text. The set drops repeated names and sorts the rest. It stands
// outside the unnamed namespace because the handle tests call it too.
std::vector<std::string> DeclaredHostFunctions()
{
    std::ifstream in(TSXAPI_HEADER_FILE);
    std::stringstream text;
    text << in.rdbuf();
    // Comments out, then every "name(" at the start of a declaration.
    const std::string code = std::regex_replace(text.str(), std::regex(R"(/\*[\s\S]*?\*/)"), " ");
    // The parameter list may run over several lines, but no semicolon or brace may occur in it,
    // and a semicolon must follow. A function with a body is therefore skipped. Group 1 is the
    // bare name.
    const std::regex declaration(R"(\b(tsx[A-Za-z0-9_]+)\s*\([^;{]*\)\s*;)");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), declaration); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return {names.begin(), names.end()};
}

namespace {

// Asks nm for the symbols the built library defines for dynamic linking. If the command cannot be
// started the set is empty, which the export test reports as a failure of its own.
std::set<std::string> DynamicTextSymbols()
{
    std::set<std::string> symbols;
    const std::string command = std::string("nm -D --defined-only '") + TSXAPI_LIBRARY_FILE + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return symbols;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream fields(line);
        std::string address, type, name;
        // A line holds address, type letter and name. T marks a global symbol in the code section,
        // so exported data is left out.
        if (fields >> address >> type >> name && type == "T")
            symbols.insert(name);
    }
    pclose(pipe);
    return symbols;
}

TEST(HostExports, EveryDeclaredFunctionIsExported)
{
    const auto declared = DeclaredHostFunctions();
    ASSERT_GE(declared.size(), 70u) << "the header parser found too few declarations";
    const auto exported = DynamicTextSymbols();
    ASSERT_FALSE(exported.empty()) << "nm gave nothing for " << TSXAPI_LIBRARY_FILE;
    for (const auto& name : declared)
        EXPECT_TRUE(exported.count(name)) << name << " is not exported";
}

TEST(HostExports, NoHostInternalsAreExported)
{
    // nm prints C++ names in mangled form, which still spells out the namespaces, so a plain text
    // search finds them.
    for (const auto& name : DynamicTextSymbols())
        EXPECT_EQ(name.find("internal"), std::string::npos) << name;
}

TEST(FaceRecordLayout, FieldOffsetsAreThoseThePluginUses)
{
    EXPECT_EQ(offsetof(tsxFACE, nbrVxs), 0u);
    // The pointer is aligned to its own size: it starts at 4 where pointers take 4 bytes and at 8
    // where they take 8. The fields after it stay at the same offsets in both cases.
    EXPECT_EQ(offsetof(tsxFACE, vxs), sizeof(void*) == 4 ? 4u : 8u);
    EXPECT_EQ(offsetof(tsxFACE, flags), 16u);
    EXPECT_EQ(offsetof(tsxFACE, materialIndex), 20u);
    EXPECT_EQ(sizeof(tsxFACE), 24u);
    EXPECT_EQ(offsetof(tsxFACEVX, vertexIndex), 0u);
    EXPECT_EQ(offsetof(tsxFACEVX, uvIndex), 4u);
    EXPECT_EQ(sizeof(tsxFACEVX), 16u);
    EXPECT_EQ(sizeof(tsxUV), 8u);
    EXPECT_EQ(sizeof(tsxHANDLE), 4u);
}

} // namespace
