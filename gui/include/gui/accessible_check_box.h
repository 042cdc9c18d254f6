// Check boxes as a screen reader works them: its "toggle" action clicks the
// box, so the box's click handler runs exactly as for a mouse click or the
// space bar (Qt's own interface only flips the state, and the handler,
// bound to clicked(), never hears of it).
#pragma once

namespace gui {

// Installs the interface for every QCheckBox of the program (once; later
// calls do nothing). build_controls calls it.
void install_accessible_check_boxes();

}  // namespace gui
