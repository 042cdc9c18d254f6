#include "output_error.h"

#include <atomic>

namespace tagwright::cli {

namespace {
std::atomic<int> g_output_error{0};
}  // namespace

void note_output_error(int error) {
    int none = 0;
    g_output_error.compare_exchange_strong(none, error);
}

int output_error() {
    return g_output_error.load();
}

}  // namespace tagwright::cli
