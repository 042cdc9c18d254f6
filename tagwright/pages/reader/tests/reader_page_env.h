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
#include "recording_services.h"
#include "rfid_list_box.h"
#include "rfid_reader_dlg.h"
#include "sim/uhf_reader_sim.h"
#include "uhf_test/support.h"

namespace reader_test {

class PageEnv {
  public:
    explicit PageEnv(const std::string& scenario = {}) {
        CorvelSetMessageHook(
            [this](const std::string& text, unsigned) { link_messages.push_back(text); });
        page = std::make_unique<CRFIDReaderDlg>();
        page->show();
        sim::UhfReaderSimOptions options;
        options.scenario_text = scenario;
        reader = std::make_unique<sim::UhfReaderSim>(options);
        std::string error;
        started = reader->start(&error);
        if (!started) qWarning("simulator: %s", error.c_str());
        started = started && link.Open(reader->port_name()) != 0;
        m_bConnectFlag = started ? 1 : 0;
    }
    ~PageEnv() {
        page.reset();
        if (reader) reader->stop();
        link.Close();
        CorvelSetMessageHook({});
    }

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
    std::vector<std::string> sent() const { return reader->received_commands(); }
    QStringList log_lines() const {
        QStringList out;
        auto* list = page->log_list();
        for (int i = 0; i < list->GetCount(); ++i) out << list->GetText(i);
        return out;
    }

    // The link sees only this test's simulator.
    uhf_test::PrivateDeviceFolders folders{"reader-page-test"};
    gui::testing::InstalledRecordingServices services;
    // Created before the page: a link object resets the library's flags.
    CCorvelApp link;
    std::unique_ptr<CRFIDReaderDlg> page;
    std::unique_ptr<sim::UhfReaderSim> reader;
    bool started = false;
    std::vector<std::string> link_messages;
};

}  // namespace reader_test
