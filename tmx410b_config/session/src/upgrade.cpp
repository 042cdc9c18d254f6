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
    return DfuCalls{DFU_Reset_To_ISP, DFU_Download, DFU_Reset_To_AP};
}

files::FirmwareLoad load_firmware(UpgradeHost& host, std::string_view path_text,
                                  std::string_view model_text,
                                  const files::FirmwareSettings& settings, bool keep_disabled) {
    host.form_enabled(false);
    files::FirmwareLoad load = files::load_firmware_file(path_text, model_text, settings);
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
                          const files::FirmwareSettings& settings, const DfuCalls& dfu) {
    UpgradeResult result;
    auto finish = [&](UpgradeOutcome outcome) {
        host.form_enabled(true);
        host.busy_cursor(false);
        result.outcome = outcome;
        return result;
    };
    host.busy_cursor(true);
    host.message("");
    host.form_enabled(false);
    host.progress(0, 100);
    link.host().pump();

    // A file changed on disk since it was chosen is what goes down.
    const files::FirmwareLoad load =
        load_firmware(host, path_text, link.version().model, settings, true);
    if (!load.ok()) return finish(UpgradeOutcome::LoadFailed);
    const files::FirmwareImage& image = *load.image;

    step(link, host, 10);
    if (link.connected()) {
        link.disconnect();
        link.clear_connected();
        pause(link, 200);
    }
    if (!link.connect()) {
        host.status(kNoConnect);
        fail(host, kNoConnect);
        return finish(UpgradeOutcome::NoConnect);
    }

    host.busy_cursor(true);
    pause(link, 200);
    link.exchange(frame(ins::kEnterLoader), kPlainReplyLength);
    pause(link, 1500);
    link.disconnect();
    link.clear_connected();
    pause(link, 500);
    step(link, host, 30);
    pause(link, 1500);
    step(link, host, 35);
    pause(link, 1500);
    step(link, host, 40);

    if (dfu.reset_to_isp(kBridgeVendorId, kBridgeProductId) != 1) {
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

    auto attempt = [&] {
        ++result.attempts;
        return dfu.download(image.buffer.data(), 0, image.length, image.checksum) != 0;
    };
    bool ok = attempt();
    if (!ok) {
        pause(link, 500);
        step(link, host, 65, 3);
        pause(link, 500);
        ok = attempt();
    }
    if (!ok) {
        pause(link, 1000);
        step(link, host, 70, 4);
        pause(link, 1000);
        step(link, host, 75);
        ok = attempt();
    }
    if (!ok) {
        pause(link, 2000);
        step(link, host, 80, 4);
        pause(link, 2000);
        ok = attempt();
    }
    if (!ok) {
        // The reader goes back to the application it had; the form reconnects.
        fail(host, kMsgUpgradeError);
        dfu.reset_to_ap();
        pause(link, 3000);
        host.show_handler();
        return finish(UpgradeOutcome::DownloadFailed);
    }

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
