#include "reader_log_list.h"

#if !defined(TAGWRIGHT_HAVE_LIST_BOX)

#include <QListWidgetItem>

namespace tagwright::reader {

namespace {
constexpr int kTextColourRole = Qt::UserRole;
constexpr int kBackColourRole = Qt::UserRole + 1;
}  // namespace

ReaderLogList::ReaderLogList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

int ReaderLogList::AddLine(const QString& text, unsigned text_colour, unsigned char back_colour) {
    const QByteArray bytes = text.toLatin1();
    const std::string shown = protocol::log_display_text({bytes.constData(), size_t(bytes.size())});
    if (!shown.empty())
        writer_.write(shown, m_strLogPath.toStdString(), m_strLogPath2.toStdString());
    auto* item = new QListWidgetItem(QString::fromLatin1(shown.data(), int(shown.size())));
    item->setData(kTextColourRole, text_colour >= 18 ? 0 : int(text_colour));
    item->setData(kBackColourRole, int(back_colour));
    addItem(item);
    scrollToItem(item);
    return count() - 1;
}

int ReaderLogList::GetLineTextColour(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->data(kTextColourRole).toInt() : 0;
}

int ReaderLogList::GetLineBackColour(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->data(kBackColourRole).toInt() : 1;
}

QString ReaderLogList::GetText(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

void ReaderLogList::Redraw() {
    viewport()->update();
    update();
}

}  // namespace tagwright::reader

#endif
