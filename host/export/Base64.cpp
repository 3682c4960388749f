/*
 * Encodes three bytes at a time into four characters and carries leftover bytes between calls, so
 * the way the input is split does not change the output. Finish must follow the last Add.
 */
#include "Base64.h"

namespace edexport {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// `significant` is how many of a, b, c are real bytes; the rest is padding.
void EncodeGroup(std::uint8_t a, std::uint8_t b, std::uint8_t c, int significant, std::string& out)
{
    // "Man" is 0x4D616E and gives "TWFu"; "M" alone gives "TQ==".
    const std::uint32_t triple = (std::uint32_t(a) << 16) | (std::uint32_t(b) << 8) | c;
    out.push_back(kAlphabet[(triple >> 18) & 63]);
    out.push_back(kAlphabet[(triple >> 12) & 63]);
    out.push_back(significant > 1 ? kAlphabet[(triple >> 6) & 63] : '=');
    out.push_back(significant > 2 ? kAlphabet[triple & 63] : '=');
}

} // namespace

void Base64Encoder::Add(const std::uint8_t* bytes, std::size_t count, std::string& out)
{
    std::size_t i = 0;
    // Completes the group left by the previous call first. If the input runs out here, the loops
    // below do nothing.
    while (pendingCount_ > 0 && pendingCount_ < 3 && i < count) {
        if (pendingCount_ == 2) {
            EncodeGroup(pending_[0], pending_[1], bytes[i++], 3, out);
            pendingCount_ = 0;
        } else {
            pending_[1] = bytes[i++];
            pendingCount_ = 2;
        }
    }
    out.reserve(out.size() + (count - i) / 3 * 4 + 4);
    for (; i + 3 <= count; i += 3)
        EncodeGroup(bytes[i], bytes[i + 1], bytes[i + 2], 3, out);
    // One or two bytes remain at most, and pendingCount_ is 0 when any do, so pending_ cannot
    // overflow.
    for (; i < count; ++i)
        pending_[pendingCount_++] = bytes[i];
}

void Base64Encoder::Finish(std::string& out)
{
    if (pendingCount_ > 0)
        EncodeGroup(pending_[0], pendingCount_ > 1 ? pending_[1] : 0, 0, pendingCount_, out);
    // Leaves the encoder ready for new input.
    pendingCount_ = 0;
}

std::string Base64Encode(const std::uint8_t* bytes, std::size_t count)
{
    std::string out;
    Base64Encoder encoder;
    encoder.Add(bytes, count, out);
    encoder.Finish(out);
    return out;
}

} // namespace edexport
