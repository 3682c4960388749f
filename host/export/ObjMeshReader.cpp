/*
 * Parses OBJ text into a mesh in one pass and stops at the first line it cannot accept.
 * ReadObjText cuts the text into lines, ObjParser::Line sends each to Vertex, TexCoord or Face by
 * its first word, and Words hands out the rest as views into the text, without copies. Finish has
 * to follow the last line: it settles the indices that pointed ahead and the corners without a
 * texture coordinate. On failure the mesh keeps what was read so far.
 */
#include "ObjMeshReader.h"

#include "AxisChange.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace edexport {

namespace {

// The words of one line, comment cut off.
class Words {
public:
    explicit Words(std::string_view line) : rest_(line.substr(0, line.find('#'))) {}

    bool Next(std::string_view& word)
    {
        const std::size_t start = rest_.find_first_not_of(" \t\r\f\v");
        if (start == std::string_view::npos)
            return false;
        rest_.remove_prefix(start);
        const std::size_t end = rest_.find_first_of(" \t\r\f\v");
        word = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end);
        return true;
    }

private:
    std::string_view rest_;
};

// Holds the state that spans lines: counts for indices, the line number for messages and the uses
// still to be checked. One parser serves one file, as nothing here is reset.
class ObjParser {
public:
    explicit ObjParser(ImportedMesh& mesh) : mesh_(mesh) {}

    bool Line(std::string_view line, std::size_t number, std::string& error)
    {
        line_ = number;
        Words words(line);
        std::string_view keyword;
        if (!words.Next(keyword))
            return true;
        if (keyword == "v")
            return Vertex(words, error);
        if (keyword == "vt")
            return TexCoord(words, error);
        if (keyword == "f")
            return Face(words, error);
        return true; // normals, groups, materials, lines, points, ...
    }

    // Indices may name vertices that come later in the file: checked when
    // all are read.
    bool Finish(std::string& error)
    {
        for (const Forward& use : forward_) {
            // The index is kept counted from 1, so one equal to the count is the last valid one.
            const std::size_t count = use.uv ? uvCount_ : mesh_.vertices.size();
            if (use.index > count) {
                // Fail reports line_, so it goes back to the line of the use.
                line_ = use.line;
                return Fail(RefersTo(use.uv, use.index, count), error);
            }
        }
        // Waits until now because the default coordinate is added to the same list; put in
        // earlier, it would shift the places of `vt` lines still to come.
        for (std::size_t f = 0; f < mesh_.FaceCount(); ++f)
            for (std::size_t c = mesh_.FaceStart(f); c < mesh_.faceEnds[f]; ++c)
                if (mesh_.corners[c].uv < 0)
                    mesh_.corners[c].uv = mesh_.DefaultUv();
        return true;
    }

private:
    struct Forward {
        std::size_t index;
        std::size_t line;
        bool uv;
    };

    bool Fail(const std::string& message, std::string& error) const
    {
        error = "line " + std::to_string(line_) + ": " + message;
        return false;
    }

    static std::string RefersTo(bool uv, std::int64_t index, std::size_t count)
    {
        return std::string("a face refers to ") + (uv ? "texture coordinate " : "vertex ") + std::to_string(index) +
               " of " + std::to_string(count);
    }

    // Out of range the other way: below the smallest double, not above the
    // largest (from_chars leaves the value alone in either case).
    static bool TooSmall(std::string_view digits)
    {
        // 1e-400 is too small and 1e400 is not; without an exponent, 0.000...1 is too small, as
        // its first character other than '-' and '0' is the point.
        const std::size_t exponent = digits.find_first_of("eE");
        if (exponent != std::string_view::npos)
            return exponent + 1 < digits.size() && digits[exponent + 1] == '-';
        const std::size_t lead = digits.find_first_not_of("-0");
        return lead != std::string_view::npos && digits[lead] == '.';
    }

    bool Number(std::string_view word, float& value, std::string& error) const
    {
        // from_chars takes '-' but not '+'.
        std::string_view digits = word;
        if (!digits.empty() && digits.front() == '+')
            digits.remove_prefix(1);
        // Read as a double so that 1e39 is caught by the FLT_MAX test, while 1e-50 simply becomes
        // 0 as a float.
        double parsed = 0;
        const auto [end, failed] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
        // The whole word must be used up: 1.5x is refused. Out of range goes on, as it may only
        // mean too small.
        if (end != digits.data() + digits.size() || (failed != std::errc() && failed != std::errc::result_out_of_range))
            return Fail("'" + std::string(word) + "' is not a number", error);
        if (failed == std::errc::result_out_of_range && TooSmall(digits))
            parsed = 0; // too small to tell from zero
        else if (failed != std::errc() || !std::isfinite(parsed) || std::fabs(parsed) > FLT_MAX)
            return Fail("'" + std::string(word) + "' is not a finite number", error);
        value = float(parsed);
        return true;
    }

