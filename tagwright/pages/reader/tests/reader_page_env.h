// A reader page against a simulated reader on a pty, with message boxes
// recorded (and answered) instead of shown.
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "corvel/corvel.h"
#include "gui/controls.h"
#include "page_link_fixture.h"
#include "recording_services.h"
#include "rfid_list_box.h"
#include "rfid_reader_dlg.h"
#include "sim/uhf_reader_sim.h"

namespace reader_test {

class PageEnv {
  public:
    explicit PageEnv(const std::string& scenario = {}) : pty(scenario) {
        page = std::make_unique<CRFIDReaderDlg>();
        page->show();
        started = pty.connect();
        if (!started) qWarning("simulated reader: %s", pty.error().c_str());
    }
    ~PageEnv() { page.reset(); }

    QWidget* w(int id) const { return page->control(id); }
    QLineEdit* edit(int id) const { return qobject_cast<QLineEdit*>(w(id)); }
    QAbstractButton* button(int id) const { return qobject_cast<QAbstractButton*>(w(id)); }
    QComboBox* combo(int id) const { return qobject_cast<QComboBox*>(w(id)); }
    QString text(int id) const { return gui::control_text(w(id)); }
    // Replaces a field's text the way an operator does: select all, type.
    void type(int id, const QString& value) {
        QLineEdit* e = edit(id);
        e->setFocus();
        e->selectAll();
        if (value.isEmpty()) {
            QTest::keyClick(e, Qt::Key_Backspace);
        } else {
            QTest::keyClicks(e, value);
        }
    }
    void click(int id) { QTest::mouseClick(w(id), Qt::LeftButton); }
    void tick(int id, bool on) {
        if (button(id)->isChecked() != on) click(id);
    }
    void choose(int id, int index) { combo(id)->setCurrentIndex(index); }
    sim::UhfReaderSim& reader() { return pty.reader(); }
    std::vector<std::string> sent() { return pty.reader().received_commands(); }
    QStringList log_lines() const {
        QStringList out;
        auto* list = page->log_list();
        for (int i = 0; i < list->GetCount(); ++i) out << list->GetText(i);
        return out;
    }

    gui::testing::InstalledRecordingServices services;
    // The simulated reader in a private port map, opened once the page (and
    // with it the page's link object) exists.
    page_test::ReaderOnPty pty;
    std::unique_ptr<CRFIDReaderDlg> page;
    bool started = false;
};

}  // namespace reader_test
