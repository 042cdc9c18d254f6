// The program's pictures: the program icon (128) and the tab icons (135 the
// reader and multi-read pages, 136 the remote-control page), from the
// resource library; a null icon for any other number.
#pragma once

#include <QIcon>

namespace tagwright::app {

QIcon icon_by_number(int number);

}  // namespace tagwright::app
