// Reader settings as files: `settings --save FILE`, `set --from FILE`, and
// the save and write-back around `firmware FILE --keep-settings`.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "command_table.h"
#include "settings_names.h"

namespace tmx::cli {

// settings --save: writes `s` whole to in.save, or leaves the file as it
// was when `complete` is false or a value is one `set` could not take back.
// Nothing when it was written; else the exit code, the outcome printed.
std::optional<int> save_settings_file(Context& ctx, const AllSettings& s, bool complete);

// set --from FILE [NAME=VALUE...]: the file is read and checked before
// anything is sent (and read again by the run).
std::optional<int> check_set_from(Invocation& in);
int run_set_from(Context& ctx);

// firmware --keep-settings: every setting saved to a file in the runtime
// folder before the upgrade, compared after it and written back where the
// upgrade changed it.
class KeptSettings {
  public:
    // Reads and saves the settings, printing the file's path on `out`.
    // Empty when saved; else why not (the upgrade must not go on), with the
    // exit code in failure_code().
    std::string save(Context& ctx, std::ostream& out);
    // Reads the settings again and writes back the blocks that differ from
    // those saved, saying which on `out`. Empty when every setting is as it
    // was; else why not, with the exit code in failure_code().
    std::string restore(Context& ctx, std::ostream& out);

    const std::string& path() const { return path_; }
    int failure_code() const { return failure_code_; }

  private:
    AllSettings before_;
    std::string path_;
    int failure_code_ = 0;
};

}  // namespace tmx::cli
