// EPC URIs of the GS1 EPC Tag Data Standard turned into their 96-bit binary
// encodings: the inverse of epc_to_uri for SGTIN-96, SSCC-96, SGLN-96,
// GRAI-96, GIAI-96 and GID-96.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tagwright::protocol {

struct EpcEncoding {
    std::string hex;      // 24 upper-case hex digits; empty when refused
    std::string refusal;  // why not, naming the field: "serial: ..."
};

// Takes a pure-identity URI ("urn:epc:id:sgtin:0614141.812345.6789"), whose
// filter is `filter` (0 when not given), or a tag URI that carries its own
// filter ("urn:epc:tag:sgtin-96:3.0614141.812345.6789"; `filter` must then be
// left out). The partition follows from the company prefix's digits. GID-96
// has no filter.
EpcEncoding uri_to_epc(std::string_view uri, std::optional<int> filter = std::nullopt);

}  // namespace tagwright::protocol
