// The JSON written piece by piece reads back as the document meant:
// nesting, commas, names and texts that need escaping, floats in their
// shortest form.
#include "JsonWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {

// Writes one small document through JsonWriter into a ByteSink over a temporary file, then parses
// that file with nlohmann::json and compares the values. The sink has to be flushed while the
// descriptor is still open, and the file is read back only after that. The parsed values cover
// escaping and nesting, while a search in the raw text covers how floats are spelled.
TEST(JsonWriterTest, PiecesMakeTheDocument)
{
    char path[] = "/tmp/json-writer-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    {
        edexport::ByteSink sink;
        sink.Attach(fd);
        edexport::JsonWriter json(sink);
        static const edexport::JsonName kName("name"), kList("list \"quoted\""), kEmpty("empty"), kNested("nested");
        json.BeginObject();
        json.Member(kName, std::string("two\nlines \"and\" \\ \x01 é"));
        json.Name(kList).BeginArray();
        json.Value(1);
        json.Value(0.1f);
        json.Value(2.0f);
        json.Value(true);
        json.BeginObject();
        json.EndObject();
        json.EndArray();
        json.Name(kEmpty).BeginArray();
        json.EndArray();
        json.Name(kNested).BeginObject();
        json.Member(kName, std::uint64_t(1) << 40);
        json.EndObject();
        json.EndObject();
        ASSERT_TRUE(sink.Flush());
    }
    close(fd);
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::remove(path);
    const nlohmann::json parsed = nlohmann::json::parse(text);
    EXPECT_EQ(parsed["name"], "two\nlines \"and\" \\ \x01 é");
    // dump() tells 2 from 2.0, and 0.1f widened to double would show as 0.10000000149011612.
    EXPECT_EQ(parsed["list \"quoted\""].dump(), "[1,0.1,2,true,{}]");
    EXPECT_EQ(parsed["empty"], nlohmann::json::array());
    EXPECT_EQ(parsed["nested"]["name"], std::uint64_t(1) << 40);
    // Parsing would hide a spelling such as 1e-1, so the characters themselves are checked.
    EXPECT_NE(text.find("0.1,2,"), std::string::npos) << text;
}

} // namespace
