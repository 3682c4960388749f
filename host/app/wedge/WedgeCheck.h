// WedgeCheck — a wedge's axes tried on the live tool window before anything
// runs: the module is loaded once, headless, the scenario is set up and
// record's own --set applied, as for a record run, and then each axis's
// control is given every one of its values in turn through the same
// ControlSetter that --set uses. So an unknown control, a value a control
// cannot take (out of its range, between its steps, not one of its items)
// or a disabled control is refused with the message --set would give, begun
// by the axis ("--vary FocusKnob=0.5,20: FocusKnob cannot take 20: it goes
// to 0.99"). Two axes that name one control, and an axis whose control a
// --set also names (every variant would undo it), are refused too.
//
// The values are tried one after another on one panel, the axes in the
// order given: a value whose fate depends on another axis's (a count that
// only a switch frees) is judged against the panel as the earlier values
// left it, and a combination the panel still refuses in the run fails as
// that variant.
#pragma once

#include "HeadlessOptions.h"
#include "WedgeAxes.h"

#include <optional>
#include <string>
#include <vector>

namespace edhost {

struct CheckFailure {
    int code; // ExitUsage for bad input, ExitFailed when the tool window would not open
    std::string message;
};

// The frames each variant records (record's --frames, else the
// scenario's, else the default), or the failure.
std::optional<int> CheckWedge(const HeadlessOptions& record, const std::vector<WedgeAxis>& axes, CheckFailure& failure);

// The same frames, from the options and the scenario alone, without the
// tool window; nothing when the scenario does not load (CheckWedge says
// why).
std::optional<int> VariantFrames(const HeadlessOptions& record);

} // namespace edhost
