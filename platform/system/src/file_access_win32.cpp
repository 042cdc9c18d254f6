#include "platform/file_access.h"

namespace platform {

FileAccess file_access(const std::string&) {
    return {};
}

}  // namespace platform
