/*
 * Checks how a play-info stream table picks a record per quality, lists the qualities it can play,
 * falls back to another quality and resolves a playable address, and how the play-info entity
 * reads its pay and preview fields. Tables are built from short entry strings by streams(). Each
 * record carries its key as storePath and an address naming that key, so every result can be
 * traced back to the entry behind it. The quality-choice tests use offering() to turn a list of
 * qualities into their plain stream keys. Log and JSON diagnostics are muted for every test except
 * the one that inspects the diagnostic lines.
 */
#include "models/play_info_model_entity.h"
#include "json_support.h"
#include "tools/log.h"

#include <QScopeGuard>
#include <QTest>

using Code = VideoCodeType;
using Flag = OVVideoFileUrlValidityType;
using Codes = QList<VideoCodeType>;
using Flags = QList<OVVideoFileUrlValidityType>;

namespace {

QString addressOf(const QString& key) {
    // The address carries a token query value, which the diagnostic test expects to see masked.
    return QStringLiteral("http://g3.test/vod/%1?b=1&token=t0k").arg(key);
}

// A stream table from short entries: "key" is a usable stream whose main address names the key,
// "key:backup" has an empty main address and a usable back-up, "key:empty" no address at all.
// Each record's "storePath" is its key, so a lookup's result shows where it came from.
PlayInfoModelVideofileInfos streams(const QStringList& entries) {
    JsonObject infos;
    for (const QString& entry : entries) {
        // Section 0 is the key and section 1 the kind; an entry without a colon has an empty kind.
        const QString key = entry.section(QLatin1Char(':'), 0, 0);
        const QString kind = entry.section(QLatin1Char(':'), 1);
        // mainUrl starts empty, and the record's own token field is a second secret that the
        // diagnostic test looks for.
        JsonObject record{{"mainUrl", ""}, {"storePath", key.toStdString()}, {"token", "streamToken"}};
        // Only a plain entry fills mainUrl, and "backup" fills only backUrl0; any other kind, such
        // as "empty", leaves the record with no address at all.
        if (kind.isEmpty()) record["mainUrl"] = addressOf(key).toStdString();
        if (kind == QLatin1String("backup")) record["backUrl0"] = addressOf(key).toStdString();
        infos[key.toStdString()] = record;
    }
    return PlayInfoModelVideofileInfos::fromJson(infos);
}

// The plain stream of each quality, HEVC for 2K (the only one it offers with HEVC preferred).
QStringList offering(const Codes& codes) {
    // SD maps to mp4_1000 and 1080P to mp4_1080p3m, the keys the lookups accept as those
    // qualities' plain streams; a code missing from the map would give an empty key.
    static const QHash<Code, QString> keys = {
        {Code::VIDEO_CODE_ULD, "mp4_180"},    {Code::VIDEO_CODE_LD, "mp4_350"},
        {Code::VIDEO_CODE_SD, "mp4_1000"},    {Code::VIDEO_CODE_HD, "mp4_1300"},
        {Code::VIDEO_CODE_720P, "mp4_720p"},  {Code::VIDEO_CODE_1080P, "mp4_1080p3m"},
        {Code::VIDEO_CODE_2K, "mp4_2k_h265"}, {Code::VIDEO_CODE_4K, "mp4_4k"},
    };
    QStringList entries;
    for (Code c : codes)
        entries << keys.value(c);
    return entries;
}

// The parameters that the address lookups append, with a different pcode on macOS; the tests only
// compare them.
QString suffix() {
#ifdef Q_OS_MACOS
    return QStringLiteral("&pcode=011410000&version=1.0.2");
#else
    return QStringLiteral("&pcode=011310000&version=1.0.2");
#endif
}

Flags flagsOf(const PlayInfoModelVideofileInfosMp4& r) {
    // Dereferences all four flags, so the record's flags must be set; records from fromJson start
    // with all four Unknown (see validityFlags).
    return {*r.flag_mainUrl, *r.flag_backUrl0, *r.flag_backUrl1, *r.flag_backUrl2};
}

} // namespace

