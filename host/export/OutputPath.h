// OutputPath — where an export may go, found out before anything is written.
//
// - A symbolic link is followed to the file it names (however many links
//   deep, relative links from their own folder); that file is the one
//   written, so the link stays a link.
// - An existing file that is not a regular file (a folder, a FIFO, a
//   device, a socket) is refused, never replaced: opening a FIFO would hang,
//   and a device or a folder is nothing to replace.
// - An existing file nobody may write (no write permission for the user, or
//   no write bit at all, which the superuser is held to as well) is refused.
// - A replaced file keeps its permissions and, where the user may give it,
//   its owner.
// - The folder must exist and take new files.
// - The temporary files beside the output are named so that they fit the
//   folder's name length limit, however long the output's own name is.
#pragma once

#include <string>
#include <sys/types.h>

namespace edexport {

struct OutputPath {
    std::string requested; // as given, for messages
    std::string file;      // the file to write: links followed
    std::string folder;    // its folder
    std::string name;      // its name within the folder
    bool exists = false;   // a regular file is there now
    mode_t mode = 0;       // its permissions then (else those of a new file)
    uid_t owner = 0;
    gid_t group = 0;
    long nameMax = 255; // the folder's limit on a name's length, in bytes
};

// The output for `requested`, or false with "cannot write 'PATH': REASON" in
// `error`. `probe`: also make sure the folder takes new files by making and
// removing a scratch file in it (for checks long before the export).
bool ResolveOutputPath(const std::string& requested, OutputPath& out, std::string& error, bool probe = false);

// A name for a file in the output's folder: `head` cut (at a character's
// start) as far as needed so that head + tail fits the limit.
std::string FittedName(const OutputPath& out, const std::string& head, const std::string& tail);

} // namespace edexport
