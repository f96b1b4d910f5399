#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace standin {
class Server;

// Endpoints of the player: play information by scenario, the CDN scheduler, the play card, the
// episode pages and the test clips (with byte ranges).
//
// The play information depends on the requested vid:
//   any other vid  free video (the fixture, "pay" 0)
//   "p-member"     membership video with a 360 s preview; "p-member-notrial": no preview
//   "p-tvod"       pay-per-view without preview; "p-tvod-trial": with a 300 s preview
//   "p-voucher"    voucher video, 3 vouchers; "p-voucher0": none
//   "p-watch"      paid video the user may watch (validate status 1)
//   "p-forbidden"  validate code 9999; "p-nopass": validate code 1; "p-novalidate": no validate
//   "c-tv"         no copyright (jump to TV); "c-nofile": not playable
//   "u-none"       no stream files; "u-cdnfail": the scheduler answers 500;
//   "u-nodes"      the scheduler answers through its node list only
//   "r-1300"       the answer names "mp4_1300" as its current rate
//   "s-err4"       stream error code "4"
//   "x-nobody"     an answer without body
//   "m-longer"     free; its catalogue entry keeps the fixture's length (far longer than the clip)
// Every other video lasts as long as the clips (clipSeconds).
void registerPlayerEndpoints(Server& server);

// Folder of the encoded test clips (clip_360.mkv, clip_720.mkv, clip_1080.mkv).
QString clipsDir();
// Length of every test clip in whole seconds.
int clipSeconds();

// The catalogue's fields of one video that the cloud play history serves with its record
// (title, length, pictures, episode, album name...), as the play answer gives them. Pictures are
// addresses under `origin`. None for a video the catalogue has no entry of its own for (every
// video but the play fixture's 沙洲暖 第1集).
QJsonObject cloudRecordFields(const QString& origin, const QString& vid, const QString& pid);
} // namespace standin
