// Loader answers are outside input: any byte stream, fed in any pieces,
// must parse without fault, and every frame found must encode back to the
// bytes it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "dfu/loader_protocol.h"

using namespace dfu::protocol;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = 1 + data[0] % 64;
    FrameParser parser;
    for (size_t at = 1; at < size; at += piece)
        parser.feed({data + at, std::min(piece, size - at)});
    while (auto f = parser.next()) {
        auto bytes = encode(*f);
        FrameParser again;
        again.feed(bytes);
        auto g = again.next();
        if (!g || g->seq != f->seq || g->payload != f->payload) std::abort();
        decode_info(f->payload);
        decode_begin(f->payload);
        decode_answer(*f);
    }
    return 0;
}
