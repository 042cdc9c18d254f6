// The Firmware page: firmware file, type and version, progress and upgrade.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "extra_pages.h"
#include "form_widgets.h"
#include "gui/controls.h"
#include "gui/services.h"
#include "tfrm_main.h"
#include "tmx/session/upgrade.h"

namespace {

// The form as the upgrade sees it. The cursor is kept balanced: the
// upgrade may ask for it more than once.
class FormUpgradeHost : public tmx::session::UpgradeHost {
  public:
    FormUpgradeHost(TfrmMain& form, TFirmwarePage& page) : form_(form), page_(page) {}
    ~FormUpgradeHost() override { busy_cursor(false); }
    void form_enabled(bool enabled) override {
        form_.setEnabled(enabled);
        form_.pump();
    }
    void busy_cursor(bool busy) override {
        if (busy == busy_) return;
        busy_ = busy;
        busy ? QApplication::setOverrideCursor(Qt::WaitCursor)
             : QApplication::restoreOverrideCursor();
    }
    void message(std::string_view text) override {
        form_.pnMsg->setText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
    }
    void status(std::string_view text) override {
        form_.pnStatus->setText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
    }
    void beep(int hz, int ms) override { gui::services().beep(hz, ms); }
    void progress(int position, int maximum) override {
        page_.pbProc->setMaximum(maximum);
        page_.pbProc->setValue(position);
    }
    void firmware_shown(const std::string& type, const std::string& version) override {
        page_.edCodeType->setText(QString::fromStdString(type));
        page_.edCodeVersion->setText(QString::fromStdString(version));
    }
    void show_handler() override { form_.reconnect(); }

  private:
    TfrmMain& form_;
    TFirmwarePage& page_;
    bool busy_ = false;
};

}  // namespace

TFirmwarePage::TFirmwarePage(TfrmMain& form) : form_(form) {
    setObjectName(QStringLiteral("tsFirmwareContent"));
    auto* gb = form::group(this, "gbFirmware", QStringLiteral("Firmware upgrade"), 8, 4, 720, 300);
    auto labelled = [&](const char* name, const QString& caption, int y, int w) {
        QLabel* l = form::label(gb, caption, 10, y, 150, 23, Qt::AlignRight | Qt::AlignVCenter);
        QLineEdit* e =
            form::edit(gb, name, QString(), 166, y, w, 23, gui::accessible_text(caption));
        gui::set_buddy(l, e);
        return e;
    };
    edFile = labelled("edFile", QStringLiteral("Firmware file path:"), 30, 540);
    edFile->setReadOnly(true);
    btnFile = form::button(gb, "btnFile", QStringLiteral("Select firmware file"), 166, 62, 200, 30);
    edCodeType = labelled("edCodeType", QStringLiteral("Firmware type:"), 106, 200);
    edCodeVersion = labelled("edCodeVersion", QStringLiteral("Firmware version:"), 136, 200);
    QLabel* l = form::label(gb, QStringLiteral("Upgrade progress:"), 10, 176, 150, 23,
                            Qt::AlignRight | Qt::AlignVCenter);
    pbProc = new QProgressBar(gb);
    pbProc->setObjectName(QStringLiteral("pbProc"));
    pbProc->setGeometry(166, 176, 540, 23);
    pbProc->setRange(0, 100);
    pbProc->setValue(0);
    pbProc->setAccessibleName(QStringLiteral("Upgrade progress"));
    gui::set_buddy(l, pbProc);
    btnUpgrade =
        form::button(gb, "btnUpgrade", QStringLiteral("Start firmware upgrade"), 166, 216, 200, 34);
    connect(btnFile, &QPushButton::clicked, this, [this] {
        if (!form_.busy()) form_.run_handler([this] { btnFileClick(); });
    });
    connect(btnUpgrade, &QPushButton::clicked, this, [this] {
        if (!form_.busy()) form_.run_handler([this] { btnUpgradeClick(); });
    });
}

void TFirmwarePage::btnFileClick() {
    FormUpgradeHost host(form_, *this);
    if (!tmx::session::prepare_firmware_selection(form_.link(), host)) return;
    gui::FileRequest r;
    r.filters = {{QStringLiteral("Firmware files (*.wfw)"), QStringLiteral("*.wfw")}};
    auto chosen = gui::services().open_file_name(this, r);
    if (!chosen) return;
    edFile->setText(*chosen);
    tmx::session::load_firmware(host, edFile->text().toStdString(), form_.link().version().model,
                                settings);
}

void TFirmwarePage::btnUpgradeClick() {
    FormUpgradeHost host(form_, *this);
    form_.set_upgrade_running(true);
    tmx::session::run_upgrade(form_.link(), host, edFile->text().toStdString(), settings);
    form_.set_upgrade_running(false);
}

QWidget* build_firmware_page(TfrmMain& form) {
    return new TFirmwarePage(form);
}
