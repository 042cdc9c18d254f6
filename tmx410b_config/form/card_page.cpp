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
#include <cerrno>
#include <cstring>

#include "extra_pages.h"
#include "form_widgets.h"
#include "gui/controls.h"
#include "gui/services.h"
#include "platform/user_file.h"
#include "tfrm_main.h"
#include "tmx_files/function_keys.h"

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

TCardPage::TCardPage(TfrmMain& form) : form_(form) {
    setObjectName(QStringLiteral("tsCardContent"));
    auto* gb = form::group(this, "gbCard", QStringLiteral("Function card manager"), 8, 4, 720, 466);

    sgdCardData = new QTableView(gb);
    sgdCardData->setObjectName(QStringLiteral("sgdCardData"));
    sgdCardData->setAccessibleName(QStringLiteral("Function cards"));
    sgdCardData->setGeometry(10, 22, 490, 434);
    model_ = new CardGridModel(grid_, sgdCardData);
    sgdCardData->setModel(model_);
    sgdCardData->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgdCardData->setSelectionMode(QAbstractItemView::SingleSelection);
    sgdCardData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgdCardData->verticalHeader()->setVisible(false);
    sgdCardData->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sgdCardData->verticalHeader()->setDefaultSectionSize(CardGrid::kRowHeight);
    for (int c = 0; c < CardGrid::kColumns; ++c)
        sgdCardData->setColumnWidth(c, CardGrid::kColumnWidths[c]);
    connect(sgdCardData, &QTableView::clicked, this,
            [this](const QModelIndex& i) { sgdCardDataClick(i.row() + 1); });

    const int x = 512;
    auto labelled = [&](const char* name, const QString& caption, const QString& text, int y,
                        int max_length) {
        QLabel* l = form::label(gb, caption, x, y, 60, 23, Qt::AlignRight | Qt::AlignVCenter);
        QLineEdit* e =
            form::edit(gb, name, text, x + 64, y, 120, 23, gui::accessible_text(caption));
        e->setMaxLength(max_length);
        gui::set_buddy(l, e);
        return e;
    };
    edtStartCardNo =
        labelled("edtStartCardNo", QStringLiteral("Start No:"), QStringLiteral("1"), 22, 4);
    edtEndCardNo = labelled("edtEndCardNo", QStringLiteral("End No:"), QStringLiteral("10"), 50, 4);
    btnReadAllCard = form::button(gb, "btnReadAllCard", QStringLiteral("Read All Function Card"), x,
                                  80, 196, 28);
    btnWriteAllCard = form::button(gb, "btnWriteAllCard", QStringLiteral("Write All Function Card"),
                                   x, 112, 196, 28);
    btnClearAllCard = form::button(gb, "btnClearAllCard", QStringLiteral("Clear All Function Card"),
                                   x, 144, 196, 28);
    btnSaveFile = form::button(gb, "btnSaveFile", QStringLiteral("Save To File"), x, 184, 196, 28);
    btnReadFile =
        form::button(gb, "btnReadFile", QStringLiteral("Load Form File"), x, 216, 196, 28);
    edCardNo = labelled("edCardNo", QStringLiteral("NO:"), QStringLiteral("001"), 262, 32767);
    edCardNo->setReadOnly(true);
    edCardUID = labelled("edCardUID", QStringLiteral("UID:"), QStringLiteral("00000000"), 290, 8);
    edCardFUN = labelled("edCardFUN", QStringLiteral("FUN:"), QStringLiteral("000"), 318, 3);
    btnCardFUN = form::button(gb, "btnCardFUN", QStringLiteral("?"), x + 186, 318, 20, 23);
    btnCardFUN->setAccessibleName(QStringLiteral("Function codes"));
    btnCardAdd = form::button(gb, "btnCardAdd", QStringLiteral("Add"), x, 352, 96, 28);
    btnCardUpdate =
        form::button(gb, "btnCardUpdate", QStringLiteral("Update"), x + 100, 352, 96, 28);

    moCardFUN = new QPlainTextEdit(gb);
    moCardFUN->setObjectName(QStringLiteral("moCardFUN"));
    moCardFUN->setAccessibleName(QStringLiteral("Function codes"));
    moCardFUN->setReadOnly(true);
    moCardFUN->setGeometry(300, 22, 200, 434);
    for (const auto& line : tmx::files::function_help_lines())
        moCardFUN->appendPlainText(QString::fromStdString(line));
    moCardFUN->moveCursor(QTextCursor::Start);  // opens at code 001, not at the last line
    moCardFUN->setVisible(false);

    auto on = [this](QPushButton* b, void (TCardPage::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] {
            if (!form_.busy()) form_.run_handler([this, handler] { (this->*handler)(); });
        });
    };
    on(btnReadAllCard, &TCardPage::btnReadAllCardClick);
    on(btnWriteAllCard, &TCardPage::btnWriteAllCardClick);
    on(btnClearAllCard, &TCardPage::btnClearAllCardClick);
    on(btnSaveFile, &TCardPage::btnSaveFileClick);
    on(btnReadFile, &TCardPage::btnReadFileClick);
    on(btnCardAdd, &TCardPage::btnCardAddClick);
    on(btnCardUpdate, &TCardPage::btnCardUpdateClick);
    on(btnCardFUN, &TCardPage::btnCardFUNClick);
    ResetGrid();
}

