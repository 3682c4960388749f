// The movie library is opened only for a movie: the host names none of
// FFmpeg's libraries among those it needs, a run without a movie loads
// neither the library nor FFmpeg (as the loader's own log tells), and a
// library that cannot be opened stops a movie run before it starts, with
// one message naming it.
#include "MovieLibrary.h"
#include "ElfSections.h"
#include "HeadlessTestSupport.h"


#include <cstring>

namespace {

// The libraries an ELF file names as needed (DT_NEEDED of its dynamic section).
std::vector<std::string> NeededLibraries(const std::string& path)
{
    std::string error;
    const auto dynamic = edhost::ReadElfSection(path, ".dynamic", &error);
    const auto names = edhost::ReadElfSection(path, ".dynstr", &error);
    EXPECT_TRUE(dynamic && names) << path << ": " << error;
    std::vector<std::string> needed;
    if (!dynamic || !names)
        return needed;
    constexpr std::int64_t Needed = 1, End = 0;
    for (std::size_t at = 0; at + 16 <= dynamic->size(); at += 16) {
        std::int64_t tag;
        std::uint64_t value;
        std::memcpy(&tag, dynamic->data() + at, sizeof tag);
        std::memcpy(&value, dynamic->data() + at + 8, sizeof value);
        if (tag == End)
            break;
        if (tag == Needed && value < names->size())
            needed.emplace_back(reinterpret_cast<const char*>(names->data() + value));
    }
    return needed;
}

bool IsFfmpegLibrary(const std::string& name)
{
    for (const char* prefix : {"libavcodec", "libavformat", "libavfilter", "libavutil", "libavdevice", "libswscale",
                               "libswresample", "libpostproc"})
        if (name.rfind(prefix, 0) == 0)
            return true;
    return false;
}

TEST(MovieLibrary, TheHostNeedsNoFfmpegLibrary)
{
    // The host and the project's own libraries beside it (which it may
    // need in turn); FFmpeg's belong to the movie library alone.
    const std::filesystem::path host(EMBERDRIFT_HOST);
    const std::filesystem::path lib = host.parent_path() / ".." / "lib";
    std::vector<std::filesystem::path> files{host};
    std::size_t named = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (const std::string& needed : NeededLibraries(files[i].string())) {
            ++named;
            EXPECT_FALSE(IsFfmpegLibrary(needed)) << files[i] << " needs " << needed;
            if (std::filesystem::exists(lib / needed))
                files.push_back(lib / needed);
        }
    }
    EXPECT_GT(named, 5u) << "the host's dynamic section was not read";
    EXPECT_TRUE(IsFfmpegLibrary("libavcodec.so.59"));
    const std::vector<std::string> movie = NeededLibraries(MOVIE_LIBRARY_FILE);
    EXPECT_TRUE(std::any_of(movie.begin(), movie.end(), IsFfmpegLibrary)) << "the movie library links FFmpeg";
}

TEST(MovieLibrary, OpensTheBuiltLibraryAndRefusesAnyOther)
{
    QTemporaryDir dir;
    const std::string text = WriteText(dir, "notes.so", "not a library");
    const struct {
        std::string path;
        std::string error; // empty: opens
    } cases[] = {
        {MOVIE_LIBRARY_FILE, ""},
        {dir.filePath("missing.so").toStdString(), "(no such file)"},
        {text, "notes.so: "},
        // A real library, but not this one.
        {EMBERDRIFT_MODULE, "(it does not export edmovie_entries)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        const edhost::MovieLibraryEntries* entries = edhost::OpenMovieLibrary(c.path, error);
        if (c.error.empty()) {
            ASSERT_NE(entries, nullptr) << error;
            for (const auto kind : {edhost::MovieKind::Mp4, edhost::MovieKind::WebM, edhost::MovieKind::Gif})
                EXPECT_TRUE(entries->canEncode(kind, error)) << error;
            continue;
        }
        EXPECT_EQ(entries, nullptr);
        EXPECT_EQ(error.rfind("cannot load the movie library '" + c.path + "' (", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(MovieLibrary, OnlyAMovieRunLoadsTheLibrary)
{
    QTemporaryDir dir;
    const QString glb = dir.filePath(QStringLiteral("embers.glb"));
    const QString movie = dir.filePath(QStringLiteral("embers.mp4"));
    const QStringList record = {"record", "--quiet", "--scenario", EMBERS_SCENARIO, "--frames", "4", "-o", glb};
    // The loader's own log of every file it opens, on the standard error.
    const std::vector<std::pair<QString, QString>> logged = {{"LD_DEBUG", "files"}};
    const auto opens = [](const HostRun& run, const std::string& name) {
        return run.err.find(name) != std::string::npos;
    };

    const HostRun plain = RunHost(record, logged);
    EXPECT_EQ(plain.code, 0) << plain.err;
    EXPECT_TRUE(opens(plain, "libtsxapi.so")) << "the loader's log is read";
    EXPECT_FALSE(opens(plain, "libedmovie.so")) << "a run without a movie opens the movie library";
    EXPECT_FALSE(opens(plain, "libavcodec")) << "a run without a movie loads FFmpeg";

    const HostRun withMovie = RunHost(record + QStringList{"--movie", movie}, logged);
    EXPECT_EQ(withMovie.code, 0) << withMovie.err;
    EXPECT_TRUE(opens(withMovie, "libedmovie.so") && opens(withMovie, "libavcodec"));
}

TEST(MovieLibrary, AMovieRunWithoutTheLibraryIsRefusedBeforeItStarts)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("gone/libedmovie.so"));
    const QString glb = dir.filePath(QStringLiteral("embers.glb"));
    const QString movie = dir.filePath(QStringLiteral("embers.mp4"));
    const QStringList record = {"record", "--quiet", "--scenario", EMBERS_SCENARIO, "--frames", "4", "-o", glb};
    const std::vector<std::pair<QString, QString>> elsewhere = {{"EMBERDRIFT_MOVIE_LIBRARY", missing}};

    const HostRun refused = RunHost(record + QStringList{"--movie", movie}, elsewhere);
    EXPECT_EQ(refused.code, 2);
    EXPECT_EQ(refused.err, "record: cannot write '" + movie.toStdString() + "': cannot load the movie library '" +
                               missing.toStdString() + "' (no such file)\n");
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{}) << "refused before the run: nothing written";

    const HostRun plain = RunHost(record, elsewhere);
    EXPECT_EQ(plain.code, 0) << plain.err;
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"embers.glb"});
}

} // namespace
