// Empty pages until their work lands: each keeps its tab and caption.
#include "extra_pages.h"

#include <QWidget>

namespace {
QWidget* empty_page(const char* name) {
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name) + "Content");
    return page;
}
}  // namespace

QWidget* build_card_page(TfrmMain&) {
    return empty_page("tsCard");
}
QWidget* build_test_page(TfrmMain&) {
    return empty_page("tsTest");
}
QWidget* build_firmware_page(TfrmMain&) {
    return empty_page("tsFirmware");
}
