// Feeds arbitrary text to the TID and EPC decoders and the EPC encoder: they
// must never read out of bounds, and what they give must have the shape their
// callers print; what the encoder takes from a pure-identity URI decodes back
// to that URI.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tagwright/protocol/epc_decode.h"
#include "tagwright/protocol/epc_encode.h"
#include "tagwright/protocol/tid_decode.h"

namespace tp = tagwright::protocol;

namespace {
void require(bool condition) {
    if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto uri = tp::epc_to_uri(text)) {
        require(size == 24);
        require(uri->rfind("urn:epc:id:", 0) == 0);
        for (char c : *uri) require(c > 0x20 && c < 0x7F);
    }
    if (const auto tid = tp::decode_tid(text)) {
        require(size >= 8);
        require(tid->mask_designer < 0x200 && tid->model_number < 0x1000);
        require(!tp::tid_summary(*tid).empty());
    }
    const tp::EpcEncoding e = tp::uri_to_epc(text);
    require(e.hex.empty() != e.refusal.empty());
    if (!e.hex.empty()) {
        require(e.hex.size() == 24);
        if (text.starts_with("urn:epc:id:")) require(tp::epc_to_uri(e.hex) == text);
    }
    return 0;
}
