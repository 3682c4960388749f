/*
 * Finds the movie library, loads it at run time and hands out its table of entry points.
 * MovieLibrary makes one attempt per process and remembers the outcome; OpenMovieLibrary does the
 * loading and checks the version before a caller sees the table.
 */
#include "MovieLibrary.h"

#include "QuotedPath.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

namespace edhost {

namespace {

std::string Problem(const std::string& path, const std::string& what)
{
    return "cannot load the movie library " + edexport::QuotedPath(path) + " (" + what + ")";
}

// The outcome of one attempt: either entries is set, or error says why not.
struct Opened {
    const MovieLibraryEntries* entries = nullptr;
    std::string error;
};

} // namespace

std::string DefaultMovieLibraryPath()
{
    // A variable set to the empty string counts as not set.
    if (const char* named = std::getenv("EMBERDRIFT_MOVIE_LIBRARY"); named != nullptr && *named != '\0')
        return named;
    std::error_code failed;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    // If the link cannot be read, the current folder stands in for bin. A host at /opt/x/bin/host
    // gives /opt/x/lib/libedmovie.so once the ".." is folded away.
    const std::filesystem::path bin = failed ? std::filesystem::current_path(failed) : self.parent_path();
    return (bin / ".." / "lib" / "libedmovie.so").lexically_normal().string();
}

const MovieLibraryEntries* OpenMovieLibrary(const std::string& path, std::string& error)
{
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) {
        error = Problem(path, "no such file");
        return nullptr;
    }
    // Never closed: the movies it makes live as long as the process may.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror may return null, which a std::string must not be built from.
        const char* reason = dlerror();
        error = Problem(path, reason ? reason : "not a loadable library");
        return nullptr;
    }
    const auto entry = reinterpret_cast<MovieLibraryEntryFn>(dlsym(handle, MovieLibraryEntryName));
    const MovieLibraryEntries* entries = entry ? entry() : nullptr;
    if (entries == nullptr) {
        error = Problem(path, std::string("it does not export ") + MovieLibraryEntryName);
        dlclose(handle);
        return nullptr;
    }
    if (entries->version != MovieLibraryVersion) {
        // The message reads entries->version, which lies in the library's own memory, so it is
        // built before dlclose.
        error = Problem(path, "it is version " + std::to_string(entries->version) + ", this host needs version " +
                                  std::to_string(MovieLibraryVersion) + ": build the host and the library together");
        dlclose(handle);
        return nullptr;
    }
    return entries;
}

const MovieLibraryEntries* MovieLibrary(std::string& error)
{
    // Initialised once, even with several threads calling. A failure is kept too: changing the
    // environment variable later has no effect.
    static const Opened opened = [] {
        Opened result;
        result.entries = OpenMovieLibrary(DefaultMovieLibraryPath(), result.error);
        return result;
    }();
    if (opened.entries == nullptr)
        error = opened.error;
    return opened.entries;
}

} // namespace edhost
