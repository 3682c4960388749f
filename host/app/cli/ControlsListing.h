// ControlsListing — the list of the tool window's controls as the
// `controls` command prints it: a table per page for the terminal, JSON,
// or the Markdown of docs/controls.md.
#pragma once

#include "ControlCatalog.h"

#include <ostream>
#include <vector>

namespace edhost {

void PrintControlsText(const std::vector<ControlEntry>& controls, std::ostream& out);
void PrintControlsJson(const std::vector<ControlEntry>& controls, std::ostream& out);
void PrintControlsMarkdown(const std::vector<ControlEntry>& controls, std::ostream& out);

// What the control drives, from ControlRoles, with where it shows.
std::string DrivesText(const ControlEntry& entry);

} // namespace edhost
