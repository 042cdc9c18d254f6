// The pages that the function-card, test and firmware work fills in. The
// form calls each builder once, at creation, and puts what it returns into
// the page's tab sheet; a builder may keep the form to run exchanges through
// TfrmMain::exchange() and to report with report_ok() / report_error().
#pragma once

class QWidget;
class TfrmMain;

QWidget* build_card_page(TfrmMain& form);
QWidget* build_test_page(TfrmMain& form);
QWidget* build_firmware_page(TfrmMain& form);
