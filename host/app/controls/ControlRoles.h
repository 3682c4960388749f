// ControlRoles — what each control of the tool window drives, in a line,
// and where its effect shows: in recordings and previews alike, only in
// the preview (the colour ramp), or nowhere (the knobs that turn but drive
// no setting). The list of the controls takes its lines from here; a test
// turns each control in a short run and checks that its effect shows where
// this table says.
#pragma once

#include <string>
#include <vector>

namespace edhost {

enum class EffectShows {
    Everywhere,  // the recording and the preview
    PreviewOnly, // the preview's pictures, not a recording
    Nowhere,     // it turns but drives nothing
};

struct ControlRole {
    const char* name; // as the list of the controls names it
    const char* drives;
    EffectShows shows;
};

const std::vector<ControlRole>& ControlRoles();

// The row of `name`, or null.
const ControlRole* RoleOf(const std::string& name);

} // namespace edhost
