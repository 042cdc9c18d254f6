// A combo box that tells its dialog when its list is about to drop down, so
// the dialog can refill it first (the list then opens with the new entries).
#pragma once

#include <QComboBox>

namespace gui {

class DropDownCombo : public QComboBox {
    Q_OBJECT

  public:
    explicit DropDownCombo(QWidget* parent = nullptr) : QComboBox(parent) {}
    void showPopup() override;

  signals:
    void droppingDown();
};

}  // namespace gui
