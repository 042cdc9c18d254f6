#include "gui/drop_down_combo.h"

namespace gui {

void DropDownCombo::showPopup() {
    emit droppingDown();
    QComboBox::showPopup();
}

}  // namespace gui
