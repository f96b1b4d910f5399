/*
 * Runs PlayerViewModel's play pipeline against a local test server and checks the PlayModelItem it
 * builds: state, error, trial state, start offset, bitrate, stream address, scheduling address and
 * ticket count. runPipeline creates a view model for a vid, calls startProcess and waits for its
 * first changed signal; each vid in pipeline_data is answered by the server so as to give one
 * outcome. initTestCase points two PlayerSeams hooks at this object so history reads and play
 * reports land in its members, and init resets those members, the signed-in profile and stored
 * preferences before every case. Further cases cover bitrate switching, superseded runs, voucher
 * use, forceQueryValue and stage reports while libmpv plays a clip.
 */
#include "base/user_info_server.h"
#include "base/video_code_str.h"
#include "player/control/media_player_helper.h"
#include "player/viewmodel/data_report_player_utils.h"
#include "player/viewmodel/play_viewmodel.h"
#include "endpoints_player.h"
#include "test_env.h"
#include "tools/storages.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

using Trial = OVPlayProcessTrialState;
using Err = OvPlayMPErrorType;
using Code = VideoCodeType;
using Reports = QList<QList<QPair<QString, QString>>>;

namespace {
// Profile text stored by signIn: a member with one vipinfo entry, whose uinfo "u-77" shows up in
// the scheduling address; the non-member below has isvip 0 and no entries.
const QString kMember = R"({"uid":"228374615","isvip":1,"vipinfo":[{"vipType":"1","uinfo":"u-77"}]})";
const QString kNonMember = R"({"uid":"228374615","isvip":0,"vipinfo":[]})";

// Listener that records the card calls it gets, in order, as text; a null info is written as "-".
struct CardRecorder : VoraBaseListener {
    QStringList calls;
    void onRequestBodyData(const QString& vid) override { calls << "request:" + vid; }
    void onUpdateBodyData(const PlayInfoModelVideoInfo* info) override {
        calls << "update:" + (info ? info->vid.value_or("") : QString("-"));
    }
};

// First value under key, or "<absent>" when no pair has it, which tells a missing field from an
// empty one.
QString value(const QList<QPair<QString, QString>>& map, const QString& key) {
    for (const auto& [k, v] : map)
        if (k == key) return v;
    return "<absent>";
}
} // namespace

class TestPlayPipeline : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;
    // What the history hook answers; empty means no history row.
    std::optional<PlayHistoryOffset> historyRow;
    // One "pid|vid|key" entry per history read.
    QStringList historyReads;
    // The fields of each play report, in sending order.
    Reports reports;

    // An empty profile removes the stored one, which is the signed-out state.
    void signIn(const QString& profile) {
        if (profile.isEmpty()) Storages::remove("userCenterUserInfo");
        else Storages::setString("userCenterUserInfo", profile);
    }

    // The view model uses cid "2" and no parent; the caller owns it through the returned pointer.
    std::unique_ptr<PlayerViewModel> runPipeline(const QString& vid, int startOffset = 0, const QString& pid = "10058421") {
        auto vm = std::make_unique<PlayerViewModel>(vid, pid, QString("2"), startOffset, nullptr);
        QSignalSpy changed(vm.get(), &PlayerViewModel::changed);
        vm->startProcess();
        // The lambda lets the QTRY macro return from itself on timeout, since runPipeline must
        // return a value; callers then check QTest::currentTestFailed.
        [&] { QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 20000); }();
        return vm;
    }

