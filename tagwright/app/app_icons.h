// The program's pictures: the program icon (128) and the tab icons (135 the
// reader and multi-read pages, 136 the remote-control page). Taken from the
// resource library when it is built, else drawn here.
#pragma once

#include <QIcon>

namespace tagwright::app {

QIcon icon_by_number(int number);

}  // namespace tagwright::app