class TestStreamChoice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Muted once for the whole run, since the converter would otherwise report on every table
        // built.
        JsonConvert::setDiagnosticSink([](jsonconv::Diagnostic, const QString&) {});
    }
    // Diagnostic lines are checked once, below; elsewhere they would only fill the output.
    void init() {
        Log::setSink([](Log::Level, const QString&) {});
    }
    // Leaves the log with no sink after the last test.
    void cleanupTestCase() { Log::setSink({}); }

    void recordOfQuality_data() {
        QTest::addColumn<QStringList>("table");
        QTest::addColumn<Code>("code");
        QTest::addColumn<bool>("preferHevc");
        QTest::addColumn<QString>("record"); // "" for none
        const QStringList sd = {"mp4_1000", "mp4_800_h265"};
        // With HEVC preferred, SD takes mp4_800_h265; its plain key is mp4_1000, and mp4_800 on
        // its own serves no quality.
        QTest::newRow("SD prefers its HEVC stream") << sd << Code::VIDEO_CODE_SD << true << "mp4_800_h265";
        QTest::newRow("SD plain") << sd << Code::VIDEO_CODE_SD << false << "mp4_1000";
        QTest::newRow("mp4_800 serves nothing")
            << QStringList{"mp4_800"} << Code::VIDEO_CODE_SD << true << "";
        // When the HEVC record is absent, the plain one stands in; for 2K the plain key is never
        // used as that fallback.
        QTest::newRow("HEVC missing, plain stands in")
            << QStringList{"mp4_4k"} << Code::VIDEO_CODE_4K << true << "mp4_4k";
        QTest::newRow("4K HEVC key") << QStringList{"mp4_4k", "mp4_4k_m_h265"} << Code::VIDEO_CODE_4K << true
                                     << "mp4_4k_m_h265";
        // The HEVC record is chosen because its key is present, even though it has no address;
        // usability is checked by other calls.
        QTest::newRow("empty HEVC record still chosen") << QStringList{"mp4_1300", "mp4_1300_h265:empty"}
                                                        << Code::VIDEO_CODE_HD << true << "mp4_1300_h265";
        QTest::newRow("2K has no fallback") << QStringList{"mp4_2k"} << Code::VIDEO_CODE_2K << true << "";
        QTest::newRow("2K plain") << QStringList{"mp4_2k"} << Code::VIDEO_CODE_2K << false << "mp4_2k";
        // ULD has no HEVC lookup: its HEVC key is ignored, and the plain key wins even with HEVC
        // preferred.
        QTest::newRow("lowest quality ignores its HEVC stream")
            << QStringList{"mp4_180_h265"} << Code::VIDEO_CODE_ULD << true << "";
        QTest::newRow("lowest quality plain")
            << QStringList{"mp4_180", "mp4_180_h265"} << Code::VIDEO_CODE_ULD << true << "mp4_180";
        // mp4_1000_h265 is not the HEVC key for SD, so it serves no quality.
        QTest::newRow("mp4_1000_h265 unused")
            << QStringList{"mp4_1000_h265"} << Code::VIDEO_CODE_SD << true << "";
        // Bound and unknown codes give no record, whatever the table holds.
        QTest::newRow("bound") << QStringList{"mp4_180"} << Code::VIDEO_CODE_BEGIN << false << "";
        QTest::newRow("unknown") << QStringList{"mp4_180"} << Code::VIDEO_CODE_UNKNOWN << true << "";
    }
    void recordOfQuality() {
        QFETCH(QStringList, table);
        QFETCH(Code, code);
        QFETCH(bool, preferHevc);
        QFETCH(QString, record);
        const PlayInfoModelVideofileInfos infos = streams(table);
        const PlayInfoModelVideofileInfosMp4* found = infos.getVideoInfoMp4ItmeByCodeRate(code, preferHevc);
        // A missing record compares as an empty string, matching the "" rows.
        QCOMPARE(found ? *found->storePath : QString(), record);
    }

    void qualityLists_data() {
        QTest::addColumn<QStringList>("table");
        QTest::addColumn<Codes>("ascending");
        QTest::addColumn<Codes>("descending");
        // getNotEmptyBitrate leaves out 720P because its HEVC record exists but has no address,
        // while getDisPlaySupportedBitrate still lists 720P from the plain stream. 1080P comes
        // from its HEVC record alone.
        QTest::newRow("unusable HEVC hides a usable plain stream")
            << QStringList{"mp4_180",         "mp4_350",  "mp4_1000",
                           "mp4_800_h265",    "mp4_720p", "mp4_720p_h265:empty",
                           "mp4_1080p3m_h265"}
            << Codes{Code::VIDEO_CODE_ULD, Code::VIDEO_CODE_LD, Code::VIDEO_CODE_SD, Code::VIDEO_CODE_1080P}
            << Codes{Code::VIDEO_CODE_1080P, Code::VIDEO_CODE_720P, Code::VIDEO_CODE_SD, Code::VIDEO_CODE_LD,
                     Code::VIDEO_CODE_ULD};
        // Neither list takes 2K from the plain mp4_2k key or ULD from mp4_180_h265.
        QTest::newRow("plain 2K is never listed") << QStringList{"mp4_2k"} << Codes{} << Codes{};
        QTest::newRow("HEVC lowest quality is never listed")
            << QStringList{"mp4_180_h265"} << Codes{} << Codes{};
        // HD has only a back-up address, so the display list includes it but the ascending list
        // does not.
        QTest::newRow("empty main address, usable back-up")
            << QStringList{"mp4_1300:backup", "mp4_350"} << Codes{Code::VIDEO_CODE_LD}
            << Codes{Code::VIDEO_CODE_HD, Code::VIDEO_CODE_LD};
        // 2K is counted through mp4_2k_h265, and each list is strictly ordered by quality.
        QTest::newRow("top of the ladder")
            << QStringList{"mp4_4k", "mp4_2k_h265", "mp4_1000"}
            << Codes{Code::VIDEO_CODE_SD, Code::VIDEO_CODE_2K, Code::VIDEO_CODE_4K}
            << Codes{Code::VIDEO_CODE_4K, Code::VIDEO_CODE_2K, Code::VIDEO_CODE_SD};
    }
    void qualityLists() {
        QFETCH(QStringList, table);
        QFETCH(Codes, ascending);
        QFETCH(Codes, descending);
        const PlayInfoModelVideofileInfos infos = streams(table);
        QCOMPARE(infos.getNotEmptyBitrate(), ascending);
        QCOMPARE(infos.getDisPlaySupportedBitrate(), descending);
    }

    void qualityToPlay_data() {
        QTest::addColumn<Codes>("offered");
        QTest::addColumn<Code>("wanted");
        QTest::addColumn<Code>("expected");
        const Code U = Code::VIDEO_CODE_UNKNOWN;
        // An offered quality is returned as it is.
        QTest::newRow("offered as wanted") << Codes{Code::VIDEO_CODE_HD, Code::VIDEO_CODE_720P}
                                           << Code::VIDEO_CODE_720P << Code::VIDEO_CODE_720P;
        // SD that is not offered may move up, but no higher than HD.
        QTest::newRow("SD goes up to HD") << Codes{Code::VIDEO_CODE_HD, Code::VIDEO_CODE_720P}
                                          << Code::VIDEO_CODE_SD << Code::VIDEO_CODE_HD;
        QTest::newRow("SD never above HD")
            << Codes{Code::VIDEO_CODE_720P, Code::VIDEO_CODE_1080P} << Code::VIDEO_CODE_SD << U;
        // 4K steps down through lower qualities until one is offered, reaching ULD if needed.
        QTest::newRow("4K steps down") << Codes{Code::VIDEO_CODE_SD, Code::VIDEO_CODE_1080P}
                                       << Code::VIDEO_CODE_4K << Code::VIDEO_CODE_1080P;
        QTest::newRow("4K to the bottom")
            << Codes{Code::VIDEO_CODE_ULD} << Code::VIDEO_CODE_4K << Code::VIDEO_CODE_ULD;
        // 2K searches downward only and never takes the higher 4K.
        QTest::newRow("2K skips 4K") << Codes{Code::VIDEO_CODE_4K, Code::VIDEO_CODE_ULD}
                                     << Code::VIDEO_CODE_2K << Code::VIDEO_CODE_ULD;
        QTest::newRow("1080P never up") << Codes{Code::VIDEO_CODE_4K} << Code::VIDEO_CODE_1080P << U;
        QTest::newRow("HD never up") << Codes{Code::VIDEO_CODE_720P} << Code::VIDEO_CODE_HD << U;
        // LD looks down to ULD before moving up to SD, and never past HD.
        QTest::newRow("LD down first, then up")
            << Codes{Code::VIDEO_CODE_HD, Code::VIDEO_CODE_SD} << Code::VIDEO_CODE_LD << Code::VIDEO_CODE_SD;
        QTest::newRow("LD not above HD") << Codes{Code::VIDEO_CODE_720P} << Code::VIDEO_CODE_LD << U;
        // ULD can only move up, here as far as HD.
        QTest::newRow("lowest goes up") << Codes{Code::VIDEO_CODE_HD, Code::VIDEO_CODE_720P}
                                        << Code::VIDEO_CODE_ULD << Code::VIDEO_CODE_HD;
        // A bound value gives ULD even when ULD is not offered, unless nothing at all is offered,
        // which gives unknown.
        QTest::newRow("end bound gives the lowest")
            << Codes{Code::VIDEO_CODE_720P} << Code::VIDEO_CODE_END << Code::VIDEO_CODE_ULD;
        QTest::newRow("begin bound gives the lowest")
            << Codes{Code::VIDEO_CODE_HD} << Code::VIDEO_CODE_BEGIN << Code::VIDEO_CODE_ULD;
        QTest::newRow("bound with nothing offered") << Codes{} << Code::VIDEO_CODE_END << U;
        QTest::newRow("unknown stays unknown") << Codes{Code::VIDEO_CODE_HD} << U << U;
        // The order inside a row: with two candidates offered, the earlier one wins.
        const auto firstOf = [](const char* name, Code wanted, Code earlier, Code later) {
            // The later candidate is placed first in the offered list, so the result shows the
            // search order rather than the list order.
            QTest::newRow(name) << Codes{later, earlier} << wanted << earlier;
        };
        // Together these rows pin each quality's search order; for example SD tries LD, then ULD,
        // then HD, and ULD tries LD, then SD, then HD.
        firstOf("4K tries 2K before 1080P", Code::VIDEO_CODE_4K, Code::VIDEO_CODE_2K, Code::VIDEO_CODE_1080P);
        firstOf("2K tries 1080P before 720P", Code::VIDEO_CODE_2K, Code::VIDEO_CODE_1080P, Code::VIDEO_CODE_720P);
        firstOf("1080P tries 720P before HD", Code::VIDEO_CODE_1080P, Code::VIDEO_CODE_720P, Code::VIDEO_CODE_HD);
        firstOf("720P tries HD before SD", Code::VIDEO_CODE_720P, Code::VIDEO_CODE_HD, Code::VIDEO_CODE_SD);
        firstOf("HD tries SD before LD", Code::VIDEO_CODE_HD, Code::VIDEO_CODE_SD, Code::VIDEO_CODE_LD);
        firstOf("HD tries LD before ULD", Code::VIDEO_CODE_HD, Code::VIDEO_CODE_LD, Code::VIDEO_CODE_ULD);
        firstOf("SD tries LD before ULD", Code::VIDEO_CODE_SD, Code::VIDEO_CODE_LD, Code::VIDEO_CODE_ULD);
        firstOf("SD tries ULD before HD", Code::VIDEO_CODE_SD, Code::VIDEO_CODE_ULD, Code::VIDEO_CODE_HD);
        firstOf("LD tries ULD before SD", Code::VIDEO_CODE_LD, Code::VIDEO_CODE_ULD, Code::VIDEO_CODE_SD);
        firstOf("LD tries SD before HD", Code::VIDEO_CODE_LD, Code::VIDEO_CODE_SD, Code::VIDEO_CODE_HD);
        firstOf("ULD tries LD before SD", Code::VIDEO_CODE_ULD, Code::VIDEO_CODE_LD, Code::VIDEO_CODE_SD);
        firstOf("ULD tries SD before HD", Code::VIDEO_CODE_ULD, Code::VIDEO_CODE_SD, Code::VIDEO_CODE_HD);
        QTest::newRow("nothing offered") << Codes{} << Code::VIDEO_CODE_SD << U;
    }
    void qualityToPlay() {
        QFETCH(Codes, offered);
        QFETCH(Code, wanted);
        QFETCH(Code, expected);
        QCOMPARE(streams(offering(offered)).verifyCodeType(wanted), expected);
    }

    void addressOfQuality_data() {
        QTest::addColumn<QStringList>("table");
        QTest::addColumn<Code>("code");
        QTest::addColumn<VStreamType>("stream");
        QTest::addColumn<QString>("address"); // the stream key whose address is given; "" for none
        const auto hevc = VStreamType::VStreamTypeHevc;
        const auto h264 = VStreamType::VStreamTypeH264;
        const QStringList hd = {"mp4_1300", "mp4_1300_h265"};
        // HEVC and H.264 pick different records of the same quality.
        QTest::newRow("HEVC") << hd << Code::VIDEO_CODE_HD << hevc << "mp4_1300_h265";
        QTest::newRow("H.264") << hd << Code::VIDEO_CODE_HD << h264 << "mp4_1300";
        // Plain 2K is served only for H.264.
        QTest::newRow("plain 2K only with H.264")
            << QStringList{"mp4_2k"} << Code::VIDEO_CODE_2K << h264 << "mp4_2k";
        QTest::newRow("plain 2K not with HEVC") << QStringList{"mp4_2k"} << Code::VIDEO_CODE_2K << hevc << "";
        const QStringList emptyHevc = {"mp4_720p", "mp4_720p_h265:empty"};
        // An HEVC record with no address gives no address and does not fall back to the plain
        // stream, while an H.264 request still gets the plain one.
        QTest::newRow("empty HEVC record") << emptyHevc << Code::VIDEO_CODE_720P << hevc << "";
        QTest::newRow("H.264 after an empty HEVC record")
            << emptyHevc << Code::VIDEO_CODE_720P << h264 << "mp4_720p";
        // A mainUrl that is present but empty makes the record unusable here, even with a back-up,
        // whereas addressWithoutMainAddress shows that a record with no mainUrl field at all is
        // usable.
        QTest::newRow("empty main address is unusable")
            << QStringList{"mp4_1000:backup"} << Code::VIDEO_CODE_SD << h264 << "";
        QTest::newRow("no stream") << QStringList{"mp4_1000"} << Code::VIDEO_CODE_4K << hevc << "";
        QTest::newRow("unknown quality") << QStringList{"mp4_1000"} << Code::VIDEO_CODE_UNKNOWN << h264 << "";
    }
    void addressOfQuality() {
        QFETCH(QStringList, table);
        QFETCH(Code, code);
        QFETCH(VStreamType, stream);
        QFETCH(QString, address);
        PlayInfoModelVideofileInfos infos = streams(table);
        // The expected address is the stored address with suffix() appended directly, since the
        // stored address already has a query.
        QCOMPARE(infos.getVerifiedUrlByCodeRate(code, stream),
                 address.isEmpty() ? QString() : addressOf(address) + suffix());
    }

    void addressWithoutMainAddress() {
        // Usable through its first present address, the back-up.
        PlayInfoModelVideofileInfos infos =
            PlayInfoModelVideofileInfos::fromJson(JsonObject{{"mp4_1000", {{"backUrl0", "http://b/0?x=1"}}}});
        QCOMPARE(infos.getVerifiedUrlByCodeRate(Code::VIDEO_CODE_SD, VStreamType::VStreamTypeH264),
                 "http://b/0?x=1" + suffix());
        // Resolving marks the absent main address Invalid and the back-up it used Valid, and
        // leaves the later back-ups Unknown.
        QCOMPARE(flagsOf(*infos.mp4_1000),
                 (Flags{Flag::OVVideoFileUrlValidityTypeInvalid, Flag::OVVideoFileUrlValidityTypeValid,
                        Flag::OVVideoFileUrlValidityTypeUnknown, Flag::OVVideoFileUrlValidityTypeUnknown}));
    }

    void usableRecord_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("usable");
        QTest::newRow("main") << R"({"mainUrl":"a"})" << true;
        // An empty main string counts as present, so the record is unusable despite its back-up;
        // when main is absent, the first present back-up decides instead.
        QTest::newRow("empty main hides back-ups") << R"({"mainUrl":"","backUrl0":"b"})" << false;
        // backUrl1 is the first field present, so the empty backUrl2 after it does not matter.
        QTest::newRow("first present is a back-up") << R"({"backUrl1":"c","backUrl2":""})" << true;
        QTest::newRow("no address") << R"({"token":"t"})" << false;
    }
    void usableRecord() {
        QFETCH(QString, record);
        QFETCH(bool, usable);
        QCOMPARE(
            PlayInfoModelVideofileInfosMp4::fromJson(testjson::parse(record)).isValidInfo(),
            usable);
    }

    void validityFlags_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("mainKnownInvalid");
        QTest::addColumn<QString>("address");
        QTest::addColumn<Flags>("flags");
        const Flag U = Flag::OVVideoFileUrlValidityTypeUnknown;
        const Flag V = Flag::OVVideoFileUrlValidityTypeValid;
        const Flag I = Flag::OVVideoFileUrlValidityTypeInvalid;
        // Flags run main, backUrl0, backUrl1, backUrl2; the address used becomes Valid, every
        // earlier slot Invalid, and later slots stay Unknown.
        QTest::newRow("main") << R"({"mainUrl":"a","backUrl0":"b"})" << false << "a" << Flags{V, U, U, U};
        QTest::newRow("no main") << R"({"backUrl0":"b","backUrl1":"c"})" << false << "b" << Flags{I, V, U, U};
        QTest::newRow("two empty") << R"({"mainUrl":"","backUrl0":"","backUrl1":"c","backUrl2":"d"})" << false
                                   << "c" << Flags{I, I, V, U};
        // With nothing usable, all four become Invalid and the address is empty.
        QTest::newRow("all empty") << R"({"mainUrl":""})" << false << "" << Flags{I, I, I, I};
        // A main flag already set to Invalid before the call makes the lookup skip the main
        // address.
        QTest::newRow("main already found invalid")
            << R"({"mainUrl":"a","backUrl0":"b"})" << true << "b" << Flags{I, V, U, U};
    }
    void validityFlags() {
        QFETCH(QString, record);
        QFETCH(bool, mainKnownInvalid);
        QFETCH(QString, address);
        QFETCH(Flags, flags);
        auto r = PlayInfoModelVideofileInfosMp4::fromJson(testjson::parse(record));
        // A freshly parsed record has all four flags Unknown.
        QCOMPARE(flagsOf(r), (Flags(4, Flag::OVVideoFileUrlValidityTypeUnknown)));
        if (mainKnownInvalid) r.flag_mainUrl = Flag::OVVideoFileUrlValidityTypeInvalid;
        QCOMPARE(r.getVerifiedUrl(), address);
        QCOMPARE(flagsOf(r), flags);
        // A later call sees the flags and gives the same address.
        QCOMPARE(r.getVerifiedUrl(), address);
        QCOMPARE(flagsOf(r), flags);
    }

    void diagnosticLinesKeepTokensOut() {
#ifdef VORA_RELEASE_BUILD
        QSKIP("release builds do not log");
#endif
        QStringList lines;
        // Collects every line at every level.
        Log::setSink([&lines](Log::Level, const QString& line) { lines << line; });
        // Back to the quiet sink even when a check fails (the lines die with this function).
        const auto quiet = qScopeGuard([] { Log::setSink([](Log::Level, const QString&) {}); });
        PlayInfoModelVideofileInfos infos = streams({"mp4_1300"});
        // HEVC is asked for but only mp4_1300 exists, so the plain record stands in and the lookup
        // returns an address; it logs that record as the first line.
        QVERIFY(!infos.getVerifiedUrlByCodeRate(Code::VIDEO_CODE_HD, VStreamType::VStreamTypeHevc).isEmpty());
        // The display list logs the second line.
        infos.getDisPlaySupportedBitrate();
        QCOMPARE(lines.size(), 2);
        // The address's token query value is masked with asterisks, and neither token value
        // appears anywhere in the line.
        QVERIFY(lines[0].startsWith(
            QLatin1String("videoFileItem is {\"mainUrl\":\"http://g3.test/vod/mp4_1300?b=1&token=***\"")));
        QVERIFY(!lines[0].contains(QLatin1String("streamToken")) && !lines[0].contains(QLatin1String("t0k")));
        QCOMPARE(lines[1], QStringLiteral("码流list is [VideoCodeType.VIDEO_CODE_HD]"));
    }

    void paidAndPreview_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<bool>("noPreview");
        QTest::addColumn<qint64>("tryTime");
        // pay and tryTime arrive as numeric strings.
        QTest::newRow("free") << R"({"videoInfo":{"pay":"0"},"validate":{"data":{"tryTime":"0"}}})" << false
                              << false << qint64(0);
        // A paid video whose tryTime is "0" has no preview.
        QTest::newRow("paid, no preview")
            << R"({"videoInfo":{"pay":"1"},"validate":{"data":{"tryTime":"0"}}})" << true << true
            << qint64(0);
        QTest::newRow("paid with preview")
            << R"({"videoInfo":{"pay":"1"},"validate":{"data":{"tryTime":"30"}}})" << true << false
            << qint64(30);
        // A missing or non-integer tryTime reads as 0 but does not count as no preview, so only an
        // explicit "0" marks a paid video as having none.
        QTest::newRow("paid, no tryTime")
            << R"({"videoInfo":{"pay":"1"},"validate":{"data":{}}})" << true << false << qint64(0);
        QTest::newRow("tryTime not a number")
            << R"({"videoInfo":{"pay":"1"},"validate":{"data":{"tryTime":"3.5"}}})" << true << false
            << qint64(0);
        // An empty or non-numeric pay reads as free.
        QTest::newRow("pay empty") << R"({"videoInfo":{"pay":""}})" << false << false << qint64(0);
        QTest::newRow("pay abc") << R"({"videoInfo":{"pay":"abc"}})" << false << false << qint64(0);
        QTest::newRow("no videoInfo")
            << R"({"validate":{"data":{"tryTime":"0"}}})" << false << false << qint64(0);
    }
    void paidAndPreview() {
        QFETCH(QString, document);
        QFETCH(bool, paid);
        QFETCH(bool, noPreview);
        QFETCH(qint64, tryTime);
        const auto info = PlayInfoModelEntity::fromJson(testjson::parse(document));
        // videoInfo is optional, and a document without it counts as not paid.
        QCOMPARE(info.videoInfo && info.videoInfo->isPay(), paid);
        QCOMPARE(info.isPayVideoNotAllowedTrail(), noPreview);
        QCOMPARE(info.getTryTime(), tryTime);
    }
};

// No widgets are created, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestStreamChoice)
#include "tst_stream_choice.moc"
