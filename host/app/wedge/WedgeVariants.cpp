/*
 * Turns a wedge's axes into its list of named variants. The combinations are counted, numbers
 * below that count are picked (all of them, or a seeded sample), and each number is split into one
 * value per axis, from which the name is built. Clashing names are settled last, as that needs the
 * whole list. No state outlives a call, so equal input gives an equal list.
 */
#include "WedgeVariants.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace edhost {

namespace {

// With the total held to this, neither the product of the axis sizes nor the j + 1 of the sampling
// can overflow 64 bits.
constexpr std::uint64_t MaxCombinations = std::uint64_t(1) << 62;
constexpr std::size_t MaxNameBytes = 200;

// SplitMix64: small, fast, and the same everywhere.
class SplitMix {
public:
    explicit SplitMix(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, bound), by rejection of the uneven top.
    std::uint64_t Below(std::uint64_t bound)
    {
        // The limit is a multiple of `bound`, so each remainder has equally many values below it.
        // For a bound of 10 it ends in ...610, and the six values from there to the top are drawn
        // again. `bound` must not be 0.
        const std::uint64_t limit = ~std::uint64_t(0) - (~std::uint64_t(0) % bound);
        std::uint64_t value;
        do
            value = Next();
        while (value >= limit);
        return value % bound;
    }

private:
    std::uint64_t state_;
};

std::string Safe(const std::string& text)
{
    std::string safe = text;
    for (char& c : safe) {
        // Plain ranges rather than isalnum, so that the locale has no say; each byte of a
        // multi-byte character becomes its own '_'.
        const bool kept =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!kept)
            c = c == '/' ? '.' : '_';
    }
    return safe;
}

std::string Fitted(const std::string& name)
{
    if (name.size() <= MaxNameBytes)
        return name;
    std::uint64_t hash = 0xcbf29ce484222325ULL; // FNV-1a
    for (unsigned char c : name)
        hash = (hash ^ c) * 0x100000001b3ULL;
    char tail[24];
    std::snprintf(tail, sizeof tail, "_%016llx", static_cast<unsigned long long>(hash));
    // The tail is '_' and 16 hex digits, 17 bytes, so a long name keeps its first 183 and comes
    // out at exactly 200.
    return name.substr(0, MaxNameBytes - std::string(tail).size()) + tail;
}

std::string NameOf(const std::vector<WedgeAxis>& axes, const std::vector<std::string>& values)
{
    std::string name;
    for (std::size_t i = 0; i < axes.size(); ++i)
        name += (i ? "_" : "") + Safe(axes[i].control) + "-" + Safe(values[i]);
    return Fitted(name);
}

// Names that came out alike get their combination's number, and so does a
// name that the wedge's own files take (DIR/index.json, DIR/contact-sheet.png).
void MakeNamesUnique(std::vector<Variant>& variants)
{
    // A reserved name starts at one use, so a single variant called "index" already counts two and
    // is renamed.
    std::map<std::string, int> uses = {{"contact-sheet", 1}, {"index", 1}, {"wedge", 1}, {"job", 1}};
    for (const Variant& v : variants)
        ++uses[v.name];
    for (Variant& v : variants)
        if (uses[v.name] > 1)
            v.name = Fitted(v.name + "_v" + std::to_string(v.combination));
}

std::vector<std::string> ValuesOf(const std::vector<WedgeAxis>& axes, std::uint64_t combination)
{
    std::vector<std::string> values(axes.size());
    // The last axis is the lowest digit. With axes of 2 and 3 values, combination 4 gives 4 % 3 =
    // 1 for the last axis, then 4 / 3 = 1 for the first: the second value of both. An empty axis
    // would divide by zero; CombinationCount turns those away first.
    for (std::size_t i = axes.size(); i-- > 0;) {
        const std::uint64_t size = axes[i].values.size();
        values[i] = axes[i].values[std::size_t(combination % size)];
        combination /= size;
    }
    return values;
}

} // namespace

std::optional<std::uint64_t> CombinationCount(const std::vector<WedgeAxis>& axes)
{
    std::uint64_t total = 1;
    for (const WedgeAxis& axis : axes) {
        // Dividing the cap tests the product before it is made, and the empty check must come
        // first to keep 0 from being the divisor. No axes at all make one combination.
        if (axis.values.empty() || total > MaxCombinations / axis.values.size())
            return std::nullopt;
        total *= axis.values.size();
    }
    return total;
}

std::vector<std::uint64_t> SampleCombinations(std::uint64_t total, std::size_t count, std::uint64_t seed)
{
    std::vector<std::uint64_t> chosen;
    if (count >= total) {
        for (std::uint64_t i = 0; i < total; ++i)
            chosen.push_back(i);
        return chosen;
    }
    // Floyd's way: count draws, each new, whatever the size of the whole.
    SplitMix random(seed);
    std::set<std::uint64_t> taken;
    for (std::uint64_t j = total - count; j < total; ++j) {
        const std::uint64_t pick = random.Below(j + 1);
        // Earlier rounds chose only numbers below j, so j is free whenever the pick is taken. For
        // 2 of 5: j = 3 picks 3, then j = 4 picks 3 again and takes 4. The set also puts the
        // result in increasing order.
        taken.insert(taken.count(pick) ? j : pick);
    }
    return {taken.begin(), taken.end()};
}

std::optional<std::vector<Variant>> PlanVariants(const std::vector<WedgeAxis>& axes,
                                                 const std::optional<WedgeSample>& sample, std::string& error)
{
    const std::optional<std::uint64_t> total = CombinationCount(axes);
    if (!total) {
        error = "the axes make more combinations than can be counted";
        return std::nullopt;
    }
    if (!sample && *total > MaxVariants) {
        error = "the axes make " + std::to_string(*total) + " variants, more than the " + std::to_string(MaxVariants) +
                " a wedge runs: choose some with --sample N";
        return std::nullopt;
    }
    std::vector<Variant> variants;
    for (std::uint64_t combination :
         SampleCombinations(*total, sample ? sample->count : std::size_t(*total), sample ? sample->seed : 0)) {
        Variant v{combination, ValuesOf(axes, combination), {}};
        v.name = NameOf(axes, v.values);
        variants.push_back(std::move(v));
    }
    MakeNamesUnique(variants);
    return variants;
}

} // namespace edhost
