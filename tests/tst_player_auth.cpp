/*
 * Table-driven tests for the preview and paywall decisions in VoraPlayerAuth. Each row builds an
 * AuthInput with auth(), giving a trial state, a preview length in seconds, a no-trial flag and a
 * TVOD flag, then checks one decision. The decisions are the initial seek offset, the tip or
 * paywall to show, the delayed tip strip, pausing when play starts, the preview limit, and the
 * credits point. show() turns the tip results into text so each row can state its expected outcome
 * as a string.
 */
#include "player/vora_player_auth.h"
#include "test_env.h"

#include <QTest>

using namespace VoraPlayerAuth;
using S = OVPlayProcessTrialState;
using K = PlayerPaywallOverlay::Kind;

namespace {

// The fields are in the order state, preview seconds, noTrial, tvod; the preview defaults to 360 s
// and both flags default to false.
AuthInput auth(S state, int t = 360, bool noTrial = false, bool tvod = false) { return {state, t, noTrial, tvod}; }

// A strip prints as its enum text, followed by "/Ns" when it has a nonzero delay. A paywall prints
// as a name picked from the array by the paywall kind's integer value, so the array order must
// follow the enum order.
QString show(const TipsAction& a)
{
    switch (a.kind) {
    case TipsAction::Kind::Nothing: return QStringLiteral("nothing");
    case TipsAction::Kind::Strip:
        return enumText(a.strip) + (a.delaySeconds ? QStringLiteral("/%1s").arg(a.delaySeconds) : QString());
    case TipsAction::Kind::Paywall: {
        static const char* names[] = {"PlayerOverlayOpenVip", "PlayerOverlayBuyTovd", "PlayerOverlayUseTicket"};
        return QLatin1String(names[int(a.paywall)]);
    }
    }
    // Reached only for a kind value outside the three cases.
    return {};
}

// An empty optional prints as "none".
QString show(const std::optional<TipsStyle>& style) { return style ? enumText(*style) : QStringLiteral("none"); }

} // namespace

// Registers AuthInput with the meta-type system so it can be used as a QTest column type.
Q_DECLARE_METATYPE(AuthInput)

