// The reader's side of the ASCII protocol: one command line in, one reply out.
// Knows nothing of the line; the simulator thread feeds it and paces its
// replies. Not thread-safe: the simulator guards it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tag.h"

namespace sim {

class ReaderEngine {
  public:
    ReaderEngine(std::string version, std::string reader_id);

    void set_tags(std::vector<Tag> tags);
    const std::vector<Tag>& tags() const { return tags_; }
    // Puts tag `index` (in scenario order) into the field or takes it out;
    // false when there is no such tag.
    bool set_in_field(size_t index, bool in_field);

    // `line` is the command without its LF and CR, e.g. "R1,2,4". Returns the
    // whole reply ("\nR...\r\n"); empty for a line that gets no answer.
    std::string handle(const std::string& line);

  private:
    struct Select {
        Bank bank = Bank::Epc;
        uint32_t bit_address = 0;
        uint32_t bit_length = 0;
        std::vector<bool> bits;
    };

    std::string version(const std::vector<std::string>& args) const;
    std::string reader_id(const std::vector<std::string>& args) const;
    std::string epc(const std::vector<std::string>& args);
    std::string inventory(const std::vector<std::string>& args) const;
    std::string password(const std::vector<std::string>& args);
    std::string read(const std::vector<std::string>& args);
    std::string write(const std::vector<std::string>& args);
    std::string select(const std::vector<std::string>& args);
    std::string lock(const std::vector<std::string>& args);
    std::string kill(const std::vector<std::string>& args);
    std::string remote(const std::string& line, const std::vector<std::string>& args) const;

    bool matches(const Tag& tag) const;
    // The tag that single-tag commands address: the first one in the field
    // (not killed) that matches the select; null when there is none.
    Tag* addressed_tag();
    bool secured(const Tag& tag) const;
    // An access password was given that this tag does not accept.
    bool access_fails(const Tag& tag) const;

    std::string version_;
    std::string reader_id_;
    std::vector<Tag> tags_;
    std::optional<Select> select_;
    uint32_t access_password_ = 0;  // 0: none given
};

}  // namespace sim
