// An up-down control: two arrow buttons that step the number in a buddy edit
// within a range; Up and Down in the buddy step it too.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace tagwright::controls {

class UpDownControl : public QWidget {
    Q_OBJECT

  public:
    explicit UpDownControl(QWidget* parent = nullptr);

    // Takes `edit` as the buddy and moves to its right edge inside it, the
    // edit giving up the width.
    void SetBuddy(QLineEdit* edit);
    void SetRange(int lower, int upper);
    // Clamped to the range and written into the buddy.
    void SetPos(int pos);
    // The buddy's number, clamped to the range (the lower end when it is no
    // number).
    int GetPos() const;

    QToolButton* up_button() const { return up_; }
    QToolButton* down_button() const { return down_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void step(int delta);

    QLineEdit* buddy_ = nullptr;
    QToolButton* up_;
    QToolButton* down_;
    int lower_ = 0;
    int upper_ = 100;
};

}  // namespace tagwright::controls
