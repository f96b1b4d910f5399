/*
 * Table-driven Qt Test cases for the lookups in VideoCodeStr, OvPlayMPErrorTypyStr and
 * VideoSourceStr and for the enum helpers: quality labels and request keys, stream file keys
 * mapped back to qualities, the stored preferred quality, error texts, category ids, source names,
 * and enum positions and texts. initTestCase sets up the test environment once, and init resets
 * preferences before every case, so no case sees a quality stored by an earlier one. Getters that
 * return coroutine tasks are run to completion with QCoro::waitFor.
 */
#include "base/enums.h"
#include "base/video_code_str.h"
#include "test_env.h"
#include "tools/storages.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QTest>

class TestVideoCode : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { testenv::init(); }
    void init() { testenv::resetPreferences(); }

    void ladder_data()
    {
        QTest::addColumn<VideoCodeType>("type");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<QString>("requestKey");
        // The range markers and the unknown value are not qualities: all three lookups give empty
        // strings for them.
        QTest::newRow("begin") << VideoCodeType::VIDEO_CODE_BEGIN << "" << "" << "";
        QTest::newRow("uld") << VideoCodeType::VIDEO_CODE_ULD << "极速" << "极速" << "mp4_180_h265";
        QTest::newRow("sd") << VideoCodeType::VIDEO_CODE_SD << "标清" << "标清" << "mp4_800_h265";
        QTest::newRow("hd") << VideoCodeType::VIDEO_CODE_HD << "高清 480P" << "高清" << "mp4_1300_h265";
        QTest::newRow("1080p") << VideoCodeType::VIDEO_CODE_1080P << "蓝光 1080P" << "蓝光" << "mp4_1080p3m_h265";
        QTest::newRow("4k") << VideoCodeType::VIDEO_CODE_4K << "影质超画 4K" << "超画" << "mp4_4k_m_h265";
        QTest::newRow("end") << VideoCodeType::VIDEO_CODE_END << "" << "" << "";
        QTest::newRow("unknown") << VideoCodeType::VIDEO_CODE_UNKNOWN << "" << "" << "";
    }
    void ladder()
    {
        QFETCH(VideoCodeType, type);
        QFETCH(QString, display);
        QFETCH(QString, shortName);
        QFETCH(QString, requestKey);
        // The full label, the short label and the request key are checked for the same type, so a
        // row fails if any one of them drifts.
        QCOMPARE(VideoCodeStr::toDisPlayStr(type), display);
        QCOMPARE(VideoCodeStr::toShortDisPlayStr(type), shortName);
        QCOMPARE(VideoCodeStr::getCodeRateFromCodeType(type), requestKey);
    }

    void streamFileKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<VideoCodeType>("type");
        // Key lookup is exact and case sensitive: "mp4_1000" counts as SD while "mp4_800" without
        // its suffix and the upper-case "MP4_4K" both give unknown.
        QTest::newRow("1080p db") << "mp4_1080p6m_db" << VideoCodeType::VIDEO_CODE_1080P;
        QTest::newRow("sd h265") << "mp4_800_h265" << VideoCodeType::VIDEO_CODE_SD;
        QTest::newRow("sd plain") << "mp4_1000" << VideoCodeType::VIDEO_CODE_SD;
        QTest::newRow("800 without suffix") << "mp4_800" << VideoCodeType::VIDEO_CODE_UNKNOWN;
        QTest::newRow("case matters") << "MP4_4K" << VideoCodeType::VIDEO_CODE_UNKNOWN;
        QTest::newRow("uld drm") << "drm_180_marlin" << VideoCodeType::VIDEO_CODE_ULD;
        QTest::newRow("4k") << "mp4_4k_m_h265" << VideoCodeType::VIDEO_CODE_4K;
    }
    void streamFileKeys()
    {
        QFETCH(QString, key);
        QFETCH(VideoCodeType, type);
        QCOMPARE(VideoCodeStr::getVideoCodeTypeByVideoFileKey(key), type);
    }

    void everyStreamKeyBelongsToOneQuality()
    {
        // Every key seen so far is collected, so a key listed under two qualities fails here and
        // names itself in the failure message.
        QSet<QString> seen;
        for (const QStringList& keys : VideoCodeStr::codeTypes())
            for (const QString& key : keys) {
                QVERIFY2(!seen.contains(key), qPrintable(key));
                seen.insert(key);
            }
        // Eight key lists, one per quality, and eight HEVC codes.
        QCOMPARE(VideoCodeStr::codeTypes().size(), 8);
        QCOMPARE(VideoCodeStr::hevcCodes().size(), 8);
    }

    void storedPreferredQuality_data()
    {
        QTest::addColumn<QString>("stored"); // "" for nothing stored
        QTest::addColumn<VideoCodeType>("expected");
        // With nothing stored, or with a stored value outside 1 to 8 (0, 9, -3), the default is
        // SD; stored 1 and 8 give ULD and 4K.
        QTest::newRow("nothing") << "" << VideoCodeType::VIDEO_CODE_SD;
        QTest::newRow("1") << "1" << VideoCodeType::VIDEO_CODE_ULD;
        QTest::newRow("8") << "8" << VideoCodeType::VIDEO_CODE_4K;
        QTest::newRow("0") << "0" << VideoCodeType::VIDEO_CODE_SD;
        QTest::newRow("9") << "9" << VideoCodeType::VIDEO_CODE_SD;
        QTest::newRow("negative") << "-3" << VideoCodeType::VIDEO_CODE_SD;
    }
    void storedPreferredQuality()
    {
        QFETCH(QString, stored);
        QFETCH(VideoCodeType, expected);
        // The empty row stores nothing and relies on init having reset the preferences.
        if (!stored.isEmpty()) Storages::setInt(QStringLiteral("kPlayMode"), stored.toInt());
        QCOMPARE(QCoro::waitFor(VideoCodeStr::getDefaultBitrateOfPlay()), expected);
    }

    void settingPreferredQuality()
    {
        // 720P is stored as 5 under "kPlayMode" and reads back as 720P.
        VideoCodeStr::setDefaultBitrateOfPlay(VideoCodeType::VIDEO_CODE_720P);
        QCOMPARE(Storages::getInt(QStringLiteral("kPlayMode")), 5);
        QCOMPARE(QCoro::waitFor(VideoCodeStr::getDefaultBitrateOfPlay()), VideoCodeType::VIDEO_CODE_720P);
        // Setting a value that is not a quality is ignored, so the stored 5 remains.
        for (auto notAQuality : {VideoCodeType::VIDEO_CODE_UNKNOWN, VideoCodeType::VIDEO_CODE_BEGIN,
                                 VideoCodeType::VIDEO_CODE_END})
            VideoCodeStr::setDefaultBitrateOfPlay(notAQuality);
        QCOMPARE(Storages::getInt(QStringLiteral("kPlayMode")), 5);
    }

    void errorTexts_data()
    {
        QTest::addColumn<OvPlayMPErrorType>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << OvPlayMPErrorType::OvMPErrorNone << "";
        QTest::newRow("auth") << OvPlayMPErrorType::OvMPErrorMovieAvailableError << "鉴权失败";
        QTest::newRow("core") << OvPlayMPErrorType::OvMPErrorMovieAvailableCoreError << "";
        QTest::newRow("switch") << OvPlayMPErrorType::OvMPErrorSwitchCodeFaild << "播放失败了";
        QTest::newRow("file") << OvPlayMPErrorType::OvMPErrorVideoFileInvalid << "视频信息请求失败";
        QTest::newRow("parse") << OvPlayMPErrorType::OvMPErrorParseUrlFailed << "播放地址解析失败";
        QTest::newRow("area") << OvPlayMPErrorType::OvMPErrorAreaCopyRightLimitation << "版权限制";
        QTest::newRow("tv") << OvPlayMPErrorType::OvMPErrorCodeNoPlayCopyRightToTv << "版权限制";
    }
    void errorTexts()
    {
        QFETCH(OvPlayMPErrorType, type);
        QFETCH(QString, text);
        QCOMPARE(OvPlayMPErrorTypyStr::toErrorMsg(type), text);
    }

    void categoriesAndSources()
    {
        // Categories map both ways between name and id; a name or id with no match gives an empty
        // string.
        QCOMPARE(VideoCodeStr::getVideoCateageIDCode(QStringLiteral("资讯")), QStringLiteral("1009"));
        QCOMPARE(VideoCodeStr::getVideoCateageName(QStringLiteral("1009")), QStringLiteral("资讯"));
        QCOMPARE(VideoCodeStr::getVideoCateageIDCode(QStringLiteral("自频道")), QStringLiteral("101"));
        QCOMPARE(VideoCodeStr::getVideoCateageName(QStringLiteral("4")), QString());
        QCOMPARE(VideoCodeStr::getVideoCateageIDCode(QStringLiteral("体育")), QString());
        QCOMPARE(VideoSourceStr::getVideoSource(QStringLiteral("vora")), QStringLiteral("澜昱网"));
        QCOMPARE(VideoSourceStr::getVideoSource(QStringLiteral("huashiwangju")), QStringLiteral("华视网聚"));
        // Source names are matched case sensitively: "Vora" differs from "vora".
        QCOMPARE(VideoSourceStr::getVideoSource(QStringLiteral("Vora")), QString());
    }

    void positionsThatLeaveTheProcess()
    {
        // These positions are pinned; SD at 3 and 4K at 8 are the same numbers the stored-quality
        // cases use for SD and 4K.
        QCOMPARE(enumIndex(VideoCodeType::VIDEO_CODE_SD), 3);
        QCOMPARE(enumIndex(VideoCodeType::VIDEO_CODE_4K), 8);
        QCOMPARE(enumIndex(VoraHttpStatus::dataStatusNormal), 1);
        QCOMPARE(enumIndex(VoraHttpStatus::dataStatusIPShield), 6);
        QCOMPARE(enumIndex(MovieShowStyle::MovieShowWithButton), 5);
        QCOMPARE(enumIndex(OVSubjectType::OVSubjectTypeVideo), 2);
        QCOMPARE(enumIndex(LaunchType::LaunchType_First), 1);
    }

    void textForms()
    {
        // enumText gives the enum's type name and the value's name joined by a dot.
        QCOMPARE(enumText(VideoCodeType::VIDEO_CODE_SD), QStringLiteral("VideoCodeType.VIDEO_CODE_SD"));
        QCOMPARE(enumText(LaunchType::LaunchType_First), QStringLiteral("LaunchType.LaunchType_First"));
        QCOMPARE(enumText(OVPlayProcessTrialState::OVPlayProcessTrialStateTVODNeedPay),
                 QStringLiteral("OVPlayProcessTrialState.OVPlayProcessTrialStateTVODNeedPay"));
    }
};

// Runs without a GUI application, since only lookups and preferences are tested.
QTEST_GUILESS_MAIN(TestVideoCode)
#include "tst_video_code.moc"
