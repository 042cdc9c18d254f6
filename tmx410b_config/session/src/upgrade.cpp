#include "tmx/session/upgrade.h"

#include "dfu/dfu.h"
#include "tmx/frame/model.h"

namespace tmx::session {

namespace {

void pause(TmxLink& link, uint32_t ms) {
    link.host().pump();
    link.host().pause_ms(ms);
    link.host().pump();
}

void fail(UpgradeHost& host, std::string_view text) {
    host.message(text);
    host.beep(kFailBeepHz, kUpgradeBeepMs);
}

void step(TmxLink& link, UpgradeHost& host, int position, int text_index = -1) {
    host.progress(position, 100);
    if (text_index >= 0) host.message(kMsgUpgradeDots[text_index]);
    link.host().pump();
}

}  // namespace

DfuCalls library_dfu_calls() {
    return DfuCalls{DFU_Reset_To_ISP, DFU_Download, DFU_Reset_To_AP, DFU_Last_Error,
                    DFU_Last_Error_Text};
}

files::FirmwareLoad load_firmware(UpgradeHost& host, std::string_view path_text,
                                  std::string_view model_text,
                                  const files::FirmwareSettings& settings, bool keep_disabled,
                                  bool check_type) {
    host.form_enabled(false);
    files::FirmwareLoad load = files::load_firmware_file(path_text, model_text, settings);
    if (!check_type && load.status == files::FirmwareLoadStatus::WrongType)
        load.status = files::FirmwareLoadStatus::Ok;
    if (load.image) {
        host.firmware_shown(load.image->type_text(), load.image->version_text());
        host.message(files::kMsgFirmwareLoadOk);
    }
    if (!load.ok()) fail(host, files::firmware_load_message(load.status));
    if (!keep_disabled) host.form_enabled(true);
    return load;
}

bool prepare_firmware_selection(TmxLink& link, UpgradeHost& host) {
    if (!link.connected() && !link.connect()) {
        host.status(kNoConnect);
        fail(host, kNoConnect);
        return false;
    }
    host.progress(0, 50);
    host.message("");
    return true;
}

UpgradeResult run_upgrade(TmxLink& link, UpgradeHost& host, std::string_view path_text,
                          const files::FirmwareSettings& settings, const DfuCalls& dfu,
                          const std::atomic<bool>* cancel) {
    UpgradeResult result;
    auto finish = [&](UpgradeOutcome outcome) {
        host.form_enabled(true);
        host.busy_cursor(false);
        result.outcome = outcome;
        return result;
    };
    auto cancelled = [&] { return cancel && cancel->load(); };
    auto dfu_reason = [&] {
        const char* text = dfu.last_error_text ? dfu.last_error_text() : nullptr;
        result.reason = text ? text : "";
    };
    host.busy_cursor(true);
    host.message("");
    host.form_enabled(false);
    host.progress(0, 100);
    link.host().pump();

    // Without a version the reader may be in its loader, left there by an
    // upgrade that did not finish: that is asked before the file is checked.
    if (link.version().text.empty()) {
        link.disconnect();
        link.clear_connected();
        link.connect();
        result.from_loader = link.failure() == LinkFailure::InLoader;
    }

    // A file changed on disk since it was chosen is what goes down.
    const files::FirmwareLoad load =
        load_firmware(host, path_text, link.version().model, settings, true, !result.from_loader);
    if (!load.ok()) {
        result.reason = load.reason;
        return finish(UpgradeOutcome::LoadFailed);
    }
    const files::FirmwareImage& image = *load.image;

    step(link, host, 10);
    if (link.connected()) {
        link.disconnect();
        link.clear_connected();
        pause(link, 200);
    }
    if (cancelled()) return finish(UpgradeOutcome::Cancelled);
    if (!result.from_loader) {
        if (!link.connect()) {
            host.status(kNoConnect);
            fail(host, kNoConnect);
            return finish(UpgradeOutcome::NoConnect);
        }

        host.busy_cursor(true);
        pause(link, 200);
        if (cancelled()) return finish(UpgradeOutcome::Cancelled);
        link.exchange(frame(ins::kEnterLoader), kPlainReplyLength);
        pause(link, 1500);
        link.disconnect();
        link.clear_connected();
        pause(link, 500);
        step(link, host, 30);
        pause(link, 1500);
        step(link, host, 35);
        pause(link, 1500);
    }
    step(link, host, 40);

    if (dfu.reset_to_isp(kBridgeVendorId, kBridgeProductId) != 1) {
        dfu_reason();
        fail(host, kMsgUpgradeError);
        return finish(UpgradeOutcome::NoLoader);
    }

    step(link, host, 43, 0);
    pause(link, 200);
    step(link, host, 45, 1);
    pause(link, 200);
    step(link, host, 47, 2);
    pause(link, 200);
    step(link, host, 60, 3);
    pause(link, 200);

    // A cancel ends the upgrade where it stands: the reader stays in its
    // loader for the next run to finish.
    bool stop = false;
    auto attempt = [&] {
        if (stop || cancelled()) return stop = true, false;
        ++result.attempts;
        if (dfu.download(image.buffer.data(), 0, image.length, image.checksum) != 0) return true;
        dfu_reason();
        stop = cancelled() || (dfu.last_error && dfu.last_error() == DFU_ERROR_CANCELLED);
        return false;
    };
    bool ok = attempt();
    if (!ok && !stop) {
        pause(link, 500);
        step(link, host, 65, 3);
        pause(link, 500);
        ok = attempt();
    }
    if (!ok && !stop) {
        pause(link, 1000);
        step(link, host, 70, 4);
        pause(link, 1000);
        step(link, host, 75);
        ok = attempt();
    }
    if (!ok && !stop) {
        pause(link, 2000);
        step(link, host, 80, 4);
        pause(link, 2000);
        ok = attempt();
    }
    if (!ok && stop) {
        result.in_loader = true;
        fail(host, kMsgUpgradeError);
        return finish(UpgradeOutcome::Cancelled);
    }
    if (!ok) {
        // The reader goes back to the application it had; the form reconnects.
        fail(host, kMsgUpgradeError);
        dfu.reset_to_ap();
        pause(link, 3000);
        host.show_handler();
        return finish(UpgradeOutcome::DownloadFailed);
    }
    result.reason.clear();

    step(link, host, 85, 5);
    pause(link, 200);
    step(link, host, 90, 6);
    pause(link, 200);
    dfu.reset_to_ap();
    pause(link, 3000);
    step(link, host, 100);
    host.message(kMsgUpgradeOk);
    host.beep(kOkUpgradeBeepHz, kUpgradeBeepMs);
    host.show_handler();
    return finish(UpgradeOutcome::Ok);
}

}  // namespace tmx::session
