#include "models/ovcloud_record_model.h"

namespace ovcloud {

std::optional<VoraHttpStatus> headerStatus(const JsonValue& reply) {
    if (!reply.is_object()) return std::nullopt;
    const auto header = reply.find("header");
    if (header == reply.end() || !header->is_object()) return std::nullopt;
    const auto status = header->find("status");
    if (status == header->end() || !status->is_string()) return std::nullopt;
    bool ok = false;
    const int position = QString::fromStdString(status->get<std::string>()).toInt(&ok, 10);
    if (!ok || position < int(VoraHttpStatus::dataNone) || position > int(VoraHttpStatus::dataStatusIPShield))
        return std::nullopt;
    return VoraHttpStatus(position);
}

std::optional<OVCloudRecordModel> OVCloudRecordModel::fromReply(const JsonValue& reply) {
    if (headerStatus(reply) != VoraHttpStatus::dataStatusNormal) return std::nullopt;
    const auto body = reply.find("body");
    if (body == reply.end() || !body->is_object()) return std::nullopt;
    return fromJson(*body);
}

} // namespace ovcloud