private Q_SLOTS:
    void initTestCase() {
        testenv::init();
        server = testenv::startStandin();
        QVERIFY(server);
        // mpv's null audio output, so playback needs no sound device.
        MpvPlayer::extraOptions() = {{"ao", "null"}};
        PlayerSeams::instance().historyOffset = [this](QString pid, QString vid,
                                                       QString key) -> QCoro::Task<std::optional<PlayHistoryOffset>> {
            historyReads << pid + "|" + vid + "|" + key;
            // Hands back the row as it stands when the read happens, so a case sets historyRow
            // before starting the pipeline.
            co_return historyRow;
        };
        // The string list argument is ignored; only the fields are kept.
        PlayerSeams::instance().sendPlayReport = [this](const QList<QPair<QString, QString>>& fields, const QStringList&) {
            reports << fields;
        };
    }
    void init() {
        historyRow.reset();
        historyReads.clear();
        reports.clear();
        signIn(QString());
        Storages::remove("kPlayMode");
        testenv::resetPreferences();
    }

    void pipeline_data() {
        QTest::addColumn<QString>("vid");
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("startOffset");
        // history -2 gives no row; any other value becomes the row's offset. tickets -2 skips the
        // ticket check, while any other value, -1 included, must equal ticketCount.
        QTest::addColumn<int>("history"); // -2: no row
        QTest::addColumn<int>("preference"); // -1: none stored
        QTest::addColumn<PlayerProcessState>("state");
        QTest::addColumn<Err>("error");
        QTest::addColumn<Trial>("trial");
        QTest::addColumn<int>("offset");
        QTest::addColumn<Code>("code");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<int>("tickets");
        // State of a run that reached the play call; refused or failed runs stay idle.
        const auto ok = PlayerProcessState::PLAY_CALLPALY_STATE;
        const auto idle = PlayerProcessState::PLAY_IDL_STATE;
        const auto none = Err::OvMPErrorNone;
        // The catalogue's videos last as long as the clips (standin::clipSeconds, more than 10 s).
        QTest::newRow("free, history 12") << "31415926" << "" << 0 << 12 << -1 << ok << none << Trial::OVPlayProcessTrialStateNone << 12 << Code::VIDEO_CODE_SD << "clip_360" << -1;
        // A resume point within the last 10 s, or past the end, was watched to the end.
        QTest::newRow("free, history in the last 10 s") << "31415926" << "" << 0 << standin::clipSeconds() - 9 << -1 << ok << none << Trial::OVPlayProcessTrialStateNone << 0 << Code::VIDEO_CODE_SD << "clip_360" << -1;
        // With the row above this fixes the boundary: a resume point exactly 10 s before the end
        // is kept, one second later restarts at 0 (for a 60 s clip, 50 is kept and 51 gives 0).
        QTest::newRow("free, history 10 s before the end") << "31415926" << "" << 0 << standin::clipSeconds() - 10 << -1 << ok << none << Trial::OVPlayProcessTrialStateNone << standin::clipSeconds() - 10 << Code::VIDEO_CODE_SD << "clip_360" << -1;
        // 125 lies past the end of these clips, so playback starts at 0.
        QTest::newRow("free, history past the end") << "31415926" << "" << 0 << 125 << -1 << ok << none << Trial::OVPlayProcessTrialStateNone << 0 << Code::VIDEO_CODE_SD << "clip_360" << -1;
        // A stored -1 comes through unchanged as the offset.
        QTest::newRow("free, history as watched to the end") << "31415926" << "" << 0 << -1 << -1 << ok << none << Trial::OVPlayProcessTrialStateNone << -1 << Code::VIDEO_CODE_SD << "clip_360" << -1;
        // The play information's length decides here (the file's own is known to the screen).
        QTest::newRow("length far beyond the clip, history 125") << "m-longer" << "" << 0 << 125 << -1 << ok << none << Trial::OVPlayProcessTrialStateNone << 125 << Code::VIDEO_CODE_SD << "clip_360" << -1;
        QTest::newRow("free, no row") << "31415926" << "" << 0 << -2 << -1 << ok << none << Trial::OVPlayProcessTrialStateNone << 0 << Code::VIDEO_CODE_SD << "clip_360" << -1;
        // A start offset of 1 or more is used as given, even past the end, and no history is read.
        QTest::newRow("free, opened at 300") << "31415926" << "" << 300 << 125 << -1 << ok << none << Trial::OVPlayProcessTrialStateNone << 300 << Code::VIDEO_CODE_SD << "clip_360" << -1;
        QTest::newRow("member preview, non-member") << "p-member" << kNonMember << 0 << 12 << -1 << ok << none << Trial::OVPlayProcessTrialStateNotVip << 12 << Code::VIDEO_CODE_SD << "clip_360" << -1;
        // Signed out, a member preview starts at 0 despite history 125.
        QTest::newRow("member preview, signed out starts at 0") << "p-member" << "" << 0 << 125 << -1 << ok << none << Trial::OVPlayProcessTrialStateNotLogin << 0 << Code::VIDEO_CODE_SD << "clip_360" << -1;
        QTest::newRow("member without preview") << "p-member-notrial" << kNonMember << 0 << -2 << -1 << ok << none << Trial::OVPlayProcessTrialStateNoTrial << 0 << Code::VIDEO_CODE_SD << "clip_360" << -1;
        QTest::newRow("pay-per-view, no preview") << "p-tvod" << kNonMember << 0 << -2 << -1 << ok << none << Trial::OVPlayProcessTrialStateNoTrialTVODNeedPay << 0 << Code::VIDEO_CODE_SD << "clip_360" << 0;
        QTest::newRow("pay-per-view preview") << "p-tvod-trial" << kNonMember << 0 << -2 << -1 << ok << none << Trial::OVPlayProcessTrialStateTVODNeedPay << 0 << Code::VIDEO_CODE_SD << "clip_360" << 0;
        // The ticket count comes from the play answer: 3 here, 0 in the row below.
        QTest::newRow("voucher, 3 held") << "p-voucher" << kNonMember << 0 << -2 << -1 << ok << none << Trial::OVPlayProcessTrialStateOwnVipVoucher << 0 << Code::VIDEO_CODE_SD << "clip_360" << 3;
        QTest::newRow("voucher, none held") << "p-voucher0" << kNonMember << 0 << -2 << -1 << ok << none << Trial::OVPlayProcessTrialStateNoVoucher << 0 << Code::VIDEO_CODE_SD << "clip_360" << 0;
        QTest::newRow("paid, may watch") << "p-watch" << kMember << 0 << 8 << -1 << ok << none << Trial::OVPlayProcessTrialStateNone << 8 << Code::VIDEO_CODE_SD << "clip_360" << -1;
        QTest::newRow("forbidden user goes on") << "p-forbidden" << kNonMember << 0 << -2 << -1 << ok << none << Trial::OVPlayProcessTrialStateForbiddenUserId << 0 << Code::VIDEO_CODE_SD << "clip_360" << -1;
        // A refusal leaves the run idle with no stream and an unknown bitrate.
        QTest::newRow("refused") << "p-nopass" << kNonMember << 0 << -2 << -1 << idle << Err::OvMPErrorMovieAvailableError << Trial::OVPlayProcessTrialStateNoPass << 0 << Code::VIDEO_CODE_UNKNOWN << "" << -1;
        QTest::newRow("paid without rights block") << "p-novalidate" << kNonMember << 0 << -2 << -1 << idle << Err::OvMPErrorMovieAvailableError << Trial::OVPlayProcessTrialStateNoPass << 0 << Code::VIDEO_CODE_UNKNOWN << "" << -1;
        // The only row where isCopyRightError holds.
        QTest::newRow("no copyright, TV only") << "c-tv" << "" << 0 << -2 << -1 << idle << Err::OvMPErrorCodeNoPlayCopyRightToTv << Trial::OVPlayProcessTrialStateNone << 0 << Code::VIDEO_CODE_UNKNOWN << "" << -2;
        QTest::newRow("not playable") << "c-nofile" << "" << 0 << -2 << -1 << idle << Err::OvMPErrorVideoFileInvalid << Trial::OVPlayProcessTrialStateNone << 0 << Code::VIDEO_CODE_UNKNOWN << "" << -2;
        QTest::newRow("no stream address") << "u-none" << "" << 0 << -2 << -1 << idle << Err::OvMPErrorParseUrlFailed << Trial::OVPlayProcessTrialStateNone << 0 << Code::VIDEO_CODE_UNKNOWN << "" << -1;
        // The bitrate is chosen before the scheduler fails, so it stays SD with no stream address.
        QTest::newRow("scheduler fails") << "u-cdnfail" << "" << 0 << -2 << -1 << idle << Err::OvMPErrorVideoFileInvalid << Trial::OVPlayProcessTrialStateNone << 0 << Code::VIDEO_CODE_SD << "" << -1;
        QTest::newRow("scheduler node list") << "u-nodes" << "" << 0 << -2 << -1 << ok << none << Trial::OVPlayProcessTrialStateNone << 0 << Code::VIDEO_CODE_SD << "clip_360" << -1;
        QTest::newRow("no play information") << "x-nobody" << "" << 0 << -2 << -1 << idle << Err::OvMPErrorVideoFileInvalid << Trial::OVPlayProcessTrialStateNone << 0 << Code::VIDEO_CODE_UNKNOWN << "" << -2;
        // The answer names its current rate, giving HD; this vid is left out of the
        // scheduling-address check below.
        QTest::newRow("current rate named") << "r-1300" << "" << 0 << -2 << -1 << ok << none << Trial::OVPlayProcessTrialStateNone << 0 << Code::VIDEO_CODE_HD << "clip_360" << -1;
        // A stored 1080P preference is lowered to 720P for a non-member, and a member keeps it in
        // the next row.
        QTest::newRow("non-member 1080P lowered") << "31415926" << kNonMember << 0 << -2 << int(Code::VIDEO_CODE_1080P) << ok << none << Trial::OVPlayProcessTrialStateNone << 0 << Code::VIDEO_CODE_720P << "clip_720" << -1;
        QTest::newRow("member keeps 1080P") << "31415926" << kMember << 0 << -2 << int(Code::VIDEO_CODE_1080P) << ok << none << Trial::OVPlayProcessTrialStateNone << 0 << Code::VIDEO_CODE_1080P << "clip_1080" << -1;
    }
    void pipeline() {
        QFETCH(QString, vid);
        QFETCH(QString, user);
        QFETCH(int, startOffset);
        QFETCH(int, history);
        QFETCH(int, preference);
        signIn(user);
        // Stored before the run so the pipeline reads it as the default bitrate.
        if (preference >= 0) VideoCodeStr::setDefaultBitrateOfPlay(Code(preference));
        // The row's pid matches runPipeline's default pid.
        if (history != -2) historyRow = PlayHistoryOffset{vid, "10058421", history, "row"};
        auto vm = runPipeline(vid, startOffset);
        // Stops the case here when runPipeline's wait timed out.
        QVERIFY(!QTest::currentTestFailed());
        const PlayModelItem& item = *vm->playItem;
        QTEST(vm->state, "state");
        QTEST(item.error, "error");
        QTEST(item.playAuthItem.trialState, "trial");
        QTEST(item.offSet, "offset");
        QTEST(item.codeType, "code");
        QFETCH(QString, clip);
        // A ready item plays origin/clips/<clip>.mkv; a failed one has no address.
        QCOMPARE(item.playUrl, clip.isEmpty() ? QString() : server->origin() + "/clips/" + clip + ".mkv");
        QCOMPARE(item.isDataSuccessReady(), !clip.isEmpty());
        QCOMPARE(item.isCopyRightError(), vid == "c-tv");
        QFETCH(int, tickets);
        if (tickets != -2) QCOMPARE(item.playAuthItem.ticketCount, std::optional<int>(tickets));
        // History is read once, and only when the start offset is below 1.
        QCOMPARE(historyReads.size(), startOffset >= 1 ? 0 : 1);
        if (vid == "p-member" && user == kNonMember) {
            // The preview lasts 360 and is not pay-per-view.
            QCOMPARE(item.playAuthItem.tryTime, std::optional<qint64>(360));
            QCOMPARE(item.playAuthItem.isTVOD, std::optional<bool>(false));
            QVERIFY(!item.playAuthItem.noTrial);
        }
        if (vid == "p-tvod") QCOMPARE(item.playAuthItem.noTrial, std::optional<bool>(true));
        if (!clip.isEmpty() && vid != "r-1300") {
            // The scheduling address: the origin's own format and expect pieces set to 1 in place,
            // then the user's parameters and the video id.
            const QString b = clip == "clip_720" ? "720p" : clip == "clip_1080" ? "1080p3m" : "1000";
            QVERIFY2(item.ddUrl.startsWith(server->origin() + "/vod/gslb?clip=" + clip + "&b=" + b +
                                           "&format=1&mmsid=71349812&expect=1&"),
                     qPrintable(item.ddUrl));
            // Signed-in users add the fixed iscpn value and their uid, members also their uinfo;
            // signed out, those keys stay with empty values.
            const bool in = !user.isEmpty();
            const QString uinfo = user == kMember ? "u-77" : "";
            QVERIFY2(item.ddUrl.endsWith("&termid=2&iscpn=" + QString(in ? "a0966" : "") + "&uinfo=" + uinfo + "&token=" +
                                         item.token + "&uid=" + (in ? "228374615" : "") + "&ostype=macos&hwtype=Linux&vid=" + vid),
                     qPrintable(item.ddUrl));
        }
    }

    // The validity text of the outcome: a membership outcome always has one ("" when the charge
    // names none); voucher and pay-per-view outcomes keep the charge's own, absent without one;
    // free and refused outcomes have none.
    void validityTextOfTheOutcome_data() {
        // "<absent>" means validTime has no value.
        QTest::addColumn<QString>("vid");
        QTest::addColumn<QString>("validTime"); // "<absent>": none
        QTest::newRow("membership, charge names one") << "p-member" << "48";
        QTest::newRow("membership, charge names none") << "p-member-novalid" << "";
        QTest::newRow("voucher, charge names one") << "p-voucher" << "48";
        QTest::newRow("voucher, charge names none") << "p-voucher-novalid" << "<absent>";
        QTest::newRow("pay-per-view, charge names one") << "p-tvod-trial" << "48";
        QTest::newRow("pay-per-view, charge names none") << "p-tvod-novalid" << "<absent>";
        QTest::newRow("free") << "31415926" << "<absent>";
        QTest::newRow("may watch") << "p-watch" << "<absent>";
    }
    void validityTextOfTheOutcome() {
        QFETCH(QString, vid);
        // Every row runs as the same non-member.
        signIn(kNonMember);
        auto vm = runPipeline(vid);
        QVERIFY(!QTest::currentTestFailed());
        // None of these rows may be refused, so every row reaches the validity text.
        QVERIFY(vm->playItem->playAuthItem.trialState != Trial::OVPlayProcessTrialStateNoPass);
        QTEST(vm->playItem->playAuthItem.validTime.value_or("<absent>"), "validTime");
    }

    void formatAndExpectTouchOnlyTheQuery_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        // An existing format or expect key is set to 1 in place; an absent one is appended with
        // "&". Only exact keys in the query count, never the host, path or a value.
        QTest::newRow("first piece") << "http://h/p?format=0&a=1" << "http://h/p?format=1&a=1&expect=1";
        QTest::newRow("inside") << "http://h/p?a=1&format=0&expect=3&b=2" << "http://h/p?a=1&format=1&expect=1&b=2";
        QTest::newRow("longer key is another key") << "http://h/p?vformat=7&a=1" << "http://h/p?vformat=7&a=1&format=1&expect=1";
        QTest::newRow("path and host untouched") << "http://format=2.h/format=3/x?a=1" << "http://format=2.h/format=3/x?a=1&format=1&expect=1";
        QTest::newRow("value with format= text") << "http://h/p?a=format=0" << "http://h/p?a=format=0&format=1&expect=1";
        QTest::newRow("key without value") << "http://h/p?format&b" << "http://h/p?format=1&b&expect=1";
        // Without a query the pair is appended with "&" straight after the path.
        QTest::newRow("no query") << "http://h/p" << "http://h/p&format=1&expect=1";
    }
    void formatAndExpectTouchOnlyTheQuery() {
        QFETCH(QString, address);
        // format is forced before expect, so when both are absent format is appended first.
        QString out = PlayerViewModel::forceQueryValue(address, "format");
        out = PlayerViewModel::forceQueryValue(out, "expect");
        QTEST(out, "expected");
    }

    void pipelineAddressPlaysInLibmpv() {
        auto vm = runPipeline("u-nodes");
        MediaPlayerHelper h(vm->playItem->playUrl, "mediaPlayerHelper", 1.0);
        QCoro::waitFor(h.init());
        QCoro::waitFor(h.open());
        QCoro::waitFor(h.play());
        // Waits until the player reports itself prepared.
        QTRY_VERIFY_WITH_TIMEOUT(h.value().isPrepare, 20000);
        // The picture's size may come a little after the first position.
        QTRY_COMPARE_WITH_TIMEOUT(h.value().size, QSizeF(640, 360), 20000);
        // Stops playback before the helper and the view model go out of scope.
        QCoro::waitFor(h.stop());
    }

    void answersOfASupersededRunAreDropped() {
        server->clearRequests();
        // The first /play answer is delayed so the switch below lands while it is pending.
        server->injectFailure("/play", {standin::Failure::Kind::Slow, 500, 1500, 1});
        PlayerViewModel vm(QString("p-member"), QString("10058421"), QString("2"), 0, nullptr);
        CardRecorder cards;
        vm.addVoraListener(&cards);
        QSignalSpy changed(&vm, &PlayerViewModel::changed);
        vm.startProcess();
        // The first run's request must be out before the switch, so the switch really supersedes
        // it.
        QTRY_COMPARE_WITH_TIMEOUT(server->requestsTo("/play").size(), 1, 10000);
        vm.switchWideoWith("31415926", "10058421");
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 20000);
        QTest::qWait(2500); // the slow first answer arrives meanwhile
        // Still one change after the slow answer arrived, so the superseded answer was dropped.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(vm.playItem->vid, std::optional<QString>("31415926"));
        QCOMPARE(vm.playItem->playAuthItem.trialState, Trial::OVPlayProcessTrialStateNone);
        // The in-page switch asks the card model to update instead of loading a card.
        QCOMPARE(cards.calls, (QStringList{"request:p-member", "update:31415926"}));
        // init does not clear injected failures, so the case clears its own.
        server->clearFailures();
    }

    void qualitySwitch() {
        signIn(kNonMember);
        auto vm = runPipeline("31415926");
        QCOMPARE(vm->codeType, Code::VIDEO_CODE_SD);
        // Asking for the bitrate already playing returns false.
        QVERIFY(!vm->switchBiterateCode(Code::VIDEO_CODE_SD));
        QSignalSpy changed(vm.get(), &PlayerViewModel::changed);
        QVERIFY(vm->switchBiterateCode(Code::VIDEO_CODE_720P));
        // A second switch while one is pending is refused.
        QVERIFY(!vm->switchBiterateCode(Code::VIDEO_CODE_HD));
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 20000);
        const auto switched = vm->switchPlayItem;
        QVERIFY(switched->isDataSuccessReady());
        QCOMPARE(switched->playUrl, server->origin() + "/clips/clip_720.mkv");
        QCOMPARE(switched->codeType, Code::VIDEO_CODE_720P);
        // The switch carries the playing attempt's token.
        QVERIFY(switched->ddUrl.contains("&token=" + vm->playItem->token + "&"));
        // The playing item keeps its stream until the switch is finished.
        QCOMPARE(vm->playItem->playUrl, server->origin() + "/clips/clip_360.mkv");
        // Finishing makes the switched item current and stores 720P as the default bitrate.
        vm->switchBiterateCodeFinish(Code::VIDEO_CODE_720P);
        QCOMPARE(vm->playItem, switched);
        QCOMPARE(vm->codeType, Code::VIDEO_CODE_720P);
        QCOMPARE(QCoro::waitFor(VideoCodeStr::getDefaultBitrateOfPlay()), Code::VIDEO_CODE_720P);

        // A non-member cannot reach 1080P: no request, a failed switch attempt.
        const int before = server->requestsTo("/play").size();
        // Accepted as an attempt, but it fails without any request to /play.
        QVERIFY(vm->switchBiterateCode(Code::VIDEO_CODE_1080P));
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 2, 20000);
        QCOMPARE(server->requestsTo("/play").size(), before);
        QCOMPARE(vm->switchPlayItem->error, Err::OvMPErrorSwitchCodeFaild);
        // Resets the switching flag and the pending code to unknown.
        vm->switchBiterateCodeFailed();
        QVERIFY(!vm->isSwitchingCode);
        QCOMPARE(vm->switchCode, Code::VIDEO_CODE_UNKNOWN);
    }

    void switchRefusedOnStreamErrorForNonMembers() {
        for (const QString& user : {kNonMember, kMember}) {
            signIn(user);
            auto vm = runPipeline("s-err4");
            QSignalSpy changed(vm.get(), &PlayerViewModel::changed);
            QVERIFY(vm->switchBiterateCode(Code::VIDEO_CODE_720P));
            QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 20000);
            // On this stream the switch succeeds for a member only.
            QCOMPARE(vm->switchPlayItem->isDataSuccessReady(), user == kMember);
        }
    }

    void voucherUse() {
        signIn(kNonMember);
        auto free = runPipeline("31415926");
        const int before = server->requestsTo("/yuanxian/updTicket").size();
        // A free video uses no voucher: no value and no request.
        QCOMPARE(QCoro::waitFor(free->useVucher()), std::nullopt);
        QCOMPARE(server->requestsTo("/yuanxian/updTicket").size(), before);
        auto voucher = runPipeline("p-voucher");
        // The voucher answer is "0", and the request names the album pid and type 0.
        QCOMPARE(QCoro::waitFor(voucher->useVucher()), std::optional<QString>("0"));
        const auto request = server->requestsTo("/yuanxian/updTicket").last();
        QCOMPARE(request.queryValue("pid"), QString("10058421"));
        QCOMPARE(request.queryValue("type"), QString("0"));
    }

    void stageReports() {
        auto vm = runPipeline("31415926");
        auto* reporter = vm->dataReportUtils();
        MediaPlayerHelper h(vm->playItem->playUrl, "mediaPlayerHelper", 1.0);
        // The reporter receives the player's events and sends a report per stage.
        h.addVoraListener(reporter);
        QCoro::waitFor(h.init());
        QCoro::waitFor(h.open());
        QCoro::waitFor(h.play());
        QTRY_VERIFY_WITH_TIMEOUT(h.value().isPrepare && h.value().isPlaying, 20000);
        QCoro::waitFor(h.pause());
        QTRY_VERIFY_WITH_TIMEOUT(!h.value().isPlaying, 20000);
        // Disposing the reporter and stopping the player lead to the end report awaited below.
        reporter->dispose();
        QCoro::waitFor(h.stop());
        QTRY_VERIFY_WITH_TIMEOUT(!reports.isEmpty() && value(reports.last(), "ac") == "end", 10000);
        QStringList stages;
        for (const auto& r : reports) stages << value(r, "ac");
        // Time reports with no elapsed second are not sent.
        stages.removeAll("time");
        // Stage order for one play, pause and resume, then end.
        QCOMPARE(stages, (QStringList{"launch", "init", "loadend", "play", "pa", "resume", "end"}));
        for (const auto& r : reports) {
            // Fields shared by every report of this play.
            QCOMPARE(value(r, "ref"), QString("031_-_-_-_-"));
            QVERIFY(QByteArray::fromPercentEncoding(value(r, "py").toUtf8()).contains("pageid=031"));
            QCOMPARE(value(r, "vid"), QString("31415926"));
            QCOMPARE(value(r, "p3"), QString("009"));
        }
        const auto loadEnd = reports[stages.indexOf("loadend")];
        // The free video's load-end report carries pay 2.
        QCOMPARE(value(loadEnd, "pay"), QString("2"));
        QVERIFY(QByteArray::fromPercentEncoding(value(loadEnd, "py").toUtf8()).contains("play_suc=1"));
        const QByteArray end = QByteArray::fromPercentEncoding(value(reports.last(), "py").toUtf8());
        // Time fields of the end report, starting at zero with speed 1.0.
        QVERIFY2(end.startsWith("bt1=0&bf1=0&bt2=0&bf2=0&bt=0&bf=0&time1=-&time2=-&speed=1.0&"), end.constData());
        // The end report carries est 4.
        QVERIFY(end.contains("&est=4&"));
        // One play uuid for the video.
        QCOMPARE(value(reports.first(), "uuid"), value(reports.last(), "uuid"));
    }

    void blockReportKeepsItsKeysOutOfPy() {
        auto vm = runPipeline("31415926");
        auto* reporter = vm->dataReportUtils();
        reports.clear();
        // Marks the player as prepared so dealBeginBlock sends a block report.
        reporter->playerValue.isPrepare = true;
        reporter->dealBeginBlock();
        QTRY_VERIFY_WITH_TIMEOUT(!reports.isEmpty(), 10000);
        const auto block = reports.last();
        QCOMPARE(value(block, "ac"), QString("block"));
        QCOMPARE(value(block, "ut"), QString("0"));
        QCOMPARE(value(block, "bt"), QString(""));
        const QByteArray py = QByteArray::fromPercentEncoding(value(block, "py").toUtf8());
        // ut and bt go out as report fields only, never inside py.
        QVERIFY(!py.contains("ut=") && !py.contains("bt="));
    }
};

// QTEST_MAIN, as the libmpv cases run a player that needs the full application object.
QTEST_MAIN(TestPlayPipeline)
#include "tst_play_pipeline.moc"
