// The Card page: the card grid as a table model and view, and its buttons.
#include <QAbstractTableModel>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextCursor>

#include "card_page.h"
#include "form_template.h"
#include "gui/controls.h"
#include "gui/services.h"
#include "platform/user_file.h"
#include "tmx/frame/model.h"
#include "tmx_files/function_keys.h"
#include "typed_number.h"

using tmx::session::CardGrid;

class CardGridModel : public QAbstractTableModel {
  public:
    explicit CardGridModel(const CardGrid& grid, QObject* parent)
        : QAbstractTableModel(parent), grid_(grid) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : grid_.shown_rows();
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : CardGrid::kColumns;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
        const auto row = grid_.shown_row(index.row() + 1);
        const std::string* cells[] = {&row.number, &row.uid, &row.code, &row.name};
        return QString::fromStdString(*cells[index.column()]);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
        return QString::fromLatin1(CardGrid::kTitles[section]);
    }
    void changed() {
        beginResetModel();
        endResetModel();
    }

  private:
    const CardGrid& grid_;
};

namespace {

// Far more than a full table of cards; a larger file is not a card file.
constexpr uint64_t kMaxCardFileBytes = 1 << 20;

QString program_folder() {
    return QCoreApplication::applicationDirPath();
}

gui::FileRequest card_file_request(std::string_view name) {
    gui::FileRequest r;
    r.filters = {{QStringLiteral("txt files(*.txt)"), QStringLiteral("*.txt")}};
    r.initial_dir = program_folder();
    r.initial_name = QDir(program_folder())
                         .filePath(QString::fromLatin1(name.data(), static_cast<int>(name.size())));
    return r;
}

// Hourglass for as long as it lives.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

namespace {

using K = gui::ControlKind;

form::Template card_group() {
    constexpr int x = 512;
    return {
        {"sgdCardData", K::Custom, "Function cards", 10, 22, 490, 434},
        {"", K::Label, "Start No:", x, 22, 60, 23, "edtStartCardNo"},
        {"edtStartCardNo", K::Edit, "1", x + 64, 22, 120, 23},
        {"", K::Label, "End No:", x, 50, 60, 23, "edtEndCardNo"},
        {"edtEndCardNo", K::Edit, "10", x + 64, 50, 120, 23},
        {"btnReadAllCard", K::Button, "Read All Function Card", x, 80, 196, 28},
        {"btnWriteAllCard", K::Button, "Write All Function Card", x, 112, 196, 28},
        {"btnClearAllCard", K::Button, "Clear All Function Card", x, 144, 196, 28},
        {"btnSaveFile", K::Button, "Save To File", x, 184, 196, 28},
        {"btnReadFile", K::Button, "Load Form File", x, 216, 196, 28},
        {"", K::Label, "NO:", x, 262, 60, 23, "edCardNo"},
        {"edCardNo", K::ReadOnlyEdit, "001", x + 64, 262, 120, 23},
        {"", K::Label, "UID:", x, 290, 60, 23, "edCardUID"},
        {"edCardUID", K::Edit, "00000000", x + 64, 290, 120, 23},
        {"", K::Label, "FUN:", x, 318, 60, 23, "edCardFUN"},
        {"edCardFUN", K::Edit, "000", x + 64, 318, 120, 23},
        {"btnCardFUN", K::Button, "?", x + 186, 318, 20, 23},
        {"btnCardAdd", K::Button, "Add", x, 352, 96, 28},
        {"btnCardUpdate", K::Button, "Update", x + 100, 352, 96, 28},
        {"moCardFUN", K::Custom, "Function codes", 300, 22, 200, 434},
    };
}

}  // namespace

TCardPage::TCardPage(tmx::TmxLink& link, PageHost& host) : link_(link), host_(host) {
    setObjectName(QStringLiteral("tsCardContent"));
    auto* gb = form::build_group(this, "gbCard", "Function card manager", 8, 4, 720, 466);
    // The grid and the help memo come from the template's Custom entries.
    const form::Controls c =
        form::build(gb, card_group(), [](const form::Control& e, QWidget* p) -> QWidget* {
            if (e.name == "sgdCardData") return new QTableView(p);
            if (e.name == "moCardFUN") return new QPlainTextEdit(p);
            return nullptr;
        });
    sgdCardData_ = c.get<QTableView>("sgdCardData");
    gui::name_control(sgdCardData_, QStringLiteral("Function cards"));
    model_ = new CardGridModel(grid_, sgdCardData_);
    sgdCardData_->setModel(model_);
    sgdCardData_->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgdCardData_->setSelectionMode(QAbstractItemView::SingleSelection);
    sgdCardData_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid (the arrows move inside it).
    sgdCardData_->setTabKeyNavigation(false);
    sgdCardData_->verticalHeader()->setVisible(false);
    sgdCardData_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sgdCardData_->verticalHeader()->setDefaultSectionSize(CardGrid::kRowHeight);
    for (int col = 0; col < CardGrid::kColumns; ++col)
        sgdCardData_->setColumnWidth(col, CardGrid::kColumnWidths[col]);
    connect(sgdCardData_, &QTableView::clicked, this,
            [this](const QModelIndex& i) { sgdCardDataClick(i.row() + 1); });

    // Card numbers are two bytes: up to 65535, five digits.
    for (const auto& [name, max_length] : {std::pair{"edtStartCardNo", 5},
                                           {"edtEndCardNo", 5},
                                           {"edCardNo", 32767},
                                           {"edCardUID", 8},
                                           {"edCardFUN", 3}}) {
        auto* e = c.get<QLineEdit>(name);
        e->setMaxLength(max_length);
        for (auto* l : gb->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (l->buddy() == e) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    edtStartCardNo_ = c.get<QLineEdit>("edtStartCardNo");
    edtEndCardNo_ = c.get<QLineEdit>("edtEndCardNo");
    edCardNo_ = c.get<QLineEdit>("edCardNo");
    edCardUID_ = c.get<QLineEdit>("edCardUID");
    edCardFUN_ = c.get<QLineEdit>("edCardFUN");
    btnReadAllCard_ = c.get<QPushButton>("btnReadAllCard");
    btnWriteAllCard_ = c.get<QPushButton>("btnWriteAllCard");
    btnClearAllCard_ = c.get<QPushButton>("btnClearAllCard");
    btnSaveFile_ = c.get<QPushButton>("btnSaveFile");
    btnReadFile_ = c.get<QPushButton>("btnReadFile");
    btnCardFUN_ = c.get<QPushButton>("btnCardFUN");
    gui::name_control(btnCardFUN_, QStringLiteral("Function codes"));
    btnCardAdd_ = c.get<QPushButton>("btnCardAdd");
    btnCardUpdate_ = c.get<QPushButton>("btnCardUpdate");

    moCardFUN_ = c.get<QPlainTextEdit>("moCardFUN");
    gui::name_control(moCardFUN_, QStringLiteral("Function codes"));
    moCardFUN_->setReadOnly(true);
    for (const auto& line : tmx::files::function_help_lines())
        moCardFUN_->appendPlainText(QString::fromStdString(line));
    moCardFUN_->moveCursor(QTextCursor::Start);  // opens at code 001, not at the last line
    moCardFUN_->setVisible(false);

    using Handler = void (TCardPage::*)();
    const std::pair<QPushButton*, Handler> handlers[] = {
        {btnReadAllCard_, &TCardPage::btnReadAllCardClick},
        {btnWriteAllCard_, &TCardPage::btnWriteAllCardClick},
        {btnClearAllCard_, &TCardPage::btnClearAllCardClick},
        {btnSaveFile_, &TCardPage::btnSaveFileClick},
        {btnReadFile_, &TCardPage::btnReadFileClick},
        {btnCardAdd_, &TCardPage::btnCardAddClick},
        {btnCardUpdate_, &TCardPage::btnCardUpdateClick},
        {btnCardFUN_, &TCardPage::btnCardFUNClick},
    };
    for (const auto& [button, handler] : handlers)
        connect(button, &QPushButton::clicked, this, [this, handler = handler] {
            // A press of "Cancel" during Read All or Write All stops it between cards.
            if (running_) {
                if (handler == &TCardPage::btnReadAllCardClick ||
                    handler == &TCardPage::btnWriteAllCardClick)
                    cancel_ = true;
                return;
            }
            host_.run([this, handler] {
                running_ = true;
                (this->*handler)();
                running_ = false;
            });
        });
    ResetGrid();
}

void TCardPage::refresh() {
    model_->changed();
    host_.pump();
}

void TCardPage::ResetGrid() {
    btnCardUpdate_->setEnabled(false);
    grid_.reset();
    model_->changed();
}

namespace {

// The button that started a run reads "Cancel" until the run is over; its
// name follows.
class CancelCaption {
  public:
    explicit CancelCaption(QPushButton* button) : button_(button), caption_(button->text()) {
        gui::set_button_caption(button_, QStringLiteral("Cancel"));
    }
    ~CancelCaption() { gui::set_button_caption(button_, caption_); }

  private:
    QPushButton* button_;
    QString caption_;
};

}  // namespace

// A run that left cards out (refused, silent, cut short by the reader or the
// numbers) is a failure, with how many cards and why; a cancel is the
// operator's own.
void TCardPage::report_run(tmx::session::CardRunEnd end,
                           const std::optional<std::string>& shortfall) {
    if (end == tmx::session::CardRunEnd::Cancelled || !shortfall) {
        host_.report_ok();
        return;
    }
    // The panel says it while the message box is open.
    host_.report_error();
    gui::services().message_box(this, QString::fromLatin1(tmx::kTitle),
                                QString::fromStdString(*shortfall) + '.',
                                gui::MessageIcon::Warning);
}

void TCardPage::btnReadAllCardClick() {
    // Card numbers are two bytes; a text that is no number reads from 1 to 100.
    const auto start = typed_number(this, {"Start No", 0, tmx::files::kMaxCardNumber, 1, false},
                                    edtStartCardNo_->text());
    const auto end = start
                         ? typed_number(this, {"End No", 0, tmx::files::kMaxCardNumber, 100, false},
                                        edtEndCardNo_->text())
                         : std::nullopt;
    if (!end) {
        host_.report_error();
        return;
    }
    ResetGrid();
    host_.pump();
    tmx::session::ReadAllResult r;
    {
        WaitCursor wait;
        CancelCaption cancel(btnReadAllCard_);
        cancel_ = false;
        r = tmx::session::read_all_cards(link_, grid_, std::to_string(*start), std::to_string(*end),
                                         tmx::session::CardRunControl{&cancel_});
        edtStartCardNo_->setText(QString::number(r.range.start));
        edtEndCardNo_->setText(QString::number(r.range.end));
    }
    refresh();
    report_run(r.end, tmx::session::read_all_shortfall(r));
}

void TCardPage::btnWriteAllCardClick() {
    if (!grid_.has_data()) return;
    tmx::session::WriteAllResult r;
    {
        WaitCursor wait;
        CancelCaption cancel(btnWriteAllCard_);
        cancel_ = false;
        r = tmx::session::write_all_cards(link_, grid_, tmx::session::CardRunControl{&cancel_});
    }
    refresh();
    report_run(r.end, tmx::session::write_all_shortfall(r, grid_));
}

void TCardPage::btnClearAllCardClick() {
    ResetGrid();
    const bool ok = tmx::session::clear_all_cards(link_, grid_);
    refresh();
    ok ? host_.report_ok() : host_.report_error();
}

void TCardPage::sgdCardDataClick(int row_index) {
    moCardFUN_->setVisible(false);
    host_.show_caption(QString::number(row_index));
    if (row_index <= 0) return;
    btnCardUpdate_->setEnabled(true);
    const auto row = grid_.shown_row(row_index);
    edCardNo_->setText(QString::fromStdString(row.number));
    edCardUID_->setText(QString::fromStdString(row.uid));
    edCardFUN_->setText(QString::fromStdString(row.code));
}

// The function code typed for Add and Update: one byte; a text that is no
// number leaves the row's code empty, as the grid has it.
bool TCardPage::code_fits() {
    return typed_number(this, {"FUN", 0, tmx::files::kMaxFunctionCode, -1, false},
                        edCardFUN_->text())
        .has_value();
}

void TCardPage::btnCardAddClick() {
    if (!code_fits()) return;
    grid_.add(edCardUID_->text().toStdString(), edCardFUN_->text().toStdString());
    model_->changed();
}

void TCardPage::btnCardUpdateClick() {
    if (!code_fits()) return;
    grid_.update(edCardNo_->text().toStdString(), edCardUID_->text().toStdString(),
                 edCardFUN_->text().toStdString());
    model_->changed();
}

void TCardPage::btnCardFUNClick() {
    moCardFUN_->setVisible(!moCardFUN_->isVisible());
}

void TCardPage::btnSaveFileClick() {
    if (!grid_.has_data()) return;
    auto chosen =
        gui::services().save_file_name(this, card_file_request(tmx::files::kCardSaveFileName));
    if (!chosen) return;
    const std::string name = tmx::files::complete_card_file_name(chosen->toStdString());
    platform::UserFileStatus saved;
    {
        WaitCursor wait;
        // Written beside the old file and put in its place only when whole, so
        // a failed save never loses the cards saved before.
        saved = platform::write_user_file(name, tmx::files::write_card_file(grid_.rows()));
    }
    if (saved.ok()) return;
    // The operator must not believe the cards are kept: the panel says so
    // while the message box is still open.
    host_.report_error();
    gui::services().message_box(
        this, QString::fromLatin1(tmx::kTitle),
        QStringLiteral("The cards were not saved to %1: %2.")
            .arg(QString::fromStdString(name),
                 QString::fromLocal8Bit(platform::user_file_error_text(saved).c_str())),
        gui::MessageIcon::Error);
}

void TCardPage::btnReadFileClick() {
    ResetGrid();
    auto chosen =
        gui::services().open_file_name(this, card_file_request(tmx::files::kCardLoadFileName));
    if (chosen) {
        const std::string name = tmx::files::complete_card_file_name(chosen->toStdString());
        // Only a regular file of sane size loads; a FIFO or device named by
        // mistake is passed over like a missing file instead of hanging.
        if (!name.empty()) {
            const platform::UserFileRead file = platform::read_user_file(name, kMaxCardFileBytes);
            if (file.ok()) {
                {
                    WaitCursor wait;
                    grid_.load(std::string(file.bytes.begin(), file.bytes.end()));
                }
                // A number beyond its bytes would be written as another card.
                if (const auto bad = tmx::files::card_rows_out_of_range(grid_.rows())) {
                    ResetGrid();
                    refresh();
                    host_.report_error();  // shown while the message box is open
                    gui::services().message_box(
                        this, QString::fromLatin1(tmx::kTitle),
                        QStringLiteral("The cards of %1 were not loaded: %2.")
                            .arg(QString::fromStdString(name), QString::fromStdString(*bad)),
                        gui::MessageIcon::Error);
                    return;
                }
            }
        }
    }
    refresh();
}
