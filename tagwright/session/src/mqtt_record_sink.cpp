#include "tagwright/session/mqtt_record_sink.h"

#include "tagwright/session/record_format.h"

namespace tagwright::session {

bool MqttRecordSink::write_cycle(const std::vector<InventoryRecord>& records) {
    for (const InventoryRecord& r : records) publisher_.publish(topic_, json_object(r));
    return true;
}

}  // namespace tagwright::session
