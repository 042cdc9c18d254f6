// Context menus a log list can show, by resource number.
#pragma once

class QMenu;
class QWidget;

namespace tagwright::controls {

// The first popup of menu `resource` (only 143 exists), each action carrying
// its command number as data; nullptr for an unknown number.
QMenu* create_list_box_menu(int resource, QWidget* parent);

}  // namespace tagwright::controls
