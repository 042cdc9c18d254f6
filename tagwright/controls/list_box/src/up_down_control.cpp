#include "up_down_control.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace tagwright::controls {

UpDownControl::UpDownControl(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setAutoRepeat(true);
    down_->setAutoRepeat(true);
    up_->setAccessibleName(QStringLiteral("Up"));
    down_->setAccessibleName(QStringLiteral("Down"));
    up_->setFocusPolicy(Qt::NoFocus);
    down_->setFocusPolicy(Qt::NoFocus);
    connect(up_, &QToolButton::clicked, this, [this] { step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDownControl::SetBuddy(QLineEdit* edit) {
    if (buddy_ != nullptr) buddy_->removeEventFilter(this);
    buddy_ = edit;
    if (buddy_ == nullptr) return;
    buddy_->installEventFilter(this);
    const QRect b = buddy_->geometry();
    const int w = width();
    setGeometry(b.x() + b.width() - w, b.y(), w, b.height());
    buddy_->resize(std::max(1, b.width() - w), b.height());
}

void UpDownControl::SetRange(int lower, int upper) {
    lower_ = std::min(lower, upper);
    upper_ = std::max(lower, upper);
}

void UpDownControl::SetPos(int pos) {
    if (buddy_ != nullptr) buddy_->setText(QString::number(std::clamp(pos, lower_, upper_)));
}

int UpDownControl::GetPos() const {
    bool ok = false;
    const int value = buddy_ != nullptr ? buddy_->text().toInt(&ok) : 0;
    return ok ? std::clamp(value, lower_, upper_) : lower_;
}

void UpDownControl::step(int delta) {
    if (buddy_ == nullptr || !isEnabled()) return;
    SetPos(GetPos() + delta);
}

bool UpDownControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == buddy_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDownControl::resizeEvent(QResizeEvent*) {
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}

}  // namespace tagwright::controls