    // At least `needed` numbers and at most `most`; the first `kept` go to
    // `values`, the rest are read and checked, then left out.
    bool Numbers(Words& words, float* values, int needed, int kept, int most, const char* what,
                 std::string& error) const
    {
        int read = 0;
        std::string_view word;
        while (words.Next(word)) {
            float value = 0;
            if (read >= most)
                return Fail(std::string("a ") + what + " has more than " + std::to_string(most) + " numbers", error);
            if (!Number(word, value, error))
                return false;
            if (read < kept)
                values[read] = value;
            ++read;
        }
        if (read < needed)
            return Fail(std::string("a ") + what + " needs " + std::to_string(needed) + " numbers", error);
        return true;
    }

    bool Vertex(Words& words, std::string& error)
    {
        float p[3] = {};
        // x y z, maybe w, maybe a colour (r g b) and its w.
        if (!Numbers(words, p, 3, 3, 7, "vertex", error))
            return false;
        mesh_.vertices.push_back(FromGltfPoint(p[0], p[1], p[2]));
        return true;
    }

    bool TexCoord(Words& words, std::string& error)
    {
        float t[2] = {};
        // A lone u leaves v at 0; a third number is checked and dropped.
        if (!Numbers(words, t, 1, 2, 3, "texture coordinate", error))
            return false;
        mesh_.uvs.push_back({t[0], t[1]});
        ++uvCount_;
        return true;
    }

    // One index of a corner: from 1, or back from the last one read.
    bool Index(std::string_view word, std::string_view text, bool uv, int& index, std::string& error)
    {
        std::int64_t value = 0;
        const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
        const std::size_t count = uv ? uvCount_ : mesh_.vertices.size();
        // Digits too many for 64 bits still match to the end, so they get the out-of-range message
        // below rather than this one.
        if (text.empty() || end != text.data() + text.size() ||
            (failed != std::errc() && failed != std::errc::result_out_of_range))
            return Fail("'" + std::string(word) + "' is not a corner (v, v/vt, v//vn or v/vt/vn)", error);
        if (failed == std::errc::result_out_of_range)
            return Fail(std::string("a face refers to ") + (uv ? "texture coordinate " : "vertex ") +
                            std::string(text) + " of " + std::to_string(count),
                        error);
        // With 8 read, -8 to -1 are accepted, 0 and -9 are not. The INT32_MAX limit keeps the cast
        // to int below from overflowing.
        if (value == 0 || value < -std::int64_t(count) || value > std::int64_t(INT32_MAX))
            return Fail(RefersTo(uv, value, count), error);
        // Ahead of what has been read, and so left for Finish; a negative index cannot point
        // ahead.
        if (value > std::int64_t(count))
            forward_.push_back({std::size_t(value), line_, uv});
        // With 8 read, 8 and -1 both give 7 and -8 gives 0.
        index = value < 0 ? int(std::int64_t(count) + value) : int(value - 1);
        return true;
    }

    bool Face(Words& words, std::string& error)
    {
        const std::size_t first = mesh_.corners.size();
        std::string_view word;
        while (words.Next(word)) {
            const std::size_t slash = word.find('/');
            // A uv of -1 means none: 3 and 3//7 keep it until Finish. The normal's index is never
            // parsed.
            ImportedMesh::Corner corner{0, -1};
            if (!Index(word, word.substr(0, slash), false, corner.vertex, error))
                return false;
            if (slash != std::string_view::npos) {
                const std::string_view rest = word.substr(slash + 1);
                const std::string_view uv = rest.substr(0, rest.find('/'));
                if (!uv.empty() && !Index(word, uv, true, corner.uv, error))
                    return false;
            }
            mesh_.corners.push_back(corner);
        }
        // The corners went in before their number was known, so a short face is cut off again. Its
        // indices that pointed ahead stay in forward_ and must still exist.
        if (mesh_.corners.size() - first < 3)
            mesh_.corners.resize(first); // a line or a point: nothing to fill
        else
            mesh_.EndFace();
        return true;
    }

    ImportedMesh& mesh_;
    std::size_t uvCount_ = 0; // texture coordinates of the file, before the default one
    std::size_t line_ = 0;
    std::vector<Forward> forward_;
};

} // namespace

bool ReadObjText(const std::string& text, ImportedMesh& mesh, std::string& error)
{
    ObjParser parser(mesh);
    std::size_t number = 1;
    // With <= a text that ends in a newline gives one more empty line, which the parser accepts;
    // an empty text gives just one.
    for (std::size_t at = 0; at <= text.size(); ++number) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (!parser.Line(std::string_view(text).substr(at, end - at), number, error))
            return false;
        at = end + 1;
    }
    return parser.Finish(error);
}

} // namespace edexport
