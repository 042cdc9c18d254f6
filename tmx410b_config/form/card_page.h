// The Card page: the function card grid as a table model and view, Read
// All, Write All and Clear All, card files and the key help. Its logic lives
// in tmx_session; here are the widgets.
#pragma once

#include <QWidget>
#include <atomic>

#include "page_host.h"
#include "tmx/frame/link.h"
#include "tmx/session/cards.h"

class CardGridModel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

class TCardPage : public QWidget {
    Q_OBJECT

  public:
    TCardPage(tmx::TmxLink& link, PageHost& host);
    void ResetGrid();
    void btnReadAllCardClick();
    void btnWriteAllCardClick();
    void btnClearAllCardClick();
    void btnSaveFileClick();
    void btnReadFileClick();
    void sgdCardDataClick(int row_index);
    void btnCardAddClick();
    void btnCardUpdateClick();
    void btnCardFUNClick();
    const tmx::session::CardGrid& grid() const { return grid_; }
    // Stops a running Read All or Write All before its next card.
    void cancel_run() { cancel_ = true; }

    QLineEdit* edtEndCardNo() const { return edtEndCardNo_; }
    QLineEdit* edCardUID() const { return edCardUID_; }
    QLineEdit* edCardFUN() const { return edCardFUN_; }

  private:
    QTableView* sgdCardData_ = nullptr;
    QLineEdit *edtStartCardNo_ = nullptr, *edtEndCardNo_ = nullptr, *edCardNo_ = nullptr,
              *edCardUID_ = nullptr, *edCardFUN_ = nullptr;
    QPushButton *btnReadAllCard_ = nullptr, *btnWriteAllCard_ = nullptr,
                *btnClearAllCard_ = nullptr, *btnSaveFile_ = nullptr, *btnReadFile_ = nullptr,
                *btnCardAdd_ = nullptr, *btnCardUpdate_ = nullptr, *btnCardFUN_ = nullptr;
    QPlainTextEdit* moCardFUN_ = nullptr;
    void refresh();
    bool code_fits();
    void report_run(tmx::session::CardRunEnd end, const std::optional<std::string>& shortfall);
    tmx::TmxLink& link_;
    PageHost& host_;
    tmx::session::CardGrid grid_;
    CardGridModel* model_ = nullptr;
    std::atomic<bool> cancel_{false};
    bool running_ = false;  // a handler of the page runs
};
