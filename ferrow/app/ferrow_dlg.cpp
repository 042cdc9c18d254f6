/*
 * Runs the terminal's dialog: the constructor builds the controls, looks up the four lists,
 * connects the buttons and fills in the start values. From then on each click handler turns
 * control contents into a Terminal call and writes the outcome back as text or a message box. The
 * dialog keeps no port or file state of its own; that stays in the Terminal it refers to, which
 * must outlive it.
 */
#include "ferrow_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

#include "control_ids.h"
#include "gui/controls.h"
#include "gui/handler_table.h"
#include "gui/services.h"
#include "terminal.h"
#include "text_format.h"

using namespace ferrow;
using gui::control_text;
using gui::set_control_text;

namespace {

// port_name_for() adds one to the index, so an entry's place fixes its port: index 2 shows COM3
// and yields "COM3:".
const char* const kPorts[] = {"COM1", "COM2", "COM3", "COM4"};
// The order must match kBaudTable, because the index and not the text is passed on; index 11, the
// start selection, is 115200 in both.
const char* const kBauds[] = {"110",   "300",   "600",   "1200",  "2400",   "4800",   "9600",
                              "14400", "19200", "38400", "57600", "115200", "128000", "256000"};
const char* const kStopBits[] = {"1", "2"};
// apply_choice() reads these positions as 0 None, 1 Odd and 2 Even, so reordering the texts would
// set another parity than the one shown.
const char* const kParities[] = {"None", "Odd", "Even"};

template <size_t N>
void fill(QComboBox* list, const char* const (&entries)[N], int selected) {
    for (const char* e : entries) list->addItem(QString::fromUtf8(e));
    list->setCurrentIndex(selected);
}

}  // namespace

CFerrowDlg::CFerrowDlg(Terminal& terminal, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      terminal_(terminal),
      m_hIcon(terminal_icon()) {
    setWindowTitle(QStringLiteral("Brunolt Virtual COM Application"));
    QFont dialog_font = font();
    dialog_font.setPointSize(9);
    setFont(dialog_font);
    // The order of these calls matters: DoDataExchange() searches controls_, and OnInitDialog()
    // fills the lists through the pointers that it sets.
    controls_ = build_dialog_controls(this);
    DoDataExchange();
    bind_handlers();
    OnInitDialog();
}

QWidget* CFerrowDlg::control(int control_id) const {
    auto it = controls_.find(control_id);
    return it == controls_.end() ? nullptr : it->second;
}

void CFerrowDlg::DoDataExchange() {
    // A missing control or one of another class would leave a null pointer here, which
    // OnInitDialog() then dereferences; the template must keep all four as drop-down lists.
    m_cmbComPort = qobject_cast<QComboBox*>(control(kIdComPort));
    m_cmbBaudrate = qobject_cast<QComboBox*>(control(kIdBaudrate));
    m_cmbStopBit = qobject_cast<QComboBox*>(control(kIdStopBit));
    m_cmbParity = qobject_cast<QComboBox*>(control(kIdParity));
}

bool CFerrowDlg::OnInitDialog() {
    setWindowIcon(m_hIcon);
    // The COM Port list is the sorted one; its entries sort to this order.
    fill(m_cmbComPort, kPorts, 0);
    // The other lists keep insertion order: Open maps them by index.
    fill(m_cmbBaudrate, kBauds, 11);
    fill(m_cmbStopBit, kStopBits, 0);
    fill(m_cmbParity, kParities, 0);
    terminal_.clear_rx_counter();
    terminal_.set_show_rx(false);
    return true;
}

void CFerrowDlg::bind_handlers() {
    gui::bind_clicks(this, {
                               {kIdOpenPort, &CFerrowDlg::OnOpenPort},
                               {kIdClosePort, &CFerrowDlg::OnClosePort},
                               {kIdExit, &CFerrowDlg::OnExit},
                               {kIdShowRxData, &CFerrowDlg::OnShowRxData},
                               {kIdClearRxData, &CFerrowDlg::OnClearRxData},
                               {kIdClearRxCounter, &CFerrowDlg::OnClearRxCounter},
                               {kIdSendData, &CFerrowDlg::OnSendData},
                               {kIdClearTxData, &CFerrowDlg::OnClearTxData},
                               {kIdLoadFile, &CFerrowDlg::OnLoadFile},
                               {kIdSendFile, &CFerrowDlg::OnSendFile},
                           });
}

void CFerrowDlg::message(const QString& text) {
    gui::services().message_box(this, QCoreApplication::applicationName(), text);
}

void CFerrowDlg::OnOpenPort() {
    const PortChoice choice{m_cmbComPort->currentIndex(), m_cmbBaudrate->currentIndex(),
                            m_cmbStopBit->currentIndex(), m_cmbParity->currentIndex()};
    // Any status but Opened ends the handler after the message, so the counters keep their texts
    // and no receive thread is started.
    const Terminal::OpenResult result = terminal_.open_port(choice);
    if (result.status != Terminal::OpenStatus::Opened) {
        message(QString::fromStdString(result.message));
        return;
    }
    set_control_text(control(kIdRxCounter), QStringLiteral("0"));
    set_control_text(control(kIdTxCounter), QStringLiteral("0"));
    // Bytes that arrive while the message is up wait in the driver's queue.
    message(QStringLiteral("Open Successful"));
    terminal_.start_receive_thread();
}

void CFerrowDlg::OnClosePort() {
    terminal_.close_port();
}

void CFerrowDlg::OnExit() {
    terminal_.request_stop();
    // Accepting ends the dialog's modal exec(); CFerrowApp::InitInstance() then shuts the terminal
    // down before it destroys the dialog.
    accept();
}

void CFerrowDlg::OnShowRxData() {
    terminal_.set_show_rx(qobject_cast<QCheckBox*>(control(kIdShowRxData))->isChecked());
}

void CFerrowDlg::OnClearRxData() {
    set_control_text(control(kIdRxData), QString());
}

void CFerrowDlg::OnClearRxCounter() {
    set_control_text(control(kIdRxCounter), QStringLiteral("0"));
    terminal_.clear_rx_counter();
}

void CFerrowDlg::OnSendData() {
    // The edit's text as the handheld's edit returns it: CR LF line breaks.
    QString text = control_text(control(kIdTxData));
    // Each line break adds one character: "AB\nC" grows from four to five before it is sent.
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // A returned value is the error text; an empty optional means success, and only then is the Tx
    // counter rewritten, in the form hex_text() gives.
    if (auto error = terminal_.send_data(text.toStdU16String())) {
        message(QString::fromStdString(*error));
        return;
    }
    set_control_text(control(kIdTxCounter), QString::fromStdString(hex_text(terminal_.tx_count())));
}

void CFerrowDlg::OnClearTxData() {
    set_control_text(control(kIdTxData), QString());
}

void CFerrowDlg::OnLoadFile() {
    gui::FileRequest request;
    request.filters = {{QStringLiteral("All files (*.*)"), QStringLiteral("*.*")}};
    request.initial_name = QStringLiteral("*.*");
    request.file_must_exist = true;
    request.hide_read_only = true;
    const std::optional<QString> path = gui::services().open_file_name(nullptr, request);
    // Cancelling leaves the loaded file and the size on display as they were.
    if (!path) return;
    const Terminal::LoadResult result = terminal_.load_file(QFile::encodeName(*path).toStdString());
    if (!result.loaded) {
        message(QString::fromStdString(result.message));
        return;
    }
    set_control_text(control(kIdFileSize), QString::fromStdString(hex_text(result.size)));
}

void CFerrowDlg::OnSendFile() {
    terminal_.send_file();
}
