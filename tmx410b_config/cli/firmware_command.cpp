#include "firmware_command.h"

#include <iostream>

#include "cli_host.h"
#include "connection.h"
#include "dfu/dfu.h"
#include "interrupt.h"
#include "outcome.h"
#include "platform/system.h"
#include "progress_json.h"
#include "settings_file_commands.h"
#include "tmx/frame/model.h"
#include "tmx/session/upgrade.h"

namespace tmx::cli {

namespace {

// What the download library said, call by call. The upgrade takes plain
// function pointers, so the record is the program's one upgrade's.
struct DfuTrace {
    int attempts = 0;
    bool downloaded = false;
    uint32_t error = DFU_ERROR_NONE;
};
DfuTrace g_trace;

void note_failure() {
    g_trace.error = DFU_Last_Error();
}

int traced_reset_to_isp(uint32_t vendor, uint32_t product) {
    const int r = DFU_Reset_To_ISP(vendor, product);
    if (r != 1) note_failure();
    return r;
}

int traced_download(const unsigned char* image, uint32_t address, uint32_t length,
                    uint32_t checksum) {
    ++g_trace.attempts;
    const int r = DFU_Download(image, address, length, checksum);
    g_trace.downloaded = r != 0;
    if (!r) note_failure();
    return r;
}

// The texts that end a run: the outcome line, held back to be the last.
bool is_outcome(std::string_view text) {
    for (std::string_view t :
         {session::kMsgUpgradeOk, session::kMsgUpgradeError, session::kMsgUpgradeNeedsUsb,
          files::kMsgSelectFirmwareFile, files::kMsgFirmwareLoadError, files::kMsgFirmwareTypeError,
          std::string_view(kNoConnect)})
        if (text == t) return true;
    return false;
}

// The form's texts for a person (standard output), or JSON lines for a
// script with the texts on standard error. The upgrade's outcome is held
// back so that it is the last line, after the reconnect.
class CliUpgradeHost : public session::UpgradeHost {
  public:
    CliUpgradeHost(TmxLink& link, CliHost& link_host, bool json, bool any_model)
        : link_(link), link_host_(link_host), json_(json), any_model_(any_model) {
        // A step's progress and text come one after the other, then the
        // link is pumped: that is when the step is whole.
        link_host_.on_pump = [this] { flush_step(); };
    }
    ~CliUpgradeHost() override { link_host_.on_pump = nullptr; }

    void form_enabled(bool) override {}
    void message(std::string_view text) override {
        if (is_outcome(text)) {
            outcome_ = std::string(text);
            return;
        }
        if (text.empty()) return;
        text_ = std::string(text);
        person() << text << std::endl;
    }
    void status(std::string_view) override {}  // the outcome line says it
    void beep(int, int) override {}
    void progress(int position, int maximum) override {
        if (maximum != 100) return;
        flush_step();
        percent_ = position;
        step_pending_ = true;
        if (!json_) std::cout << "progress " << position << std::endl;
    }
    void firmware_shown(const std::string& type, const std::string& version) override {
        if (type.empty() && version.empty()) return;
        person() << "Firmware type: " << escaped_text(type)
                 << "\nFirmware version: " << escaped_text(version) << std::endl;
    }
    void show_handler() override {
        flush_step();
        if (link_.connected()) {
            link_.disconnect();
            link_.clear_connected();
        }
        reconnected = link_.connect();
        if (reconnected) person() << "Connected : " << link_.version().text << std::endl;
    }
    bool accept_unknown_model(const std::string&) override { return any_model_; }

    // The last line: the outcome of the upgrade (or of the load that
    // stopped it), with its reason beside it.
    void finish(bool ok, const std::string& reason) {
        flush_step();
        if (outcome_.empty()) outcome_ = ok ? session::kMsgUpgradeOk : session::kMsgUpgradeError;
        if (json_) {
            ProgressLine line{percent_, outcome_, final_attempt(), ok, reason};
            std::cout << progress_json(line) << std::endl;
            return;
        }
        if (!reason.empty() && !ok) std::cout << "reason: " << escaped_text(reason) << std::endl;
        std::cout << outcome_ << std::endl;
    }
    // A download that went but ends in failure after it: its outcome is no
    // longer "ok".
    void override_outcome(std::string_view text) { outcome_ = std::string(text); }

    bool reconnected = false;

  private:
    std::ostream& person() { return json_ ? std::cerr : std::cout; }

    // The attempt a step belongs to: the next one until a download took.
    int attempt() const {
        const int next = g_trace.downloaded ? g_trace.attempts : g_trace.attempts + 1;
        return std::min(std::max(next, 1), session::kDownloadAttempts);
    }
    // On the last line: the attempts made (1 when none was).
    int final_attempt() const { return std::max(g_trace.attempts, 1); }

    void flush_step() {
        if (!step_pending_) return;
        step_pending_ = false;
        if (json_) std::cout << progress_json({percent_, text_, attempt(), {}, {}}) << std::endl;
    }

