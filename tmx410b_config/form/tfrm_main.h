// The configuration tool's main form: connect button, port and speed
// selectors, status and message panels, and the page control with the pages
// of its page table (Setting, Read, UHF/EPC, Card, Test, Command, Firmware).
// Every exchange goes through the frame library's link, which lets the
// window paint and take input while it waits; the form is the link's host
// and each page's host.
#pragma once

#include <QMainWindow>
#include <memory>

#include "page_host.h"
#include "tmx/frame/link.h"

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TCardPage;
class TCommandPage;
class TFirmwarePage;
class TReadPage;
class TSettingPage;
class TTestPage;
class TUhfPage;

class TfrmMain : public QMainWindow, public tmx::LinkHost, public PageHost {
    Q_OBJECT

  public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    tmx::TmxLink& link() { return *link_; }
    // True while a handler or an exchange runs (tests and tools wait for it).
    bool busy() const { return handlers_ > 0 || link_->busy(); }

    // Form events.
    void FormCreate();
    void FormShow();
    void btnConnectClick();
    void cmbPortCloseUp();
    void mnuExitClick();
    void pcMainChange();

    // The form's own controls, by their component names.
    QPushButton* btnConnect() const { return btnConnect_; }
    QComboBox* cmbPort() const { return cmbPort_; }
    QComboBox* cmbBaud() const { return cmbBaud_; }
    QLabel* pnStatus() const { return pnStatus_; }
    QLabel* pnMsg() const { return pnMsg_; }
    QTabWidget* pcMain() const { return pcMain_; }
    QAction* mnuExit() const { return mnuExit_; }
    // The tab sheet of a page, by its component name ("tsCard").
    QWidget* sheet(const char* name) const;

    // The pages.
    TSettingPage& setting() const { return *setting_; }
    TReadPage& read() const { return *read_; }
    TUhfPage& uhf() const { return *uhf_; }
    TCardPage& card() const { return *card_; }
    TTestPage& test() const { return *test_; }
    TCommandPage& command() const { return *command_; }
    TFirmwarePage& firmware() const { return *firmware_; }

    // LinkHost
    std::string port_text() const override;
    std::string baud_text() const override;
    void pump() override;
    void pause_ms(uint32_t ms) override;
    void exchange_started(const tmx::ReplyText& blank) override;
    void request_shown(const tmx::RequestText& request) override;
    void reply_shown(const tmx::ReplyText& reply) override;
    void exchange_finished() override;
    void status_shown(const std::string& text) override;
    void model_applied(const tmx::ModelEnabling& enabling) override;

    // PageHost
    void report_ok() override;
    void report_error() override;
    void show_message(const QString& text) override;
    void show_status(const QString& text) override;
    void beep(int hz, int ms) override;
    void run(const std::function<void()>& handler) override;
    void set_upgrade_running(bool on) override { upgrade_running_ = on; }
    void show_caption(const QString& text) override;
    void set_form_enabled(bool enabled) override;
    void set_connect_enabled(bool enabled) override;
    void reconnect() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void build_pages();
    void report(bool ok);
    void close_link_for_reconnect();

    std::unique_ptr<tmx::TmxLink> link_;
    QPushButton* btnConnect_ = nullptr;
    QComboBox *cmbPort_ = nullptr, *cmbBaud_ = nullptr;
    QLabel *pnStatus_ = nullptr, *pnMsg_ = nullptr;
    QTabWidget* pcMain_ = nullptr;
    QAction* mnuExit_ = nullptr;
    TSettingPage* setting_ = nullptr;
    TReadPage* read_ = nullptr;
    TUhfPage* uhf_ = nullptr;
    TCardPage* card_ = nullptr;
    TTestPage* test_ = nullptr;
    TCommandPage* command_ = nullptr;
    TFirmwarePage* firmware_ = nullptr;
    bool shown_once_ = false;
    int handlers_ = 0;
    bool close_asked_ = false;
    bool upgrade_running_ = false;
};