void TCardPage::refresh() {
    model_->changed();
    form_.pump();
}

void TCardPage::ResetGrid() {
    btnCardUpdate->setEnabled(false);
    grid_.reset();
    model_->changed();
}

void TCardPage::btnReadAllCardClick() {
    ResetGrid();
    form_.pump();
    tmx::session::ReadAllResult r;
    {
        WaitCursor wait;
        r = tmx::session::read_all_cards(form_.link(), grid_, edtStartCardNo->text().toStdString(),
                                         edtEndCardNo->text().toStdString());
        edtStartCardNo->setText(QString::number(r.range.start));
        edtEndCardNo->setText(QString::number(r.range.end));
    }
    refresh();
    form_.report_ok();
}

void TCardPage::btnWriteAllCardClick() {
    if (!grid_.has_data()) return;
    {
        WaitCursor wait;
        tmx::session::write_all_cards(form_.link(), grid_);
    }
    refresh();
    form_.report_ok();
}

void TCardPage::btnClearAllCardClick() {
    ResetGrid();
    const bool ok = tmx::session::clear_all_cards(form_.link(), grid_);
    refresh();
    ok ? form_.report_ok() : form_.report_error();
}

void TCardPage::sgdCardDataClick(int row_index) {
    moCardFUN->setVisible(false);
    form_.setWindowTitle(QString::number(row_index));
    if (row_index <= 0) return;
    btnCardUpdate->setEnabled(true);
    const auto row = grid_.shown_row(row_index);
    edCardNo->setText(QString::fromStdString(row.number));
    edCardUID->setText(QString::fromStdString(row.uid));
    edCardFUN->setText(QString::fromStdString(row.code));
}

void TCardPage::btnCardAddClick() {
    grid_.add(edCardUID->text().toStdString(), edCardFUN->text().toStdString());
    model_->changed();
}

void TCardPage::btnCardUpdateClick() {
    grid_.update(edCardNo->text().toStdString(), edCardUID->text().toStdString(),
                 edCardFUN->text().toStdString());
    model_->changed();
}

void TCardPage::btnCardFUNClick() {
    moCardFUN->setVisible(!moCardFUN->isVisible());
}

void TCardPage::btnSaveFileClick() {
    if (!grid_.has_data()) return;
    auto chosen =
        gui::services().save_file_name(this, card_file_request(tmx::files::kCardSaveFileName));
    if (!chosen) return;
    const std::string name = tmx::files::complete_card_file_name(chosen->toStdString());
    bool saved = false;
    int error = 0;
    {
        WaitCursor wait;
        // Written beside the old file and put in its place only when whole, so
        // a failed save never loses the cards saved before.
        saved = platform::write_user_file(name, tmx::files::write_card_file(grid_.rows()));
        error = errno;
    }
    if (saved) return;
    // The operator must not believe the cards are kept.
    gui::services().message_box(
        this, QString::fromLatin1(tmx::kTitle),
        QStringLiteral("The cards were not saved to %1: %2.")
            .arg(QString::fromStdString(name), QString::fromLocal8Bit(std::strerror(error))),
        gui::MessageIcon::Error);
    form_.report_error();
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
                WaitCursor wait;
                grid_.load(std::string(file.bytes.begin(), file.bytes.end()));
            }
        }
    }
    refresh();
}

QWidget* build_card_page(TfrmMain& form) {
    return new TCardPage(form);
}

void reset_card_grid(TfrmMain& form) {
    if (auto* page = form.findChild<TCardPage*>()) page->ResetGrid();
}