    TmxLink& link_;
    CliHost& link_host_;
    bool json_;
    bool any_model_;
    bool step_pending_ = false;
    int percent_ = 0;
    std::string text_;
    std::string outcome_;
};

int exit_code(session::UpgradeOutcome outcome) {
    switch (outcome) {
        case session::UpgradeOutcome::Ok:
            return kExitSuccess;
        case session::UpgradeOutcome::LoadFailed:
        case session::UpgradeOutcome::NotOnUsb:
            return kExitRefused;
        case session::UpgradeOutcome::NoConnect:
            return kExitNoReader;
        case session::UpgradeOutcome::Cancelled:
            return kExitInterrupted;
        case session::UpgradeOutcome::NoLoader:
        case session::UpgradeOutcome::DownloadFailed:
            break;
    }
    // A loader that refused the image answered; any other failure is one
    // of a loader or bridge that did not.
    return g_trace.error >= DFU_ERROR_REFUSED_BASE ? kExitReaderError : kExitNoReply;
}

// --keep-settings that cannot keep them: nothing of the upgrade is sent,
// and the last line says so.
int settings_not_kept(Context& ctx, const std::string& why, int code, bool json) {
    say(why);
    if (!json) return report(false, ctx.link, code);
    std::cout << progress_json({0, kCommandError, 1, false, why}) << std::endl;
    return code;
}

}  // namespace

std::optional<int> check_firmware(Invocation& in) {
    if (!in.key.empty() && !files::parse_firmware_key(in.key))
        return refuse("--key takes 16 hex digits");
    // The loader is reached through the bridge only: on a serial line the
    // reader would be sent into a loader nothing here can reach.
    if (trim(in.port) != kUsbPortName) {
        if (in.progress == "json")
            std::cout << progress_json({0, std::string(session::kMsgUpgradeNeedsUsb), 1, false,
                                        std::string(session::kMsgUpgradeNeedsUsb)})
                      << std::endl;
        return refuse(std::string(session::kMsgUpgradeNeedsUsb));
    }
    return std::nullopt;
}

int run_firmware(Context& ctx) {
    files::FirmwareSettings settings;
    if (!ctx.in.key.empty()) settings.key = *files::parse_firmware_key(ctx.in.key);
    const bool json = ctx.in.progress == "json";
    g_trace = {};
    // From here a signal stops the upgrade at a safe point; a closed
    // output ends the output, not the download.
    catch_interrupts();
    // The file's type is checked against the model the reader names; a
    // reader left in its loader is checked against the model recorded
    // when it went there.
    if (!ctx.link.connect()) {
        if (ctx.link.failure() != LinkFailure::InLoader) {
            const std::string why = ctx.link.failure() == LinkFailure::InUse
                                        ? kMsgReaderInUse
                                        : "no reader on " + escaped_text(ctx.in.port);
            say(why);
            if (json)
                std::cout << progress_json({0, kNoConnect, 1, false, why}) << std::endl;
            else
                std::cout << kNoConnect << std::endl;
            return kExitNoReader;
        }
        say("the reader is in its loader: the download goes there");
    }
    // --keep-settings: every setting saved before anything of the upgrade is sent.
    KeptSettings kept;
    if (ctx.in.keep_settings) {
        if (ctx.link.failure() == LinkFailure::InLoader)
            return settings_not_kept(
                ctx,
                "--keep-settings: a reader in its loader has no settings to read; run firmware "
                "FILE without it to finish the upgrade (settings saved before an earlier "
                "upgrade are in " +
                    platform::runtime_dir() + "/settings)",
                kExitNoReader, json);
        const std::string problem = kept.save(ctx, json ? std::cerr : std::cout);
        if (!problem.empty()) return settings_not_kept(ctx, problem, kept.failure_code(), json);
    }
    const session::DfuCalls dfu{traced_reset_to_isp, traced_download, DFU_Reset_To_AP,
                                DFU_Last_Error, DFU_Last_Error_Text};
    CliUpgradeHost host(ctx.link, ctx.host, json, ctx.in.any_model);
    const auto r = session::run_upgrade(ctx.link, host, ctx.in.file, settings, dfu, &interrupted());
    bool ok = r.outcome == session::UpgradeOutcome::Ok;
    std::string reason = r.reason;
    int code = exit_code(r.outcome);
    if (r.outcome == session::UpgradeOutcome::NoConnect) {
        reason = r.in_use ? std::string(kMsgReaderInUse) : "no reader on " + ctx.in.port;
        code = kExitNoReader;
    }
    if (r.outcome == session::UpgradeOutcome::LoadFailed && reason.empty())
        reason = "the file did not load";
    if (r.outcome == session::UpgradeOutcome::LoadFailed && r.from_loader && !ctx.in.any_model &&
        reason.find("not known") != std::string::npos)
        reason += "; --any-model downloads it all the same";
    if (r.outcome == session::UpgradeOutcome::Cancelled)
        say(r.in_loader ? std::string(kMsgReaderInLoader)
                        : std::string("interrupted before the reader entered its loader"));
    if (ok && !host.reconnected) {
        // The image went down and was verified, but the run is not done
        // until the reader answers in its application again.
        ok = false;
        const bool in_use = ctx.link.failure() == LinkFailure::InUse;
        reason = std::string(
                     "the image was downloaded, but the reader did not answer after "
                     "the upgrade: ") +
                 failure_text(ctx.link.failure());
        code = in_use ? kExitNoReader : kExitNoReply;
        host.override_outcome(session::kMsgUpgradeError);
    }
    // --keep-settings: compared and written back before the outcome line; a
    // write-back that fails ends the run with "Command error!" after it.
    std::string not_kept;
    if (ctx.in.keep_settings) {
        if (ok && host.reconnected)
            not_kept = kept.restore(ctx, json ? std::cerr : std::cout);
        else
            say("the settings from before the upgrade are in " + kept.path());
    }
    if (not_kept.empty()) {
        host.finish(ok, reason);
        return code;
    }
    say(not_kept);
    host.finish(!json, json ? not_kept : reason);
    if (!json) std::cout << kCommandError << std::endl;
    return kept.failure_code();
}

}  // namespace tmx::cli
