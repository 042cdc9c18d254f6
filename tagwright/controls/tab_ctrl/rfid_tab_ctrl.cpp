#include "rfid_tab_ctrl.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <algorithm>

CRFIDTabBar::CRFIDTabBar(QWidget* parent) : QTabBar(parent) {
    setShape(QTabBar::RoundedSouth);
    setIconSize(QSize(16, 16));
    setExpanding(false);
    setDrawBase(false);
    setAccessibleName(QStringLiteral("Pages"));
}

QSize CRFIDTabBar::tabSizeHint(int index) const {
    QSize size = QTabBar::tabSizeHint(index);
    for (int i = 0; i < count(); ++i)
        size.setWidth(std::max(size.width(), QTabBar::tabSizeHint(i).width()));
    return size;
}

CRFIDTabCtrl::CRFIDTabCtrl(QWidget* parent) : QWidget(parent), bar_(this) {
    connect(&bar_, &QTabBar::currentChanged, this, [this](int) {
        if (!quiet_) emit selChange();
    });
}

void CRFIDTabCtrl::SetImageList(const QList<QIcon>& images) {
    images_ = images;
}

int CRFIDTabCtrl::InsertItem(int index, const QString& text, int image) {
    quiet_ = true;  // the first tab becomes current without a choice
    const QIcon icon = image >= 0 && image < images_.size() ? images_[image] : QIcon();
    const int at = bar_.insertTab(index, icon, text);
    bar_.setTabToolTip(at, QString(text).remove(QLatin1Char('&')));
    quiet_ = false;
    resizeEvent(nullptr);
    return at;
}

int CRFIDTabCtrl::GetItemCount() const {
    return bar_.count();
}

int CRFIDTabCtrl::GetCurSel() const {
    return bar_.currentIndex();
}

int CRFIDTabCtrl::SetCurSel(int index) {
    const int old = bar_.currentIndex();
    if (index < 0 || index >= bar_.count()) return -1;
    quiet_ = true;
    bar_.setCurrentIndex(index);
    quiet_ = false;
    return old;
}

int CRFIDTabCtrl::TabRowHeight() const {
    return std::max(25, bar_.sizeHint().height() + 2);
}

void CRFIDTabCtrl::resizeEvent(QResizeEvent*) {
    const int h = bar_.sizeHint().height();
    bar_.setGeometry(2, height() - TabRowHeight() + 1, width() - 4, h);
}

void CRFIDTabCtrl::paintEvent(QPaintEvent*) {
    // The frame of the page area, open towards the tabs.
    QPainter p(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = QRect(0, 0, width(), height() - TabRowHeight() + 2);
    frame.shape = QTabBar::RoundedSouth;
    frame.tabBarSize = bar_.sizeHint();
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &p, this);
}
