/*
 * Ranks catalog entries by how near they are to a typed name and joins the nearest few into one
 * phrase. NearestControls scores each entry through Nearness, which compares lower-cased text
 * without qualifiers: first with the label and the layout name, then by EditDistance. Lower scores
 * come first, and entries with equal scores keep the order of the list passed in.
 */
#include "ControlSuggestions.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace edhost {

namespace {

constexpr std::size_t MostSuggestions = 3;

std::string Lower(const std::string& text)
{
    std::string lower = text;
    // The parameter is unsigned because tolower is undefined for negative values, which the bytes
    // of a character such as '▸' become where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// The layout name without its qualifier: "Knob2" of "LifeSpanGroup/Knob2".
std::string LastPart(const std::string& name)
{
    const std::size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The words of a label: "Life Span ▸ Jitter" → "life span", "jitter".
std::vector<std::string> LabelParts(const ControlEntry& entry)
{
    // The page goes in first, so parts.back() is the last word of the label, or the page itself
    // when the label is empty.
    std::vector<std::string> parts = {Lower(entry.page)};
    const std::string label = entry.label;
    const std::string separator = "\u25B8";
    std::size_t from = 0;
    while (from <= label.size()) {
        std::size_t at = label.find(separator, from);
        if (at == std::string::npos)
            at = label.size();
        std::string part = label.substr(from, at - from);
        // A part of spaces only is emptied here, as find_first_not_of gives npos; on the next line
        // npos + 1 wraps to 0, a valid position in an empty string.
        part.erase(0, part.find_first_not_of(' '));
        part.erase(part.find_last_not_of(' ') + 1);
        if (!part.empty())
            parts.push_back(Lower(part));
        // After the last part `at` is the label's size, so this goes past the end and stops the
        // loop.
        from = at + separator.size();
    }
    return parts;
}

// Lower is nearer; none when the entry is not near at all.
std::optional<std::size_t> Nearness(const ControlEntry& entry, const std::string& typed)
{
    const std::string want = Lower(LastPart(typed));
    const std::string name = Lower(LastPart(entry.name));
    const std::vector<std::string> parts = LabelParts(entry);
    // The label the user saw, its last word naming this very control.
    if (!parts.empty() && parts.back() == want)
        return 0;
    // Either text may begin the other: "rate" finds "rateknob", and so does "rateknob2".
    if (name.rfind(want, 0) == 0 || want.rfind(name, 0) == 0)
        return 1;
    if (std::find(parts.begin(), parts.end(), want) != parts.end())
        return 2;
    if (name.find(want) != std::string::npos)
        return 3;
    const std::size_t distance = EditDistance(want, name);
    // Up to 11 letters two edits are allowed, 12 letters allow three. "gravityknb" is one edit
    // from "gravityknob" and scores 5, behind every match above.
    if (distance <= std::max<std::size_t>(2, want.size() / 4))
        return 4 + distance;
    return std::nullopt;
}

} // namespace

std::size_t EditDistance(const std::string& a, const std::string& b)
{
    const std::string s = Lower(a);
    const std::string t = Lower(b);
    // d[i][j] is the distance between the first i letters of s and the first j of t; row 0 and
    // column 0 are pure inserts and deletes.
    std::vector<std::vector<std::size_t>> d(s.size() + 1, std::vector<std::size_t>(t.size() + 1));
    for (std::size_t i = 0; i <= s.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= t.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= s.size(); ++i)
        for (std::size_t j = 1; j <= t.size(); ++j) {
            const std::size_t change = s[i - 1] == t[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // Two swapped neighbours count as one edit: "ab" to "ba" takes d[0][0] + 1 = 1 instead
            // of two changes. The tests on i and j keep the indexes from going below zero.
            if (i > 1 && j > 1 && s[i - 1] == t[j - 2] && s[i - 2] == t[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[s.size()][t.size()];
}

std::string NearestControls(const std::vector<ControlEntry>& controls, const std::string& typed)
{
    std::vector<std::pair<std::size_t, const ControlEntry*>> near;
    for (const ControlEntry& entry : controls)
        if (const std::optional<std::size_t> score = Nearness(entry, typed))
            near.emplace_back(*score, &entry);
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (near.size() > MostSuggestions)
        near.resize(MostSuggestions);
    std::string text;
    for (std::size_t i = 0; i < near.size(); ++i) {
        if (i > 0)
            text += i + 1 == near.size() ? " or " : ", ";
        text += NameAndLabel(*near[i].second);
    }
    return text;
}

} // namespace edhost
