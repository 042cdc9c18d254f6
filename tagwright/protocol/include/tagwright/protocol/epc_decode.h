// EPC binary encodings of the GS1 EPC Tag Data Standard turned into their
// pure-identity URIs: SGTIN-96, SSCC-96, SGLN-96, GRAI-96, GIAI-96, GID-96.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tagwright::protocol {

// "urn:epc:id:sgtin:0614141.812345.6789" for the 24 hex digits of an EPC
// (either case); empty for any other text, another encoding, or a value the
// encoding does not allow (a partition of 7, a number too large for its
// digits).
std::optional<std::string> epc_to_uri(std::string_view hex);

}  // namespace tagwright::protocol
