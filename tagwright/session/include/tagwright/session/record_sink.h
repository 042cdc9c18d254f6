// Where the records of an inventory go, one cycle at a time.
#pragma once

#include <string>
#include <vector>

#include "tagwright/session/inventory_record.h"

namespace tagwright::session {

class RecordSink {
  public:
    virtual ~RecordSink() = default;
    // Takes the records of one cycle (there may be none) and passes them on
    // before it returns; false when the destination failed (error() says why).
    virtual bool write_cycle(const std::vector<InventoryRecord>& records) = 0;
    virtual std::string error() const = 0;
};

}  // namespace tagwright::session
