#include "tmx/session/upgrade.h"

#include "dfu/dfu.h"
#include "platform/hid.h"
#include "platform/registry.h"
#include "platform/runtime_record.h"
#include "platform/system.h"
#include "tmx/frame/model.h"

namespace tmx::session {

namespace {

constexpr uint16_t kBridgeUsagePage = 0x000C;
constexpr uint16_t kBridgeUsage = 0x0001;
// Slices of a pause that a cancel may cut short: within one of them a
// Ctrl+C is acted on.
constexpr uint32_t kCancelSliceMs = 50;

void pause(TmxLink& link, uint32_t ms, const std::atomic<bool>* cancel = nullptr) {
    link.host().pump();
    if (!cancel) {
        link.host().pause_ms(ms);
    } else {
        for (uint32_t done = 0; done < ms && !cancel->load(); done += kCancelSliceMs)
            link.host().pause_ms(std::min(kCancelSliceMs, ms - done));
    }
    link.host().pump();
}

std::optional<platform::hid::DeviceInfo> first_bridge() {
    std::vector<platform::hid::DeviceInfo> devices;
    if (!platform::hid::enumerate(devices)) return std::nullopt;
    for (const auto& d : devices)
        if (d.vendor_id == kBridgeVendorId && d.product_id == kBridgeProductId &&
            d.usage_page == kBridgeUsagePage && d.usage == kBridgeUsage)
            return d;
    return std::nullopt;
}

// The bridge kept open by this program for the whole upgrade. The link and
// the download library open and close it at their steps; handles of one
// program share the device, so while this one is open no other program
// gets it between those steps.
class BridgeHold {
  public:
    // False when there is no bridge, or another program has it (in_use).
    bool take() {
        const auto bridge = first_bridge();
        if (!bridge) return false;
        path_ = bridge->path;
        device_.reset(platform::hid::open(path_));
        in_use_ = !device_ && platform::last_error() == platform::error::kSharingViolation;
        return device_ != nullptr;
    }
    const std::string& path() const { return path_; }
    bool in_use() const { return in_use_; }

