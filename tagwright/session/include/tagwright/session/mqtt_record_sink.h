// Records to MQTT: each record's JSON object (the jsonl line without its
// line end) as one message on PREFIX/<reader_id>/reads.
#pragma once

#include <string>

#include "tagwright/session/mqtt_publisher.h"
#include "tagwright/session/record_sink.h"

namespace tagwright::session {

class MqttRecordSink : public RecordSink {
  public:
    MqttRecordSink(MqttPublisher& publisher, std::string topic)
        : publisher_(publisher), topic_(std::move(topic)) {}

    // Never waits for the broker; what cannot wait is counted by the publisher.
    bool write_cycle(const std::vector<InventoryRecord>& records) override;
    std::string error() const override { return {}; }

  private:
    MqttPublisher& publisher_;
    std::string topic_;
};

}  // namespace tagwright::session
