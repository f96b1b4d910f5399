#include "player/widget/paywall_actions.h"
#include "player/widget/player_page_header.h"
#include "player/widget/player_paywall_views.h"
#include "player/widget/player_status_views.h"
#include "gate.h"
#include "test_env.h"
#include "tools/launch_vip_purchase.h"
#include "url_catcher.h"
#include "views/project/alert_view_voucher.h"
#include "views/project/navigator.h"
#include "views/project/painted_button.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

namespace {

// Clicks 2 pixels from the left edge at half height. A null widget fails through QVERIFY, which
// returns from this helper only; the calling test goes on.
void tap(QWidget* widget)
{
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(2, widget->height() / 2));
}

// Records what the paywall asked for instead of opening browsers and dialogs.
struct Recorder {
    // The callbacks set in the constructor replace browser, login and dialog openings with entries
    // in calls. The strips and overlays receive a pointer to this member.
    PaywallActions actions;
    QStringList calls;
    // Holds the confirm callback of the latest voucher dialog. Each new dialog overwrites it, so
    // tests copy it before opening another.
    std::function<void()> pendingUse;
    Gate gate; // the voucher answer arrives when it opens
    // Given back by useVucher once the gate opens. "0" leads to a restart, any other string
    // becomes the error dialog title (an empty one included), and no value gives the fixed failure
    // message.
    std::optional<QString> answer = QStringLiteral("0");
    // Counts the use requests that actually started, to show that a second confirm starts none.
    int useCalls = 0;

    Recorder()
    {
        actions.openVipPurchase = [this] { calls << QStringLiteral("vip"); };
        actions.openTvodPurchase = [this](const QString& id) { calls << QStringLiteral("tvod:") + id; };
        actions.openLogin = [this](QWidget*) { calls << QStringLiteral("login"); };
        actions.showVoucherDialog = [this](QWidget*, const VoucherDialogTexts& t, std::function<void()> onUse) {
            // Records name|useCount|ticketCount|validTime, for example "dialog:长河|1|2|2026-12-31"
            // for a state with two tickets.
            calls << QStringLiteral("dialog:%1|%2|%3|%4").arg(t.nameCn, t.useCount, t.ticketCount, t.validTime);
            pendingUse = std::move(onUse);
        };
        actions.showErrorDialog = [this](QWidget*, const QString& title) { calls << QStringLiteral("error:") + title; };
        actions.restartInPlace = [this](const QString& vid, const QString& pid) {
            calls << QStringLiteral("restart:%1/%2").arg(vid, pid);
        };
        // The count goes up before the wait, so a request still waiting on the gate is already
        // counted. The answer is read when the coroutine resumes, after the gate opens.
        actions.useVucher = [this]() -> QCoro::Task<std::optional<QString>> {
            ++useCalls;
            co_await qCoro(&gate, &Gate::opened);
            co_return answer;
        };
    }
};

// Fixed paywall data shared by the paywall tests. The strips render this tryTime as 5 minutes,
// while tryTime 0 renders as 0. The price feeds the "6.00" texts, albumId the "tvod:p1" calls and
// vid with albumId the "restart:v1/p1" outcome.
PaywallState state(bool login, bool vip = false, int tickets = 0)
{
    PaywallState s;
    s.isLogin = login;
    s.isVip = vip;
    s.tryTime = 359;
    s.ticketCount = tickets;
    s.nameCn = QStringLiteral("长河");
    s.validTime = QStringLiteral("2026-12-31");
    s.price = QStringLiteral("6.00");
    s.validityText = QStringLiteral("2027-01-31");
    s.albumId = QStringLiteral("p1");
    s.vid = QStringLiteral("v1");
    return s;
}

} // namespace

// QTest::addColumn needs a registered metatype, so TipsStyle can only be a data column after this.
Q_DECLARE_METATYPE(TipsStyle)

