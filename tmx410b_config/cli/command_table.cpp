#include "command_table.h"

#include "firmware_command.h"
#include "page_commands.h"
#include "reader_commands.h"
#include "tmx/frame/uhf_text.h"

namespace tmx::cli {

Argument text_argument(std::string name, std::string help, std::string Invocation::*field,
                       bool required) {
    Argument a;
    a.name = std::move(name);
    a.help = std::move(help);
    a.required = required;
    a.text = field;
    return a;
}

Argument texts_argument(std::string name, std::string help,
                        std::vector<std::string> Invocation::*field) {
    Argument a;
    a.name = std::move(name);
    a.help = std::move(help);
    a.required = true;
    a.texts = field;
    return a;
}

Argument number_argument(std::string name, std::string help,
                         std::optional<int64_t> Invocation::*field, NumberField range,
                         bool required, std::string default_text) {
    Argument a;
    a.name = std::move(name);
    a.help = std::move(help);
    a.required = required;
    a.number = field;
    a.range = range;
    a.default_text = std::move(default_text);
    return a;
}

Argument flag_argument(std::string name, std::string help, bool Invocation::*field) {
    Argument a;
    a.name = std::move(name);
    a.help = std::move(help);
    a.flag = field;
    return a;
}

const char* const kProgramHelp =
    "Reads and writes the settings of a TMX-410-B2 reader, its UHF tag memory and function "
    "cards, runs its automatic test and firmware upgrade, and sends raw command frames, over "
    "USB or a serial port. Each command's help says what its success means. After each "
    "command the last line is its outcome: \"Command ok.\" or \"Command error!\" (firmware: "
    "\"Firmware upgrade ok.\" or its error text). Numbers are checked against their field's "
    "range before anything is sent.\n\nExit codes: 0 success, 1 usage (nothing sent), 2 no "
    "reader (or it is in use by another program, or in its loader), 3 input refused (nothing "
    "sent), 4 no reply (or a file could not be written), 5 the reader answered with an error "
    "or sent malformed data, 130 interrupted.";

namespace {

NumberField range(const char* name, int64_t low, int64_t high) {
    return NumberField{name, low, high, std::nullopt, false};
}

}  // namespace

const std::vector<Argument>& global_options() {
    static const std::vector<Argument> k = [] {
        std::vector<Argument> v;
        Argument port = text_argument("--port", "USB or a serial port name from `ports`",
                                      &Invocation::port, false);
        port.default_text = kUsbPortName;
        v.push_back(port);
        Argument baud = number_argument("--baud", "serial line speed", &Invocation::baud,
                                        range("--baud", 1200, 115200), false, "115200");
        baud.values = {1200, 2400, 4800, 7200, 9600, 14400, 19200, 38400, 57600, 115200};
        v.push_back(baud);
        v.push_back(flag_argument("--simulate",
                                  "use an in-process simulated reader (behind a simulated bridge "
                                  "for USB, on a pty for a serial port name)",
                                  &Invocation::simulate));
        v.push_back(number_argument("--timeout", "reply time-out in ms", &Invocation::timeout,
                                    range("--timeout", 10, 60000), false,
                                    std::to_string(kDefaultTimeoutMs)));
        return v;
    }();
    return k;
}

// A script's typo is refused (nothing sent), not read as the window's
// fall-back of a text that is no number.
NumberField card_number(const char* name) {
    return NumberField{name, 0, 65535, std::nullopt, false};
}

const std::vector<Command>& command_table() {
    using I = Invocation;
    static const std::vector<Command> k{
        {"ports",
         "list the ports: USB, then the serial ports (no reader needed)",
         {},
         Reader::None,
         nullptr,
         run_ports},
        {"info",
         "connect and print the status line; success: the reader sent its version",
         {},
         Reader::Own,
         nullptr,
         run_info},
        {"settings",
         "read every setting, one name=value a line (name=? for a block that could not be "
         "read); success: every block was read, else exit 4 (with --save: and FILE written "
         "whole)",
         {text_argument(
             "--save",
             "a file to write the settings to as well: a first line \"# tmx410b settings "
             "model=... firmware=... identifier=...\", then the name=value lines; "
             "written whole or not at all (not when a block could not be read)",
             &I::save, false)},
         Reader::Connected,
         nullptr,
         run_settings},
        {"set",
         "change settings: NAME=VALUE...; reads and writes only the blocks they are in, "
         "every other value kept as the reader had it. With --from FILE: the settings of a "
         "file that settings --save wrote, NAME=VALUE winning over the file; only the blocks "
         "whose values differ from the reader's are written, each value changed printed as "
         "name=value (was old). Success: the reader took every block (power and band: it "
         "reports the value set)",
         {[] {
              Argument a = texts_argument("changes", "NAME=VALUE, names as `settings` prints them",
                                          &I::words);
              a.required = false;
              return a;
          }(),
          text_argument("--from",
                        "a file that settings --save wrote; refused naming its line (nothing sent) "
                        "for a line "
                        "that is not NAME=VALUE, an unknown name, a bad value, a setting "
                        "missing; refused (exit 3) when saved from another model",
                        &I::from, false),
          flag_argument("--any-model", "with --from: apply a file saved from another model",
                        &I::any_model)},
         Reader::Connected,
         check_set,
         run_set},
        {"power",
         "print the RF power, or set it to list index IDX; success: the reader reported its "
         "power (after a set: the power set)",
         {number_argument("index", "0 (-2 dBm) to 27 (25 dBm)", &I::index, range("IDX", 0, 27),
                          false)},
         Reader::Connected,
         nullptr,
         run_power},
        {"band",
         "print the frequency band, or set it to band IDX; success: the reader reported its "
         "band (after a set: the band set)",
         {number_argument("index", "1 US, 2 TW, 3 CN, 4 CN2, 5 EU", &I::index, range("IDX", 1, 5),
                          false)},
         Reader::Connected,
         nullptr,
         run_band},
        {"reboot",
         "restart the reader; success: the reader acknowledged the reboot",
         {},
         Reader::Connected,
         nullptr,
         run_reboot},
        {"defaults",
         "restore the factory settings; success: the reader confirmed",
         {},
         Reader::Connected,
         nullptr,
         run_defaults},
        {"uhf-read",
         "print LEN words at word ADDR of BANK of the tag in the field; success: the reader "
         "sent the words as hex digits",
         {text_argument("bank", "epc, tid, user or 1-3", &I::bank),
          number_argument("address", "word address 0-255", &I::address,
                          range("ADDR", 0, kMaxTagAddress)),
          number_argument("length", "words 1-8", &I::length, range("LEN", 1, kMaxTagWords))},
         Reader::Connected,
         check_uhf_read,
         run_uhf_read},
        {"uhf-write",
         "write hex HEX at word ADDR of BANK of the tag in the field; success: the reader "
         "answered OK (with --verify also: the words read back are HEX)",
         {text_argument("bank", "epc, tid, user or 1-3", &I::bank),
          number_argument("address", "word address 0-255", &I::address,
                          range("ADDR", 0, kMaxTagAddress)),
          text_argument("hex", "4 to 32 hex digits, a multiple of 4", &I::hex),
          flag_argument("--verify",
                        "read the written words back and compare; a mismatch is exit 5 with "
                        "\"verify failed: wrote X, read Y\"",
                        &I::verify)},
         Reader::Connected,
         check_uhf_write,
         run_uhf_write},
        {"send",
         "send one frame, e.g. `send 02 A1`, and print request and reply; success: a reply "
         "frame came (its STA is for you to read)",
         {texts_argument("bytes", "hex bytes of the whole frame", &I::words),
          number_argument("--expect", "reply length to wait for (0: until the time-out)",
                          &I::expect, range("--expect", 0, 255), false)},
         Reader::Connected,
         check_send,
         run_send},
        {"cards",
         "function cards: read, write, clear, save, load",
         {},
         Reader::None,
         nullptr,
         nullptr},
        {"cards read",
         "read cards START to END from the reader, one row a line; success: every card of "
         "the range was read",
         {number_argument("--start", "first card number 0-65535", &I::start, card_number("--start"),
                          false, "1"),
          number_argument("--end", "last card number 0-65535", &I::end, card_number("--end"), false,
                          "10")},
         Reader::Connected,
         check_cards_read,
         run_cards_read},
        {"cards write",
         "clear the reader's cards and write those of the card file FILE; rows that are not "
         "numbers are skipped, card numbers outside 0-65535 refused; success: every other row "
         "was written",
         {text_argument("file", "card file", &I::file)},
         Reader::Connected,
         check_cards_write,
         run_cards_write},
        {"cards clear",
         "clear the reader's cards; success: the reader confirmed",
         {},
         Reader::Connected,
         nullptr,
         run_cards_clear},
        {"cards save",
         "read cards START to END and save them to FILE; success: every card was read and "
         "FILE written whole (otherwise FILE is left as it was)",
         {number_argument("--start", "first card number 0-65535", &I::start, card_number("--start"),
                          false, "1"),
          number_argument("--end", "last card number 0-65535", &I::end, card_number("--end"), false,
                          "10"),
          text_argument("file", "card file (.txt is added unless the name has TXT)", &I::file)},
         Reader::Connected,
         check_cards_read,
         run_cards_save},
        {"cards load",
         "print the cards of FILE as the grid shows them, card numbers outside 0-65535 "
         "refused (no reader needed)",
         {text_argument("file", "card file", &I::file)},
         Reader::None,
         nullptr,
         run_cards_load},
        {"test",
         "automatic test: log each card in the field with beep and green LED, until "
         "interrupted (Ctrl+C) or N polls; success: every poll was answered",
         {number_argument("--cycles", "polls before the test ends", &I::cycles,
                          range("--cycles", 1, 1000000), false)},
         Reader::Connected,
         nullptr,
         run_test},
        {"action",
         "reader action: FLAGS bits 0 beeper, 1 red, 2 green, 3 yellow LED; TIME in 10 ms; "
         "success: the reader confirmed",
         {text_argument("flags", "0-15, decimal or 0x hex", &I::flags),
          text_argument("time", "0-255, in units of 10 ms, decimal", &I::time)},
         Reader::Connected,
         check_action,
         run_action},
        {"firmware",
         "upgrade the reader's firmware from a .wfw FILE, also into a reader left in its "
         "loader (checked against the model recorded when it entered it); USB only; Ctrl+C, "
         "SIGTERM or SIGHUP stops at a block boundary (exit 130); success: the image "
         "was downloaded and verified and the reader answered again; the last line is "
         "\"Firmware upgrade ok.\" or the error text, a failed download's reason before it",
         {text_argument("file", "firmware file", &I::file),
          text_argument("--key", "firmware key, 16 hex digits (default: the tool's)", &I::key,
                        false),
          [] {
              Argument a = text_argument(
                  "--progress",
                  "text (default) or json: one JSON object a line on standard output per step "
                  "({\"percent\":45,\"text\":\"Firmware upgrade..\",\"attempt\":1}), the "
                  "last with \"result\":\"ok\" or \"error\" and \"reason\"; the texts then go "
                  "to standard error",
                  &I::progress, false);
              a.choices = {"text", "json"};
              return a;
          }(),
          flag_argument("--keep-settings",
                        "save every setting before the upgrade to a file in the runtime "
                        "folder (its path printed), compare after the reconnect and write "
                        "back the blocks the upgrade changed, naming them; success then also "
                        "needs every setting as it was (else \"Command error!\" after the "
                        "upgrade's line)",
                        &I::keep_settings),
          flag_argument("--any-model",
                        "finish an upgrade in a reader found in its loader when this computer "
                        "has no record of the reader's model (the file's type is then not checked)",
                        &I::any_model)},
         Reader::Own,
         check_firmware,
         run_firmware},
    };
    return k;
}

}  // namespace tmx::cli
