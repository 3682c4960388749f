// HeadlessRunner — `record` and `preview` without a display: the host with
// its main view, the module loaded and its tool window opened by a click on
// its tool button, the scenario set up through the window's controls and the
// host scene, then Record (or Start) pressed. The loop runs inside that
// click; the host's refresh hook, called once per frame, counts the frames,
// moves things and does the scenario's actions between two frames (through
// the loop's own message pump, as a user's input would arrive), writes the
// preview pictures, and clicks Stop when the frames asked for are done.
// A recording is then written as glTF. A record held by a wedge
// (HeadlessOptions::held) waits, just before it presses Record, for its go
// on standard input, and ends silent, having written nothing, at its end.
//
// Exit status: 0 done; 2 bad input (options, scenario, a control or value,
// an output path, a module that does not load, a run that would not fit in
// memory) or an output that cannot be written, with no output left behind;
// 1 when the run itself fails; 130 or 143 when SIGINT or SIGTERM
// stopped a recording (the temporary files gone, an existing output kept).
#pragma once

#include "HeadlessOptions.h"

#include <ostream>

namespace edhost {

int RunHeadless(const HeadlessOptions& options, std::ostream& out, std::ostream& err);

} // namespace edhost
