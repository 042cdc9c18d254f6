// Feeds arbitrary bytes to every reply interpreter, the multi-tag split, the
// tag table and the field checks, and checks what must hold for any input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tagwright/protocol/field_check.h"
#include "tagwright/protocol/log_file.h"
#include "tagwright/protocol/log_text.h"
#include "tagwright/protocol/multi_reply.h"
#include "tagwright/protocol/reply.h"
#include "tagwright/protocol/tag_table.h"

namespace tp = tagwright::protocol;

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void fuzz_interpreters(std::string_view reply) {
    using K = tp::CommandKind;
    for (K kind : {K::Version, K::ReaderId, K::Epc, K::Tid, K::Multi, K::AccessPassword, K::Read,
                   K::Write, K::Select, K::Lock, K::Kill, K::Rmc}) {
        const tp::Interpretation got = tp::interpret(kind, reply);
        if (got.kind == tp::ReplyKind::NoTag || got.kind == tp::ReplyKind::TagError)
            require(!got.text.empty());
    }
    require(tp::strip_line_feeds(reply).find('\n') == std::string::npos);
    require(tp::log_display_text(reply).find_first_of("\r\n") == std::string::npos);
    const std::string log = tp::ToLogText(reply);
    require(log.find_first_of("\r\n") == std::string::npos);
}

void fuzz_multi(std::string_view reply) {
    const std::vector<std::string> pieces = tp::split_multi_reply(reply);
    std::string joined;
    for (const std::string& piece : pieces) joined += piece;
    require(joined == reply);
    require(tp::multi_log_pieces(reply).size() + 1 == pieces.size());
    const std::vector<std::string> tags = tp::multi_tag_texts(reply);
    require(tags.size() == (pieces.size() >= 2 ? pieces.size() - 2 : 0));

    tp::TagTable table;
    table.merge_reply(reply);
    table.merge_reply(reply);
    uint64_t total = 0;
    for (const tp::TagRow& row : table.rows()) total += row.count;
    require(total == 2 * tags.size());
    require(table.size() <= tags.size());
}

// A sent frame must stay one line: line feed first, carriage return last,
// neither anywhere else; its arguments are hex digits with exactly the
// commas of its command, so no field can add or shift an argument.
void require_one_line(const tp::Checked& checked, std::size_t commas) {
    if (const auto* command = std::get_if<tp::Command>(&checked)) {
        const std::string& f = command->frame;
        require(f.size() >= 3 && f.front() == '\n' && f.back() == '\r');
        require(f.find_first_of("\r\n", 1) == f.size() - 1);
        const std::string args = f.substr(2, f.size() - 3);
        require(args.find_first_not_of("0123456789ABCDEF,") == std::string::npos);
        require(static_cast<std::size_t>(std::count(args.begin(), args.end(), ',')) == commas);
    } else {
        require(!std::get<tp::Refusal>(checked).text.empty());
    }
}

void fuzz_fields(std::string_view input) {
    std::vector<std::string> f;
    std::size_t start = 0;
    while (f.size() < 4) {
        const std::size_t end = input.find('\0', start);
        f.emplace_back(input.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    f.resize(4);
    const auto bank = tp::Bank(f[0].empty() ? 0 : static_cast<unsigned char>(f[0][0]) % 4);
    std::string password = f[1];
    require_one_line(tp::check_access_password(password), 0);
    tp::ReadFields read{bank, f[1], f[2]};
    require_one_line(tp::check_read(read), 2);
    tp::WriteFields write{bank, f[1], f[2], f[3]};
    require_one_line(tp::check_write(write), 3);
    tp::SelectFields select{bank, f[1], f[2], f[3]};
    require_one_line(tp::check_select(select), 3);
    tp::LockFields lock{f[1], f[2]};
    require_one_line(tp::check_lock(lock), 1);
    tp::KillFields kill{f[1], f[2]};
    require_one_line(tp::check_kill(kill), 1);
    (void)tp::write_length_hint(f[2], f[3]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    fuzz_interpreters(input);
    fuzz_multi(input);
    fuzz_fields(input);
    return 0;
}
