#include "models/ovcloud_record_model.h"

namespace ovcloud {

std::optional<VoraHttpStatus> headerStatus(const JsonValue& reply) {
    const JsonValue* header = jsonv::find(reply, "header");
    if (!header) return std::nullopt;
    const auto status = jsonv::findString(*header, "status");
    if (!status) return std::nullopt;
    bool ok = false;
    const int position = jsonconv::qtext(*status).toInt(&ok, 10);
    if (!ok || position < int(VoraHttpStatus::dataNone) || position > int(VoraHttpStatus::dataStatusIPShield))
        return std::nullopt;
    return VoraHttpStatus(position);
}

std::optional<OVCloudRecordModel> OVCloudRecordModel::fromReply(const JsonValue& reply) {
    if (headerStatus(reply) != VoraHttpStatus::dataStatusNormal) return std::nullopt;
    const JsonValue* body = jsonv::find(reply, "body");
    if (!body || !body->is_object()) return std::nullopt;
    return fromJson(*body);
}

} // namespace ovcloud
