// The Firmware page: firmware file, type and version, progress and upgrade.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "firmware_page.h"
#include "form_template.h"
#include "gui/controls.h"
#include "gui/services.h"
#include "tmx/session/upgrade.h"

namespace {

// The form as the upgrade sees it. The cursor is kept balanced: the
// upgrade may ask for it more than once.
class FormUpgradeHost : public tmx::session::UpgradeHost {
  public:
    FormUpgradeHost(PageHost& form, TFirmwarePage& page) : form_(form), page_(page) {}
    ~FormUpgradeHost() override { busy_cursor(false); }
    void form_enabled(bool enabled) override {
        form_.set_form_enabled(enabled);
        form_.pump();
    }
    void busy_cursor(bool busy) override {
        if (busy == busy_) return;
        busy_ = busy;
        busy ? QApplication::setOverrideCursor(Qt::WaitCursor)
             : QApplication::restoreOverrideCursor();
    }
    void message(std::string_view text) override {
        form_.show_message(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
    }
    void status(std::string_view text) override {
        form_.show_status(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
    }
    void beep(int hz, int ms) override { form_.beep(hz, ms); }
    void progress(int position, int maximum) override { page_.show_progress(position, maximum); }
    void firmware_shown(const std::string& type, const std::string& version) override {
        page_.show_firmware(QString::fromStdString(type), QString::fromStdString(version));
    }
    void show_handler() override { form_.reconnect(); }
    void load_refused(std::string_view reason) override {
        if (reason.empty()) return;
        gui::services().message_box(
            &page_, QString::fromLatin1(tmx::kTitle),
            QStringLiteral("The firmware file was not loaded: %1.")
                .arg(QString::fromUtf8(reason.data(), static_cast<int>(reason.size()))),
            gui::MessageIcon::Error);
    }
    // A reader in its loader that this computer did not send there: only
    // the operator knows which model it is.
    bool accept_unknown_model(const std::string& file_type) override {
        return gui::services().message_box(
                   &page_, QString::fromLatin1(tmx::kTitle),
                   QStringLiteral("The reader is in its loader and its model is not known. "
                                  "Download the firmware for %1 into it?")
                       .arg(QString::fromStdString(file_type)),
                   gui::MessageIcon::Question,
                   gui::MessageButtons::YesNo) == gui::MessageAnswer::Yes;
    }

  private:
    PageHost& form_;
    TFirmwarePage& page_;
    bool busy_ = false;
};

}  // namespace

namespace {

using K = gui::ControlKind;

const form::Template kFirmware = {
    {"", K::Label, "Firmware file path:", 10, 30, 150, 23, "edFile"},
    {"edFile", K::ReadOnlyEdit, "", 166, 30, 540, 23},
    {"btnFile", K::Button, "Select firmware file", 166, 62, 200, 30},
    {"", K::Label, "Firmware type:", 10, 106, 150, 23, "edCodeType"},
    {"edCodeType", K::Edit, "", 166, 106, 200, 23},
    {"", K::Label, "Firmware version:", 10, 136, 150, 23, "edCodeVersion"},
    {"edCodeVersion", K::Edit, "", 166, 136, 200, 23},
    {"", K::Label, "Upgrade progress:", 10, 176, 150, 23, "pbProc"},
    {"pbProc", K::Custom, "Upgrade progress", 166, 176, 540, 23},
    {"btnUpgrade", K::Button, "Start firmware upgrade", 166, 216, 200, 34},
};

}  // namespace

TFirmwarePage::TFirmwarePage(tmx::TmxLink& link, PageHost& host) : link_(link), host_(host) {
    setObjectName(QStringLiteral("tsFirmwareContent"));
    auto* gb = form::build_group(this, "gbFirmware", "Firmware upgrade", 8, 4, 720, 300);
    const form::Controls c = form::build(
        gb, kFirmware, [](const form::Control&, QWidget* p) { return new QProgressBar(p); });
    for (auto* l : gb->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edFile_ = c.get<QLineEdit>("edFile");
    btnFile_ = c.get<QPushButton>("btnFile");
    edCodeType_ = c.get<QLineEdit>("edCodeType");
    edCodeVersion_ = c.get<QLineEdit>("edCodeVersion");
    pbProc_ = c.get<QProgressBar>("pbProc");
    pbProc_->setRange(0, 100);
    pbProc_->setValue(0);
    btnUpgrade_ = c.get<QPushButton>("btnUpgrade");
    connect(btnFile_, &QPushButton::clicked, this,
            [this] { host_.run([this] { btnFileClick(); }); });
    connect(btnUpgrade_, &QPushButton::clicked, this,
            [this] { host_.run([this] { btnUpgradeClick(); }); });
}

void TFirmwarePage::btnFileClick() {
    FormUpgradeHost host(host_, *this);
    // A reader left in its loader by an upgrade that did not finish takes a
    // file all the same: the upgrade finishes there. It has no model text to
    // check the file's type against.
    bool in_loader = false;
    if (link_.connected() && link_.version().text.empty()) {  // the bridge without a reader
        link_.disconnect();
        link_.clear_connected();
    }
    if (!link_.connected() && !link_.connect()) {
        in_loader = link_.failure() == tmx::LinkFailure::InLoader;
        if (!in_loader) {
            host.status(tmx::kNoConnect);
            host.message(tmx::kNoConnect);
            host.beep(tmx::session::kFailBeepHz, tmx::session::kUpgradeBeepMs);
            return;
        }
        host_.show_status(QString::fromLatin1(kMsgInLoader));
    }
    host.progress(0, 50);
    host.message("");
    gui::FileRequest r;
    r.filters = {{QStringLiteral("Firmware files (*.wfw)"), QStringLiteral("*.wfw")}};
    auto chosen = gui::services().open_file_name(this, r);
    if (!chosen) return;
    edFile_->setText(*chosen);
    tmx::session::load_firmware(host, edFile_->text().toStdString(), link_.version().model,
                                settings, false, !in_loader);
}

void TFirmwarePage::btnUpgradeClick() {
    FormUpgradeHost host(host_, *this);
    host_.set_upgrade_running(true);
    tmx::session::run_upgrade(link_, host, edFile_->text().toStdString(), settings);
    host_.set_upgrade_running(false);
}

void TFirmwarePage::show_progress(int position, int maximum) {
    pbProc_->setMaximum(maximum);
    pbProc_->setValue(position);
}

void TFirmwarePage::show_firmware(const QString& type, const QString& version) {
    edCodeType_->setText(type);
    edCodeVersion_->setText(version);
}
