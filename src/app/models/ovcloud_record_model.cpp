/*
 * Reads the status of cloud answers, accepts only normal ones as history pages, and turns local
 * history rows into the same item shape the cloud gives.
 */
#include "models/ovcloud_record_model.h"

#include "tools/database/video_player_record.h"

namespace ovcloud {

std::optional<VoraHttpStatus> headerStatus(const JsonValue& reply) {
    const JsonValue* header = jsonv::find(reply, "header");
    if (!header) return std::nullopt;
    const auto status = jsonv::findString(*header, "status");
    if (!status) return std::nullopt;
    bool ok = false;
    const int position = jsonconv::qtext(*status).toInt(&ok, 10);
    // Text such as "abc" fails toInt and is refused. The range check means the cast below only
    // builds values between dataNone and dataStatusIPShield.
    if (!ok || position < int(VoraHttpStatus::dataNone) || position > int(VoraHttpStatus::dataStatusIPShield))
        return std::nullopt;
    return VoraHttpStatus(position);
}

std::optional<OVCloudRecordModel> OVCloudRecordModel::fromReply(const JsonValue& reply) {
    // An unset status compares unequal to dataStatusNormal, so a reply with no header or an
    // unreadable status is refused here too.
    if (headerStatus(reply) != VoraHttpStatus::dataStatusNormal) return std::nullopt;
    const JsonValue* body = jsonv::find(reply, "body");
    if (!body || !body->is_object()) return std::nullopt;
    return fromJson(*body);
}

OVCloudRecordItemModel OVCloudRecordItemModel::createFromLocalPlayHistory(const VideoPlayerRecord& record) {
    OVCloudRecordItemModel item;
    item.isSelected = false;
    bool ok = false;
    // A deviceFrom that is not decimal text leaves from unset instead of storing 0.
    const qint64 from = record.deviceFrom.toLongLong(&ok, 10);
    if (ok) item.from = from;
    item.cid = record.cid;
    item.vid = record.vid;
    item.pid = record.movie_id;
    // A row the cloud gave no video title still has its album's name to show.
    item.title = record.vnameCn.isEmpty() ? record.nameCn : record.vnameCn;
    item.img = record.vicon;
    item.type = record.type;
    item.vtype = record.vtype;
    item.nvid = record.nvid;
    item.upgc = record.shortFlag;
    item.htime = record.offset;
    item.vtime = record.duration;
    item.nc = record.vepisode;
    item.utime = record.updateTimeSecs();
    PicAll pictures;
    pictures.x400x225 = record.picUrl.isEmpty() ? record.icon : record.picUrl;
    item.picAll = pictures;
    return item;
}

} // namespace ovcloud