// The status views, the page header and the paywall strips and overlays.
class TestPlayerOverlays : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { testenv::init(); }

    // The longer side is always divided by the shorter, so swapping the arguments gives the same
    // ratio, and a square gives 1.0.
    void aspectRatio()
    {
        QCOMPARE(calculateAspectRatio(1054, 660), 1054.0 / 660.0);
        QCOMPARE(calculateAspectRatio(660, 1054), 1054.0 / 660.0);
        QCOMPARE(calculateAspectRatio(500, 500), 1.0);
    }

    // All rows pass 1354 as the width. With the panel shown and a 1920×1080 video, top is 1054 /
    // 1.778 × 0.2 + 10 ≈ 128.56. With no video size it falls back to 1054 × 0.2 + 10 = 220.8.
    // Panel hidden and full screen both give a fixed top of 40; full screen also widens the margin
    // to 30 and the height to 40.
    void waterMark_data()
    {
        QTest::addColumn<bool>("side");
        QTest::addColumn<bool>("full");
        QTest::addColumn<QSize>("video");
        QTest::addColumn<double>("top");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("height");
        QTest::newRow("panel shown, 1080p") << true << false << QSize(1920, 1080) << 1054 / 1.778 * 0.2 + 10 << 20 << 20;
        QTest::newRow("panel hidden") << false << false << QSize(1920, 1080) << 40.0 << 20 << 20;
        QTest::newRow("full screen") << false << true << QSize(1920, 1080) << 40.0 << 30 << 40;
        QTest::newRow("no size yet") << true << false << QSize() << 1054 * 0.2 + 10 << 20 << 20;
    }
    void waterMark()
    {
        QFETCH(bool, side);
        QFETCH(bool, full);
        QFETCH(QSize, video);
        QFETCH(double, top);
        QFETCH(int, right);
        QFETCH(int, height);
        const WaterMarkLayout layout =
            waterMarkLayout(1354, side, full, video.isValid() ? std::optional<QSize>(video) : std::nullopt);
        // top is a double from a division, so it is compared within 0.01 and printed when it
        // fails.
        QVERIFY2(qAbs(layout.top - top) < 0.01, qPrintable(QString::number(layout.top)));
        QCOMPARE(layout.right, right);
        QCOMPARE(layout.height, height);

        // No image address: no box at all; an address still loading: the placeholder box.
        PlayerWaterMarkView view;
        view.resize(1054, 600);
        view.setLayoutState(1354, side, full, std::nullopt);
        // Without an image address the rect stays empty, even though a layout is already set.
        QVERIFY(view.imageRect().isEmpty());
        view.setImageUrl(QStringLiteral("https://img.example/wm.png"));
        // The right margin is measured from the view's last pixel column, 1053. A margin of 20
        // puts the image's right edge at 1033.
        QCOMPARE(view.imageRect().right(), 1054 - view.currentLayout().right - 1);
        QCOMPARE(view.imageRect().height(), height);
    }

    // The core error has no text of its own, so only the prefix is shown.
    void errorView_data()
    {
        QTest::addColumn<OvPlayMPErrorType>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("auth") << OvPlayMPErrorType::OvMPErrorMovieAvailableError << "播放失败，错误信息：鉴权失败";
        QTest::newRow("address") << OvPlayMPErrorType::OvMPErrorParseUrlFailed << "播放失败，错误信息：播放地址解析失败";
        QTest::newRow("player's own") << OvPlayMPErrorType::OvMPErrorMovieAvailableCoreError << "播放失败，错误信息：";
    }
    void errorView()
    {
        QFETCH(OvPlayMPErrorType, error);
        QFETCH(QString, text);
        // The header passed in is hidden while windowed and shown in full screen.
        VoraPlayerError windowed(error, false, new PlayerPageHeader);
        QCOMPARE(windowed.messageLabel()->text(), text);
        QVERIFY(windowed.header()->isHidden());
        QSignalSpy retry(&windowed, &VoraPlayerError::retryClicked);
        windowed.resize(800, 500);
        windowed.show();
        QVERIFY(QTest::qWaitForWindowExposed(&windowed));
        QTest::mouseClick(windowed.retryButton(), Qt::LeftButton);
        QCOMPARE(retry.count(), 1);
        // The retry button keeps at least 150×40 in the windowed view.
        QVERIFY(windowed.retryButton()->width() >= 150 && windowed.retryButton()->height() >= 40);

        // Full screen: the header on top and the text 200 pixels below it.
        VoraPlayerError full(error, true, new PlayerPageHeader);
        full.resize(800, 700);
        full.show();
        QVERIFY(QTest::qWaitForWindowExposed(&full));
        QVERIFY(full.header()->isVisible());
        // In full screen the message sits 200 pixels below the header's bottom edge.
        QCOMPARE(full.messageLabel()->y(), full.header()->height() + 200);
    }

    // Only no-web, none-at-all and TV-only limits offer an exit button. Every kind shown here uses
    // the general text except TV-only.
    void copyrightView_data()
    {
        QTest::addColumn<OvPlayMPErrorType>("error");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("exit");
        QTest::newRow("no web") << OvPlayMPErrorType::OvMPErrorAreaCopyRightLimitationNoWeb << "因版权限制，该影片无法播放" << true;
        QTest::newRow("none at all") << OvPlayMPErrorType::OvMPErrorCodeNoPlayCopyRightNoAll << "因版权限制，该影片无法播放" << true;
        QTest::newRow("tv only") << OvPlayMPErrorType::OvMPErrorCodeNoPlayCopyRightToTv << "因版权限制，该影片只能在电视端观看" << true;
        QTest::newRow("inner jump") << OvPlayMPErrorType::OvMPErrorCodeNoPlayCopyRightInnerJump << "因版权限制，该影片无法播放" << false;
        QTest::newRow("area") << OvPlayMPErrorType::OvMPErrorAreaCopyRightLimitation << "因版权限制，该影片无法播放" << false;
    }
    void copyrightView()
    {
        QFETCH(OvPlayMPErrorType, error);
        QFETCH(QString, text);
        QFETCH(bool, exit);
        VoraPlayerNoCopyRitht view(error);
        QCOMPARE(view.messageLabel()->text(), text);
        // exitButton() is null for the kinds without an exit.
        QCOMPARE(view.exitButton() != nullptr, exit);
        if (exit) {
            QSignalSpy spy(&view, &VoraPlayerNoCopyRitht::exitClicked);
            view.exitButton()->click();
            QCOMPARE(spy.count(), 1);
        }
    }

    void loadingView()
    {
        VoraPlayerLoadingView view;
        QCOMPARE(view.textLabel()->text(), QStringLiteral("精彩内容精彩即将呈现"));
    }

    // fifty is 50 copies of one character. Titles up to 50 characters come back unchanged. At 51
    // they are cut to 50 and given "...", making 53. An empty title stays empty.
    void header()
    {
        const QString fifty(50, QChar(0x5B57));
        QCOMPARE(PlayerPageHeader::shortTitle(fifty), fifty);
        QCOMPARE(PlayerPageHeader::shortTitle(fifty + QStringLiteral("尾")).size(), 53);
        QVERIFY(PlayerPageHeader::shortTitle(fifty + QStringLiteral("尾")).endsWith(QStringLiteral("...")));
        QCOMPARE(PlayerPageHeader::shortTitle(QString()), QString());

        PlayerPageHeader header;
        // The 54 set by resize holds while docked; undocking forces the height to 120 whatever
        // size was set.
        header.resize(1000, 54);
        QCOMPARE(header.height(), 54);
        header.setDocked(false);
        QCOMPARE(header.height(), 120);
        header.show();
        QVERIFY(QTest::qWaitForWindowExposed(&header));
        QCOMPARE(header.backHomeButton()->geometry().x(), 95);
        QCOMPARE(header.backHomeButton()->width(), 120);

        // Enter and Leave sent straight to the button switch the back image and text colour, with
        // no real mouse movement needed.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(header.backHomeButton(), &enter);
        QCOMPARE(header.backImage(), QStringLiteral("assets/images/vora_back_main_btn_hover.png"));
        QCOMPARE(header.backTextColor(), QColor(0xE9, 0x18, 0x08));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(header.backHomeButton(), &leave);
        QCOMPARE(header.backImage(), QStringLiteral("assets/images/vora_back_main_btn.png"));
        QCOMPARE(header.backTextColor(), QColor(Qt::white));

        QSignalSpy back(&header, &PlayerPageHeader::backHomeClicked);
        tap(header.backHomeButton());
        QCOMPARE(back.count(), 1);
    }

    // Segments are the strip's texts and image paths in order; "in" and "out" rows differ only in
    // login. state() gives no tickets, so UseTicketStyle falls back to the open-VIP image.
    void bottomStrip_data()
    {
        QTest::addColumn<TipsStyle>("style");
        QTest::addColumn<bool>("login");
        QTest::addColumn<QStringList>("segments");
        const QString open = QStringLiteral("assets/images/vora_player_open_vip_btn.png");
        QTest::newRow("0") << TipsStyle::OpenVipStyle << true << QStringList{open};
        QTest::newRow("1 in") << TipsStyle::TakeALookOpenVipStyle << true << QStringList{"试看5分钟，观看全片请", "  开通会员"};
        QTest::newRow("1 out") << TipsStyle::TakeALookOpenVipStyle << false
                               << QStringList{"试看5分钟，观看全片请", "  开通会员", "  已是会员", "  立即登录"};
        QTest::newRow("2 in") << TipsStyle::TakeALookUseTicketStyle << true
                              << QStringList{"试看5分钟，观看全片请使用1张观影券", "  立即使用"};
        QTest::newRow("2 out") << TipsStyle::TakeALookUseTicketStyle << false
                               << QStringList{"试看5分钟，", "  开通会员", "赠券观看全片，已有券 ", "  登录观看"};
        QTest::newRow("3 in") << TipsStyle::TakeALookBuyTicketStyle << true
                              << QStringList{"试看5分钟，", "  开通会员", "赠券观看全片"};
        QTest::newRow("3 out") << TipsStyle::TakeALookBuyTicketStyle << false
                               << QStringList{"试看5分钟，", "  开通会员", "赠券观看全片，已有券 ", "  登录观看"};
        QTest::newRow("4 no tickets") << TipsStyle::UseTicketStyle << true << QStringList{open};
        QTest::newRow("5 in") << TipsStyle::TakeALookTVODBuyStyle << true << QStringList{"试看5分钟，观看全片请", "  立即购买"};
        QTest::newRow("5 out") << TipsStyle::TakeALookTVODBuyStyle << false
                               << QStringList{"试看5分钟，观看全片请", "  立即购买", "  已购买可", "  登录观看"};
        QTest::newRow("6") << TipsStyle::UseTVODBuyStyle << false
                           << QStringList{"assets/images/vora_buy_right_now.png"};
        QTest::newRow("7") << TipsStyle::LookValidDaysStype << true << QStringList{"观影有效期至：", "2027-01-31"};
    }
    void bottomStrip()
    {
        QFETCH(TipsStyle, style);
        QFETCH(bool, login);
        QFETCH(QStringList, segments);
        Recorder r;
        PlayerOverlayBottom strip(style, state(login), &r.actions);
        QCOMPARE(strip.line()->segments(), segments);
        QCOMPARE(strip.height(), 30);
        strip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&strip));
        // Every gold text and image does its one thing; plain texts do nothing.
        for (const QString& text : segments) tap(strip.line()->segment(text));
        QStringList expected;
        for (const QString& text : segments) {
            // Mapping from segment to expected call, in tap order. "已是会员" matches no branch and so
            // expects nothing. The dialog entry shows ticket count 0 because state(login) passes
            // no tickets.
            if (text.contains(QStringLiteral("开通会员")) || text.endsWith(QStringLiteral("open_vip_btn.png")))
                expected << QStringLiteral("vip");
            else if (text.contains(QStringLiteral("登录"))) expected << QStringLiteral("login");
            else if (text.contains(QStringLiteral("立即购买")) || text.endsWith(QStringLiteral("buy_right_now.png")))
                expected << QStringLiteral("tvod:p1");
            else if (text.contains(QStringLiteral("立即使用")))
                expected << QStringLiteral("dialog:长河|1|0|2026-12-31");
        }
        // The lists match only if each clickable segment recorded exactly one call and nothing
        // else did.
        QCOMPARE(r.calls, expected);
    }

    void useTicketStripForMembersWithVouchers()
    {
        Recorder r;
        // A member with two vouchers gets a single use-tickets image and one voucher target.
        PlayerOverlayBottom strip(TipsStyle::UseTicketStyle, state(true, true, 2), &r.actions);
        QCOMPARE(strip.line()->segments(), QStringList{"assets/images/vora_player_use_tickets.png"});
        QCOMPARE(strip.voucherTargets().size(), 1);
        PlayerOverlayBottom tips(TipsStyle::OpenVipStyle, state(true), &r.actions);
        PaywallState none = state(true);
        none.tryTime = 0;
        PlayerOverlayBottom zero(TipsStyle::TakeALookOpenVipStyle, none, &r.actions);
        // tryTime 0 still builds the trial text, reading 0 minutes.
        QCOMPARE(zero.line()->segments().first(), QStringLiteral("试看0分钟，观看全片请"));
        PlayerOverlayBottomTips line(QStringLiteral("正在切换至 蓝光 1080P"));
        QCOMPARE(line.tips(), QStringLiteral("正在切换至 蓝光 1080P"));
    }

    // The kind is stored as an int and cast back to PlayerPaywallOverlay::Kind when the overlay is
    // built. For a logged-in UseTicket with no tickets, vip only switches the price label between
    // member price and full price. With tickets, the count appears in the text.
    void centreOverlays_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("login");
        QTest::addColumn<bool>("vip");
        QTest::addColumn<int>("tickets");
        QTest::addColumn<QStringList>("texts");
        using K = PlayerPaywallOverlay::Kind;
        const QString head = QStringLiteral("本片为会员专享内容，继续观看请开通会员");
        QTest::newRow("vip in") << int(K::OpenVip) << true << false << 0 << QStringList{head, "开通会员"};
        QTest::newRow("vip out") << int(K::OpenVip) << false << false << 0
                                 << QStringList{head, "开通会员", "已是会员   请登录观看"};
        const QString tvod = QStringLiteral("试看已结束，应版权方要求，完整视频需购买观看");
        QTest::newRow("tvod in") << int(K::BuyTovd) << true << false << 0 << QStringList{tvod, "6.00元购买本片"};
        QTest::newRow("tvod out") << int(K::BuyTovd) << false << false << 0
                                  << QStringList{tvod, "6.00元购买本片", "已购买   请登录观看"};
        QTest::newRow("ticket out") << int(K::UseTicket) << false << false << 0
                                    << QStringList{"试看已结束，开通会员即可用券观看", "开通会员赠送观影券",
                                                   "开通会员免费看", "若已有券，请登录观看"};
        const QString renew = QStringLiteral("试看已结束，您当前无可用观影券观看完整观看，可续费会员用券观看或购买单片");
        QTest::newRow("ticket in, none, member") << int(K::UseTicket) << true << true << 0
                                                 << QStringList{renew, "续费会员用券观看", "或 会员价￥6.00购买"};
        QTest::newRow("ticket in, none, not member") << int(K::UseTicket) << true << false << 0
                                                     << QStringList{renew, "续费会员用券观看", "或 原价￥6.00购买"};
        QTest::newRow("ticket in, two") << int(K::UseTicket) << true << true << 2
                                        << QStringList{"试看已结束，使用观影券即可完整观看", "您有2张观影券",
                                                       "使用观影券观看"};
    }
    void centreOverlays()
    {
        QFETCH(int, kind);
        QFETCH(bool, login);
        QFETCH(bool, vip);
        QFETCH(int, tickets);
        QFETCH(QStringList, texts);
        Recorder r;
        PlayerPaywallOverlay overlay(PlayerPaywallOverlay::Kind(kind), state(login, vip, tickets), &r.actions);
        QCOMPARE(overlay.texts(), texts);
    }

    // Only the link part of a line is a tap target: "或 " has none, while "会员价￥6.00购买" does. The
    // renew taps record vip and tvod:p1, and the logged-out purchase overlay adds tvod:p1 and
    // login, in tap order.
    void centreOverlayTaps()
    {
        Recorder r;
        PlayerPaywallOverlay renew(PlayerPaywallOverlay::Kind::UseTicket, state(true, true, 0), &r.actions);
        renew.resize(900, 500);
        renew.show();
        QVERIFY(QTest::qWaitForWindowExposed(&renew));
        tap(renew.target(QStringLiteral("续费会员用券观看")));
        tap(renew.target(QStringLiteral("会员价￥6.00购买")));
        QVERIFY(!renew.target(QStringLiteral("或 "))); // only the link takes taps
        PlayerPaywallOverlay out(PlayerPaywallOverlay::Kind::BuyTovd, state(false), &r.actions);
        out.resize(900, 500);
        out.show();
        QVERIFY(QTest::qWaitForWindowExposed(&out));
        tap(out.target(QStringLiteral("6.00元购买本片")));
        // The login link is its own target with its leading spaces, apart from the "已购买" text in
        // front of it.
        tap(out.target(QStringLiteral("  请登录观看")));
        QCOMPARE(r.calls, QStringList({"vip", "tvod:p1", "tvod:p1", "login"}));
    }

    // One voucher request at a time: buttons off while it runs, a second confirm spends nothing.
    void voucherUse_data()
    {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QString>("outcome");
        // One row for each kind of answer useVucher can give, with the entry recorded last once
        // the request ends.
        QTest::newRow("used") << std::optional<QString>(QStringLiteral("0")) << "restart:v1/p1";
        QTest::newRow("refused") << std::optional<QString>(QStringLiteral("券已过期")) << "error:券已过期";
        QTest::newRow("empty message shown as is") << std::optional<QString>(QString()) << "error:";
        QTest::newRow("no answer") << std::optional<QString>() << "error:使用观影券失败";
    }
    void voucherUse()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(QString, outcome);
        Recorder r;
        r.answer = answer;
        // The overlay and the strip share r.actions, so one busy state governs the voucher targets
        // of both.
        PlayerPaywallOverlay overlay(PlayerPaywallOverlay::Kind::UseTicket, state(true, true, 2), &r.actions);
        PlayerOverlayBottom strip(TipsStyle::TakeALookUseTicketStyle, state(true, true, 2), &r.actions);
        overlay.resize(900, 500);
        overlay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overlay));

        tap(overlay.target(QStringLiteral("使用观影券观看")));
        QCOMPARE(r.calls, QStringList{"dialog:长河|1|2|2026-12-31"});
        // Copied now because the second tap overwrites pendingUse.
        const auto firstUse = r.pendingUse;
        // A second dialog opened before confirming the first.
        tap(overlay.target(QStringLiteral("使用观影券观看")));
        const auto secondUse = r.pendingUse;
        // Confirming the first dialog starts the one request, which then waits at the gate with
        // the actions marked busy.
        firstUse();
        QCOMPARE(r.useCalls, 1);
        QVERIFY(r.actions.isVoucherBusy());
        for (QWidget* target : overlay.voucherTargets() + strip.voucherTargets()) QVERIFY(!target->isEnabled());
        // The second dialog's confirm comes while busy and starts no request, so useCalls stays 1.
        secondUse(); // spends nothing
        QCOMPARE(r.useCalls, 1);

        r.gate.open();
        // Polls the event loop until the resumed request finishes and busy clears.
        QTRY_VERIFY(!r.actions.isVoucherBusy());
        QCOMPARE(r.useCalls, 1);
        QCOMPARE(r.calls.last(), outcome);
        // The targets come back enabled after every outcome, the error ones included.
        for (QWidget* target : overlay.voucherTargets() + strip.voucherTargets()) QVERIFY(target->isEnabled());
    }

    // The shared voucher dialog: "立即使用" closes it before the request goes out.
    void voucherDialogOverThePage()
    {
        // The dialog is looked up among the navigator's children, so the page is pushed into a
        // shown navigator first.
        Navigator navigator;
        navigator.resize(1000, 600);
        auto* page = new QWidget;
        navigator.push(page, RouteOptions{RouteOptions::Transition::None});
        navigator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&navigator));
        PaywallActions actions;
        int uses = 0;
        Gate gate;
        actions.useVucher = [&]() -> QCoro::Task<std::optional<QString>> {
            ++uses;
            co_await qCoro(&gate, &Gate::opened);
            co_return QStringLiteral("0");
        };
        QStringList restarts;
        actions.restartInPlace = [&](const QString& vid, const QString& pid) { restarts << vid + QLatin1Char('/') + pid; };
        actions.openVoucherDialog(page, {QStringLiteral("长河"), QStringLiteral("1"), QStringLiteral("2"), QString()},
                                  QStringLiteral("v1"), QStringLiteral("p1"));
        AlertViewVoucher* dialog = nullptr;
        // Assigns inside the check and polls, so the dialog may appear after openVoucherDialog
        // returns.
        QTRY_VERIFY((dialog = navigator.findChild<AlertViewVoucher*>()));
        QCOMPARE(dialog->buttons().size(), 2);
        // The second of the dialog's two buttons is the use button.
        dialog->buttons().at(1)->click(); // 立即使用
        // The dialog is gone while the request still waits at the gate, as the busy check after it
        // shows.
        QTRY_VERIFY(!navigator.findChild<AlertViewVoucher*>());
        QCOMPARE(uses, 1);
        QVERIFY(actions.isVoucherBusy());
        gate.open();
        QTRY_COMPARE(restarts, QStringList{QStringLiteral("v1/p1")});
    }

    // The page may go while a voucher request is out: the answer then touches nothing.
    void voucherAnswerAfterThePageWent()
    {
        // Held on the heap so the actions can be destroyed while a request is out.
        auto r = std::make_unique<Recorder>();
        // Even with no parent and empty texts, showVoucherDialog runs and leaves a confirm
        // callback.
        r->actions.openVoucherDialog(nullptr, {}, QStringLiteral("v1"), QStringLiteral("p1"));
        QVERIFY(r->pendingUse);
        auto use = r->pendingUse;
        // The answer's wait outlives the actions: keep the timer apart.
        Gate gate;
        int restarts = 0;
        r->actions.restartInPlace = [&](const QString&, const QString&) { ++restarts; };
        r->actions.useVucher = [&gate]() -> QCoro::Task<std::optional<QString>> {
            co_await qCoro(&gate, &Gate::opened);
            co_return QStringLiteral("0");
        };
        use();
        r.reset();
        gate.open();
        QTest::qWait(50);
        // The 50 ms wait lets any resumed continuation run, and the restart counter must still be
        // 0.
        QCOMPARE(restarts, 0);
    }

    // The album id goes into the pay-per-view page address as one encoded query value.
    void payPerViewAddressEncodesTheAlbumId()
    {
        auto server = testenv::startStandin();
        QVERIFY(server);
        UrlCatcher catcher;
        const QList<QUrl>& opened = catcher.opened;
        // Qt sends each openUrl for these schemes to catcher's open slot instead of a browser.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        auto task = LaunchVipPurchase::launchTVODBuyH5Page(QStringLiteral("12&vipId=9 x#y"));
        QTRY_COMPARE(opened.size(), 1);
        const QUrlQuery query(opened.first());
        // The id's &, =, space and # must come back whole as the single moiveId value.
        QCOMPARE(query.queryItemValue(QStringLiteral("moiveId"), QUrl::FullyDecoded), QStringLiteral("12&vipId=9 x#y"));
        // The & inside the id must not add a second vipId item; the launcher's own "1" stays the
        // only one.
        QCOMPARE(query.allQueryItemValues(QStringLiteral("vipId")), QStringList{QStringLiteral("1")});
        // The handlers are removed so the catcher, a local about to go out of scope, is no longer
        // called for these schemes.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }
};

QTEST_MAIN(TestPlayerOverlays)
#include "tst_player_overlays.moc"
