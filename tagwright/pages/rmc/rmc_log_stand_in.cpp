#include "rmc_log_stand_in.h"

namespace {

constexpr QRgb kColours[18] = {
    qRgb(0, 0, 0),       qRgb(255, 255, 255), qRgb(128, 0, 0),   qRgb(0, 128, 0),
    qRgb(128, 128, 0),   qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128),
    qRgb(192, 192, 192), qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),
    qRgb(255, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255),
    qRgb(255, 128, 0),   qRgb(0, 64, 128),
};
constexpr int kTextColourRole = Qt::UserRole + 1;
constexpr int kBackColourRole = Qt::UserRole + 2;

QColor colour(unsigned index) {
    return QColor(kColours[index < 18 ? index : 0]);
}

}  // namespace

CRmcLogStandIn::CRmcLogStandIn(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
}

int CRmcLogStandIn::AddLine(const QString& text, unsigned text_colour, unsigned char back_colour) {
    QString shown = text;
    shown.replace('\r', ' ').replace('\n', ' ');
    auto* item = new QListWidgetItem(shown, this);
    item->setForeground(colour(text_colour));
    item->setBackground(colour(back_colour));
    item->setData(kTextColourRole, static_cast<int>(text_colour));
    item->setData(kBackColourRole, static_cast<int>(back_colour));
    scrollToItem(item);
    log_writer_.write(text.toStdString(), m_strLogPath.toStdString(), m_strLogPath2.toStdString());
    return count() - 1;
}

QString CRmcLogStandIn::GetText(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

int CRmcLogStandIn::GetLineTextColour(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->data(kTextColourRole).toInt() : 0;
}

int CRmcLogStandIn::GetLineBackColour(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->data(kBackColourRole).toInt() : 1;
}
