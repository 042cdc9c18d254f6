#include "authenticate.h"

#include <vector>

#include "platform/system.h"
#include "qublink/bridge_auth.h"
#include "qublink/qublink.h"

namespace qublink {

namespace {

auth::TimeFields system_time_now() {
    const platform::SystemTime t = platform::system_time_utc();
    return {t.year, t.month, t.day_of_week, t.day, t.hour, t.minute, t.second, t.milliseconds};
}

}  // namespace

uint32_t authenticate_bridge(platform::hid::Device* device, uint32_t feature_report_length) {
    // A feature report too short to carry the challenge cannot be sent.
    if (feature_report_length < auth::kMinFeatureReportLength) return QUB_ERROR_AUTH_SEND;
    const auth::Bytes challenge = auth::challenge_from_time(system_time_now());
    const auth::Bytes expected = auth::answer_for(challenge);

    std::vector<uint8_t> report(feature_report_length, 0);
    report[0] = auth::kFeatureReportId;
    report[auth::kRequestCodeOffset] = auth::kRequestCode;
    report[auth::kChallengeOffset] = challenge[0];
    report[auth::kChallengeOffset + 1] = challenge[1];
    if (!platform::hid::set_feature_report(device, report.data(), report.size()))
        return QUB_ERROR_AUTH_SEND;

    std::fill(report.begin(), report.end(), 0);
    report[0] = auth::kFeatureReportId;
    if (platform::hid::get_feature_report(device, report.data(), report.size()) < 0)
        return QUB_ERROR_AUTH_READ;
    bool genuine = report[auth::kAnswerOffset] == expected[0] &&
                   report[auth::kAnswerOffset + 1] == expected[1];
    return genuine ? QUB_OK : QUB_ERROR_AUTH_MISMATCH;
}

}  // namespace qublink
