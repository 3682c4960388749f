/*
 * Streams JSON text straight to a ByteSink, with no document built for the whole output. Names and
 * values pass through Separate, which places the commas from a stack holding one flag per open
 * container. Begin and End calls must pair up, and in an object each value follows its Name.
 */
#include "JsonWriter.h"

#include <cmath>

namespace edexport {

// Lets nlohmann's serializer write into the sink directly, without an intermediate string.
struct JsonWriter::Adapter : nlohmann::detail::output_adapter_protocol<char> {
    explicit Adapter(ByteSink& sink) : sink(sink) {}
    void write_character(char c) override { sink.Put(c); }
    void write_characters(const char* s, std::size_t length) override { sink.Write(s, length); }
    ByteSink& sink;
};

// Quoted and escaped once here, so Name can copy the bytes as they are.
JsonName::JsonName(const char* name) : text_(Json(name).dump() + ":") {}

JsonWriter::JsonWriter(ByteSink& sink)
    : sink_(sink), adapter_(std::make_shared<Adapter>(sink)),
      serializer_(std::make_unique<nlohmann::detail::serializer<Json>>(adapter_, ' ',
                                                                       nlohmann::detail::error_handler_t::strict))
{
}

JsonWriter::~JsonWriter() = default;

// A value right after its name takes no comma. Otherwise one precedes all but a container's first
// entry: 1, 2 gives "1,2".
void JsonWriter::Separate()
{
    if (named_) {
        named_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back())
            sink_.Put(',');
        first_.back() = false;
    }
}

void JsonWriter::BeginObject()
{
    Separate();
    sink_.Put('{');
    first_.push_back(true);
}

void JsonWriter::EndObject()
{
    sink_.Put('}');
    first_.pop_back();
}

void JsonWriter::BeginArray()
{
    Separate();
    sink_.Put('[');
    first_.push_back(true);
}

void JsonWriter::EndArray()
{
    sink_.Put(']');
    first_.pop_back();
}

JsonWriter& JsonWriter::Name(const JsonName& name)
{
    Separate();
    sink_.Write(name.Text().data(), name.Text().size());
    named_ = true;
    return *this;
}

void JsonWriter::Value(const Json& value)
{
    Separate();
    serializer_->dump(value, false, false, 0);
}

void JsonWriter::Value(float value)
{
    // Whole numbers are written as integers, 2.0f as "2"; the bound keeps the cast within int64
    // range. NaN and infinity fail the test and nlohmann writes them as null.
    if (value == std::trunc(value) && std::fabs(value) < 1e15f)
        Value(Json(std::int64_t(value)));
    else
        Value(Json(value));
}

void JsonWriter::Floats(const float* values, std::size_t count)
{
    BeginArray();
    for (std::size_t i = 0; i < count; ++i)
        Value(values[i]);
    EndArray();
}

void JsonWriter::Ints(const int* values, std::size_t count)
{
    BeginArray();
    for (std::size_t i = 0; i < count; ++i)
        Value(values[i]);
    EndArray();
}

} // namespace edexport
