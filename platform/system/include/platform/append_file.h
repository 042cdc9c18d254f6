// A file the user names for output that grows by whole blocks (records of an
// inventory): opened once, regular files only, each block written at the
// file's end even when another program appends between blocks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/user_file.h"

namespace platform {

class AppendFile {
  public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Opens `path` for appending, creating it when missing and keeping what
    // it holds. A FIFO, socket, device or folder is refused at once, without
    // blocking. False with the reason in error_text().
    bool open(const std::string& path);
    bool is_open() const { return fd_ >= 0; }
    // Whether the file held nothing when it was opened.
    bool was_empty() const { return was_empty_; }

    // An exclusive lock on the file between the programs that take it (two
    // runs that start on one file check and write its header one after the
    // other); waits while another holds it. Held until unlock() or close().
    bool lock();
    void unlock();

    // The file as it is now (it may have grown since open()): its size, and
    // its last byte, or -1 when it is empty or cannot be read back.
    struct End {
        uint64_t size = 0;
        int last = -1;
    };
    bool end(End& out);

    // Writes all of `bytes` at the end; false with the reason in
    // error_text() when the system took only part or none of them.
    bool append(std::string_view bytes);
    void close();

    // What went wrong last (kNone after a success), and in words as
    // user_file_error_text() puts it.
    const UserFileStatus& status() const { return last_error_; }
    std::string error_text() const;

  private:
    // The system's part of lock() and end() on an open descriptor: 0, or the
    // errno value of the failure.
    int lock_open();
    int end_open(End& out);

    int fd_ = -1;
    bool was_empty_ = false;
    UserFileStatus last_error_;
};

}  // namespace platform
