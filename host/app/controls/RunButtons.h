// RunButtons — the tool window's buttons that run a loop, by their names in
// the panel's layout. A run of the host presses Start, Record and Stop
// itself, so neither a setting nor a scenario's action may; Shatter runs a
// preview of its own.
#pragma once

namespace edhost {

inline constexpr char StartButton[] = "Start";
inline constexpr char StopButton[] = "ToolButton9";
inline constexpr char RecordButton[] = "Rec";
inline constexpr char ShatterButton[] = "Shatter";

} // namespace edhost
