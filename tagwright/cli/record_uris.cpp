#include "record_uris.h"

#include "tagwright/protocol/epc_decode.h"

namespace tagwright::cli {

void add_uris(std::vector<session::InventoryRecord>& records) {
    for (auto& r : records) r.uri = protocol::epc_to_uri(r.epc).value_or(std::string());
}

}  // namespace tagwright::cli