  private:
    std::string path_;
    platform::hid::DevicePtr device_;
    bool in_use_ = false;
};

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
    if (load.status == files::FirmwareLoadStatus::WrongType)
        load.reason = "the file is for " + load.image->type_text() + ", the reader is a " +
                      std::string(model_text);
    // A file that did not read leaves no type and version of an earlier one.
    if (load.image)
        host.firmware_shown(load.image->type_text(), load.image->version_text());
    else
        host.firmware_shown({}, {});
    if (load.image && load.status != files::FirmwareLoadStatus::BadImage)
        host.message(files::kMsgFirmwareLoadOk);
    if (!load.ok()) {
        fail(host, files::firmware_load_message(load.status));
        host.load_refused(load.reason);
    }
    if (!keep_disabled) host.form_enabled(true);
    return load;
}

bool record_upgrade_model(const std::string& bridge_path, const std::string& model) {
    return platform::write_runtime_record(kModelRecordFolder, bridge_path,
                                          platform::registry::format_entry({{"model", model}}));
}

std::optional<std::string> recorded_upgrade_model(const std::string& bridge_path) {
    const auto text = platform::read_runtime_record(kModelRecordFolder, bridge_path);
    if (!text) return std::nullopt;
    const auto fields = platform::registry::parse_entry(*text);
    if (!fields) return std::nullopt;
    const auto model = fields->find("model");
    if (model == fields->end() || model->second.empty()) return std::nullopt;
    return model->second;
}

void forget_upgrade_model(const std::string& bridge_path) {
    platform::remove_runtime_record(kModelRecordFolder, bridge_path);
}

std::string bridge_path() {
    const auto bridge = first_bridge();
    return bridge ? bridge->path : std::string();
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
    BridgeHold hold;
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
    // An interrupt: the outcome line says where the reader was left.
    auto interrupted = [&](bool loader_entered) {
        result.in_loader = loader_entered;
        result.reason = loader_entered ? "interrupted; the reader is in its loader"
                                       : "interrupted before the reader entered its loader";
        fail(host, kMsgUpgradeError);
        return finish(UpgradeOutcome::Cancelled);
    };
    host.busy_cursor(true);
    host.message("");
    host.form_enabled(false);
    host.progress(0, 100);
    link.host().pump();

    if (trim(link.host().port_text()) != kUsbPortName || (link.connected() && !link.uses_usb())) {
        result.reason = std::string(kMsgUpgradeNeedsUsb);
        fail(host, kMsgUpgradeNeedsUsb);
        return finish(UpgradeOutcome::NotOnUsb);
    }

    // Without a version the reader may be in its loader, left there by an
    // upgrade that did not finish: that is asked before the file is checked.
    if (link.version().text.empty()) {
        link.disconnect();
        link.clear_connected();
        link.connect();
        result.from_loader = link.failure() == LinkFailure::InLoader;
    }

    // A file changed on disk since it was chosen is what goes down.
    files::FirmwareLoad load =
        load_firmware(host, path_text, link.version().model, settings, true, !result.from_loader);
    if (load.ok() && result.from_loader) {
        // The model the reader had when it was sent to its loader.
        const std::string type = load.image->type_text();
        const auto model = recorded_upgrade_model(bridge_path());
        if (model && !files::firmware_type_matches(type, *model)) {
            load.status = files::FirmwareLoadStatus::WrongType;
            load.reason = "the file is for " + type + ", the reader in its loader is a " + *model;
        } else if (!model && !host.accept_unknown_model(type)) {
            load.status = files::FirmwareLoadStatus::WrongType;
            load.reason =
                "the model of the reader in its loader is not known; the file is for " + type;
        }
        if (!load.ok()) {
            fail(host, files::firmware_load_message(load.status));
            if (model) host.load_refused(load.reason);  // else the operator just said no
        }
    }
    if (!load.ok()) {
        result.reason = load.reason;
        return finish(UpgradeOutcome::LoadFailed);
    }
    const files::FirmwareImage& image = *load.image;

    step(link, host, 10);
    // Ours from here to the reconnect at the end.
    if (!hold.take()) {
        result.in_use = hold.in_use();
        if (result.in_use) link.note_failure(LinkFailure::InUse);
        host.status(kNoConnect);
        fail(host, kNoConnect);
        return finish(UpgradeOutcome::NoConnect);
    }
    if (link.connected()) {
        link.disconnect();
        link.clear_connected();
        pause(link, 200, cancel);
    }
    if (cancelled()) return interrupted(result.from_loader);
    if (!result.from_loader) {
        if (!link.connect()) {
            result.in_use = link.failure() == LinkFailure::InUse;
            host.status(kNoConnect);
            fail(host, kNoConnect);
            return finish(UpgradeOutcome::NoConnect);
        }

        host.busy_cursor(true);
        pause(link, 200, cancel);
        if (cancelled()) return interrupted(false);
        // Kept before the reader leaves its application, so that a run that
        // finishes from the loader knows what it may take.
        record_upgrade_model(hold.path(), link.version().model);
        link.exchange(frame(ins::kEnterLoader), kPlainReplyLength);
        pause(link, 1500, cancel);
        link.disconnect();
        link.clear_connected();
        if (cancelled()) return interrupted(true);
        pause(link, 500, cancel);
        step(link, host, 30);
        pause(link, 1500, cancel);
        step(link, host, 35);
        pause(link, 1500, cancel);
        if (cancelled()) return interrupted(true);
    }
    step(link, host, 40);

    if (dfu.reset_to_isp(kBridgeVendorId, kBridgeProductId) != 1) {
        dfu_reason();
        fail(host, kMsgUpgradeError);
        return finish(UpgradeOutcome::NoLoader);
    }

    step(link, host, 43, 0);
    pause(link, 200, cancel);
    step(link, host, 45, 1);
    pause(link, 200, cancel);
    step(link, host, 47, 2);
    pause(link, 200, cancel);
    step(link, host, 60, 3);
    pause(link, 200, cancel);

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
        pause(link, 500, cancel);
        step(link, host, 65, 3);
        pause(link, 500, cancel);
        ok = attempt();
    }
    if (!ok && !stop) {
        pause(link, 1000, cancel);
        step(link, host, 70, 4);
        pause(link, 1000, cancel);
        step(link, host, 75);
        ok = attempt();
    }
    if (!ok && !stop) {
        pause(link, 2000, cancel);
        step(link, host, 80, 4);
        pause(link, 2000, cancel);
        ok = attempt();
    }
    if (!ok && stop) {
        result.in_loader = true;
        if (result.reason.empty()) result.reason = "interrupted; the reader is in its loader";
        fail(host, kMsgUpgradeError);
        return finish(UpgradeOutcome::Cancelled);
    }
    if (!ok) {
        // The reader goes back to the application it had; the form reconnects.
        fail(host, kMsgUpgradeError);
        dfu.reset_to_ap();
        forget_upgrade_model(hold.path());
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
    forget_upgrade_model(hold.path());
    pause(link, 3000);
    step(link, host, 100);
    host.message(kMsgUpgradeOk);
    host.beep(kOkUpgradeBeepHz, kUpgradeBeepMs);
    host.show_handler();
    return finish(UpgradeOutcome::Ok);
}

}  // namespace tmx::session
