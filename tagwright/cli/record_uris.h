// inventory --decode: each record's EPC as its pure-identity URI.
#pragma once

#include <vector>

#include "tagwright/session/inventory_record.h"

namespace tagwright::cli {

// Sets `uri` of every record: the URI of its EPC, empty when the EPC is not
// one of the known 96-bit encodings.
void add_uris(std::vector<session::InventoryRecord>& records);

}  // namespace tagwright::cli
