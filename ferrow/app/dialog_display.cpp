/*
 * Carries control texts and messages from worker threads to the dialog's thread through queued
 * calls. Texts collect in a map that one posted flush swaps out and writes. A message makes its
 * worker wait on a condition variable until the box closes or end_messages() is called.
 */
#include "dialog_display.h"

#include <QMetaObject>
#include <QThread>
#include <QWidget>
#include <memory>

#include "gui/controls.h"
#include "gui/services.h"

namespace ferrow {

DialogDisplay::DialogDisplay(QString caption) : caption_(std::move(caption)) {}

void DialogDisplay::set_control_text(int control_id, const std::string& text) {
    std::lock_guard lock(mutex_);
    if (!dialog_) return;
    pending_texts_[control_id] = text;
    if (flush_posted_) return;
    flush_posted_ = true;
    QMetaObject::invokeMethod(
        dialog_, [this] { flush_texts(); }, Qt::QueuedConnection);
}

void DialogDisplay::flush_texts() {
    std::map<int, std::string> texts;
    {
        // The flag is cleared together with the swap, so a text that arrives during the writes
        // below posts a new flush.
        std::lock_guard lock(mutex_);
        texts.swap(pending_texts_);
        flush_posted_ = false;
    }
    for (const auto& [id, text] : texts) {
        gui::set_dialog_item_text(dialog_, id, QString::fromStdString(text));
    }
}

void DialogDisplay::show_message(const std::string& text) {
    const QString message = QString::fromStdString(text);
    if (!dialog_ || QThread::currentThread() == dialog_->thread()) {
        gui::services().message_box(nullptr, caption_, message);
        return;
    }
    // Shared, because the worker may return on ended_ while the queued call, which also holds the
    // flag, has yet to run.
    auto answered = std::make_shared<bool>(false);
    {
        std::lock_guard lock(mutex_);
        if (ended_) return;
    }
    QMetaObject::invokeMethod(
        dialog_,
        [this, answered, message] {
            {
                std::lock_guard lock(mutex_);
                if (ended_) return;
            }
            gui::services().message_box(nullptr, caption_, message);
            std::lock_guard lock(mutex_);
            *answered = true;
            answered_.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(mutex_);
    answered_.wait(lock, [&] { return *answered || ended_; });
}

void DialogDisplay::end_messages() {
    std::lock_guard lock(mutex_);
    ended_ = true;
    answered_.notify_all();
}

}  // namespace ferrow
