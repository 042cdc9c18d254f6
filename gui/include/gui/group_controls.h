// Enabling the controls of a group box together.
#pragma once

class QWidget;

namespace gui {

// If `group` is a group box, enables or disables every sibling control whose
// rectangle lies strictly inside the box's on all four sides. Controls on the
// box's edge (a check box in its caption line) are left alone, and so is
// everything when `group` is null or not a group box.
void EnableGroupControls(QWidget* group, bool enable);

}  // namespace gui