// The preview and paywall decisions, row by row.
class TestPlayerAuth : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { testenv::init(); }

    // The result is -1 for a free or no-pass state, 0 when the preview is over or there is none,
    // and 1 when the start lies before the preview's end. For example, TVOD with 360 s gives 1 at
    // start 100 and 0 at start 360, so the end itself counts as over.
    void seekOffset_data()
    {
        QTest::addColumn<AuthInput>("input");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("result");
        QTest::newRow("free") << auth(S::OVPlayProcessTrialStateNone) << 120 << -1;
        QTest::newRow("no pass") << auth(S::OVPlayProcessTrialStateNoPass) << 0 << -1;
        QTest::newRow("tvod without preview") << auth(S::OVPlayProcessTrialStateNoTrialTVODNeedPay, 360, false, true) << 0 << 0;
        QTest::newRow("tvod before end") << auth(S::OVPlayProcessTrialStateTVODNeedPay, 360, false, true) << 100 << 1;
        QTest::newRow("tvod at end") << auth(S::OVPlayProcessTrialStateTVODNeedPay, 360, false, true) << 360 << 0;
        QTest::newRow("voucher before") << auth(S::OVPlayProcessTrialStateOwnVipVoucher, 300) << 100 << 1;
        QTest::newRow("voucher past") << auth(S::OVPlayProcessTrialStateOwnVipVoucher, 300) << 400 << 0;
        QTest::newRow("no voucher past") << auth(S::OVPlayProcessTrialStateNoVoucher, 300) << 300 << 0;
        QTest::newRow("no trial, signed out") << auth(S::OVPlayProcessTrialStateNoTrialNotLogin, 0, true) << 0 << 0;
        // With noTrial set, NotVip still gives 1, while NoTrialNotLogin gives 0.
        QTest::newRow("no trial, not member state") << auth(S::OVPlayProcessTrialStateNotVip, 360, true) << 0 << 1;
        QTest::newRow("member preview before") << auth(S::OVPlayProcessTrialStateNotVip) << 0 << 1;
        QTest::newRow("member preview past") << auth(S::OVPlayProcessTrialStateNotLogin) << 400 << 0;
        // Without the tvod flag, the TVOD state is handled like an ordinary preview and gives 1.
        QTest::newRow("tvod state without the flag") << auth(S::OVPlayProcessTrialStateTVODNeedPay) << 0 << 1;
        QTest::newRow("forbidden user") << auth(S::OVPlayProcessTrialStateForbiddenUserId) << 0 << 1;
    }
    void seekOffset()
    {
        QFETCH(AuthInput, input);
        QFETCH(int, start);
        QFETCH(int, result);
        QCOMPARE(isContineInitSeekOffset(input, start), result);
    }

    // A free state shows the validity-days strip after 5 s only when a validity text is given.
    // Preview states show a TakeALook strip that matches their kind until the offset reaches the
    // preview length, and from then on show the matching paywall.
    void vipAuthTips_data()
    {
        QTest::addColumn<AuthInput>("input");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("validity");
        QTest::addColumn<QString>("action");
        QTest::newRow("free with validity") << auth(S::OVPlayProcessTrialStateNone) << 0 << "2024-12-31"
                                            << "TipsStyle.LookValidDaysStype/5s";
        QTest::newRow("free without") << auth(S::OVPlayProcessTrialStateNoPass) << 0 << "" << "nothing";
        QTest::newRow("tvod preview") << auth(S::OVPlayProcessTrialStateTVODNeedPay, 360, false, true) << 10 << ""
                                      << "TipsStyle.TakeALookTVODBuyStyle";
        QTest::newRow("tvod over") << auth(S::OVPlayProcessTrialStateTVODNeedPay, 360, false, true) << 360 << ""
                                   << "PlayerOverlayBuyTovd";
        QTest::newRow("tvod no preview, any position") << auth(S::OVPlayProcessTrialStateNoTrialTVODNeedPay, 360, false, true)
                                                       << 0 << "" << "PlayerOverlayBuyTovd";
        QTest::newRow("own voucher preview") << auth(S::OVPlayProcessTrialStateOwnVipVoucher, 300) << 10 << ""
                                             << "TipsStyle.TakeALookUseTicketStyle";
        QTest::newRow("own voucher over") << auth(S::OVPlayProcessTrialStateOwnVipVoucher, 300) << 400 << ""
                                          << "PlayerOverlayUseTicket";
        QTest::newRow("no voucher preview") << auth(S::OVPlayProcessTrialStateNoVoucher, 300) << 10 << ""
                                            << "TipsStyle.TakeALookBuyTicketStyle";
        // When no voucher is held, the ended preview still leads to the use-ticket paywall, the
        // same one as when a voucher is owned.
        QTest::newRow("no voucher over") << auth(S::OVPlayProcessTrialStateNoVoucher, 300) << 300 << ""
                                         << "PlayerOverlayUseTicket";
        QTest::newRow("membership preview") << auth(S::OVPlayProcessTrialStateNotVip) << 0 << ""
                                            << "TipsStyle.TakeALookOpenVipStyle";
        QTest::newRow("membership over") << auth(S::OVPlayProcessTrialStateNotLogin) << 360 << "" << "PlayerOverlayOpenVip";
        QTest::newRow("other state") << auth(S::OVPlayProcessTrialStateForbiddenUserId) << 0 << "" << "nothing";
        // Unlike the seek offset, the TVOD state without the tvod flag shows nothing here.
        QTest::newRow("tvod state without the flag") << auth(S::OVPlayProcessTrialStateTVODNeedPay) << 0 << "" << "nothing";
        QTest::newRow("no trial at once") << auth(S::OVPlayProcessTrialStateNoTrialNotLogin, 0, true) << 0 << ""
                                          << "PlayerOverlayOpenVip";
        QTest::newRow("no trial, other state") << auth(S::OVPlayProcessTrialStateNotVip, 360, true) << 0 << "" << "nothing";
    }
    void vipAuthTips()
    {
        QFETCH(AuthInput, input);
        QFETCH(int, offset);
        QFETCH(QString, validity);
        QFETCH(QString, action);
        QCOMPARE(show(showVipAuthTips(input, offset, validity)), action);
    }

    // A strip is shown only while the offset is still before the preview length. Free, no-preview,
    // no-trial and other states get none, and so does any offset at or past the end.
    void delayTips_data()
    {
        QTest::addColumn<AuthInput>("input");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("strip");
        QTest::newRow("free") << auth(S::OVPlayProcessTrialStateNone) << 0 << "none";
        QTest::newRow("tvod no preview") << auth(S::OVPlayProcessTrialStateNoTrialTVODNeedPay, 360, false, true) << 0 << "none";
        QTest::newRow("tvod before") << auth(S::OVPlayProcessTrialStateTVODNeedPay, 360, false, true) << 3 << "TipsStyle.UseTVODBuyStyle";
        QTest::newRow("tvod after") << auth(S::OVPlayProcessTrialStateTVODNeedPay, 360, false, true) << 360 << "none";
        QTest::newRow("voucher before") << auth(S::OVPlayProcessTrialStateOwnVipVoucher, 300) << 100 << "TipsStyle.UseTicketStyle";
        QTest::newRow("voucher after") << auth(S::OVPlayProcessTrialStateNoVoucher, 300) << 300 << "none";
        QTest::newRow("no trial") << auth(S::OVPlayProcessTrialStateNoTrialNotLogin, 0, true) << 0 << "none";
        QTest::newRow("membership before") << auth(S::OVPlayProcessTrialStateNotVip) << 3 << "TipsStyle.OpenVipStyle";
        QTest::newRow("membership after") << auth(S::OVPlayProcessTrialStateNotLogin) << 360 << "none";
        QTest::newRow("other") << auth(S::OVPlayProcessTrialStateForbiddenUserId) << 0 << "none";
    }
    void delayTips()
    {
        QFETCH(AuthInput, input);
        QFETCH(int, offset);
        QFETCH(QString, strip);
        QCOMPARE(show(showDelayVipAuthTips(input, offset)), strip);
    }

    // The play rule: once nothing more may be seen, every play start pauses again.
    void playingAndPositionRules()
    {
        // A 360 s preview pauses from 360 on, so 359 still plays.
        const AuthInput preview = auth(S::OVPlayProcessTrialStateNotVip, 360);
        QVERIFY(!pausesOnPlaying(preview, 0));
        QVERIFY(!pausesOnPlaying(preview, 359));
        QVERIFY(pausesOnPlaying(preview, 360));
        // With noTrial set, a NotVip state pauses at once, while the free state never pauses, even
        // at 500.
        QVERIFY(pausesOnPlaying(auth(S::OVPlayProcessTrialStateNotVip, 360, true), 0));
        QVERIFY(!pausesOnPlaying(auth(S::OVPlayProcessTrialStateNone, 0, true), 500));
        QVERIFY(pausesOnPlaying(auth(S::OVPlayProcessTrialStateNotVip, 0), 1)); // no length: nothing to see
        QVERIFY(!pausesOnPlaying(auth(S::OVPlayProcessTrialStateNotVip, 0), 0));

        // The limit uses the same bound: 359 is under it and 360 reaches it.
        QVERIFY(!previewLimitReached(preview, 359, false));
        QVERIFY(previewLimitReached(preview, 360, false));
        QVERIFY(!previewLimitReached(preview, 360, true)); // never during a quality switch
        QVERIFY(!previewLimitReached(auth(S::OVPlayProcessTrialStateNone), 9999, false));
        // A no-trial state with a zero length has reached its limit at position 0.
        QVERIFY(previewLimitReached(auth(S::OVPlayProcessTrialStateNoTrial, 0, true), 0, false));
    }

    void credits()
    {
        // movieTail gives the point only when the flag is true and the text is a positive whole
        // number. A false flag, no text, "0" or "12.5" all give INT_MAX, so the credits check can
        // never fire.
        QCOMPARE(movieTail(true, QStringLiteral("1300")), 1300);
        QCOMPARE(movieTail(false, QStringLiteral("1300")), std::numeric_limits<int>::max());
        QCOMPARE(movieTail(true, std::nullopt), std::numeric_limits<int>::max());
        QCOMPARE(movieTail(true, QStringLiteral("0")), std::numeric_limits<int>::max());
        QCOMPARE(movieTail(true, QStringLiteral("12.5")), std::numeric_limits<int>::max());
        // Point 1300 in a 1400 s video: from 1301 s on, below 1390 s.
        QVERIFY(!creditsReached(1300, 1300, 1400, true));
        QVERIFY(creditsReached(1300, 1301, 1400, true));
        QVERIFY(creditsReached(1300, 1389, 1400, true));
        QVERIFY(!creditsReached(1300, 1390, 1400, true));
        // A point at 1395 lies past the 1390 s bound, so even 1396 does not count.
        QVERIFY(!creditsReached(1395, 1396, 1400, true));
        // With the flag false, credits are never reached, even inside the window.
        QVERIFY(!creditsReached(1300, 1301, 1400, false));
    }
};

QTEST_MAIN(TestPlayerAuth)
#include "tst_player_auth.moc"
