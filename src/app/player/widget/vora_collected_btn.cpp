/*
 * Shows and changes the album's favourite state for the playing video. The constructor builds an
 * icon over a caption and routes taps, the focus key action and the view model's changed signal to
 * tap and syncIds. syncIds reads the album and video ids, turning absent or empty ones into "0",
 * and asks for the state only when they differ from the current pair. tap adds or removes the
 * favourite. Every request bumps m_serial, and its callback checks that serial through a QPointer,
 * so only the newest answer is shown and a deleted button is never touched. m_task holds the
 * newest request's task.
 */
#include "player/widget/vora_collected_btn.h"

#include "api/service/app_common_server.h"
#include "base/user_info_server.h"
#include "player/viewmodel/play_viewmodel.h"
#include "player/viewmodel/side_panel_model.h"
#include "player/widget/player_gesture_dector.h"
#include "player/widget/player_images.h"
#include "tools/log.h"
#include "tools/toast.h"
#include "views/project/key_focus.h"
#include "views/project/theme.h"

#include <QLabel>
#include <QVBoxLayout>

VoraCollectedBtn::VoraCollectedBtn(PlayerViewModel* viewModel, QWidget* parent)
    : QWidget(parent), m_viewModel(viewModel)
{
    setObjectName(QStringLiteral("VoraCollectedBtn"));
    // Height is the 22-pixel icon, a 6-pixel gap and the 18-pixel caption, 46 in all.
    setFixedSize(60, 22 + 6 + 18);
    m_icon = new QLabel(this);
    m_icon->setGeometry(14, 0, 22, 22);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(Theme::font(12));
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, Theme::secondaryText);
    m_text->setPalette(palette);
    auto* gestures = new PlayerGestureDector(this);
    gestures->onTap = [this] { tap(); };
    // Reached by Tab only, as the panel's other controls: a click leaves the keyboard where it was.
    KeyFocus::makeControl(this, QStringLiteral("收藏"), [this] { tap(); });
    setFocusPolicy(Qt::TabFocus);
    // Shows the not-collected look until the first answer arrives.
    setCollected(false);
    if (m_viewModel) connect(m_viewModel, &PlayerViewModel::changed, this, &VoraCollectedBtn::syncIds);
    syncIds();
}

void VoraCollectedBtn::setCollected(bool collected)
{
    m_isCollected = collected;
    const QString asset = collected ? QStringLiteral("assets/images/vora_collected.png")
                                    : QStringLiteral("assets/images/vora_not_collected.png");
    m_icon->setPixmap(PlayerImages::pixmap(asset, QSize(22, 22), devicePixelRatioF()));
    const QString text = collected ? QStringLiteral("已收藏") : QStringLiteral("收藏");
    m_text->setText(text);
    // The longer 已收藏 caption starts 6 pixels in rather than 14 and so gets 54 of the 60 pixels
    // instead of 46.
    m_text->setGeometry(collected ? 6 : 14, 28, 60 - (collected ? 6 : 14), 18);
    setAccessibleName(text);
}

void VoraCollectedBtn::syncIds()
{
    const PlayerViewModel* vm = m_viewModel;
    const QString album = vm && vm->pid && !vm->pid->isEmpty() ? *vm->pid : QStringLiteral("0");
    const QString video = vm && vm->vid && !vm->vid->isEmpty() ? *vm->vid : QStringLiteral("0");
    // An empty m_albumId marks the first call: the ids are never empty after it (the fallback is
    // "0"), so the first sync always asks, and later ones ask only when an id changed.
    if (!m_albumId.isEmpty() && album == m_albumId && video == m_videoId) return;
    m_albumId = album;
    m_videoId = video;
    requestState();
}

void VoraCollectedBtn::requestState()
{
    // A newer request supersedes whatever is in flight: its answer is dropped.
    const quint64 serial = ++m_serial;
    m_inFlight = true;
    // A state request clears m_changing because the add or remove it overtakes will have its
    // answer dropped by the serial check; left set, tap would stay blocked.
    m_changing = false;
    const QPointer<VoraCollectedBtn> self(this);
    APPCommonServer::FavCallback callback = [self, serial](bool answer) {
            // A stale serial or a deleted button drops the answer and leaves m_inFlight to the
            // newer request.
            if (!self || serial != self->m_serial) return;
            self->m_inFlight = false;
            self->setCollected(answer);
            Q_EMIT self->answered();
    };
    m_task.emplace(APPCommonServer::getFavStateByVideoInfo(callback, m_albumId, m_videoId));
}

void VoraCollectedBtn::tap()
{
    if (!UserInfoServer::isLogin()) {
        UserInfoServer::showLoginPage(this);
        return;
    }
    // One add or remove at a time: a second tap waits for the first answer.
    if (m_changing) return;
    Log::d(QStringLiteral("收藏..."));
    // Add or remove is chosen from the state shown at tap time; the answer then gives the state
    // actually shown.
    const bool removing = m_isCollected;
    const quint64 serial = ++m_serial;
    m_inFlight = true;
    m_changing = true;
    const QPointer<VoraCollectedBtn> self(this);
    auto done = [self, serial, removing](bool answer) {
        if (!self || serial != self->m_serial) return;
        self->m_inFlight = false;
        self->m_changing = false;
        self->setCollected(answer);
        // The toast is chosen from both what was asked and what the server answered.
        Toast::showToast(sidepanel::favouriteToast(removing, answer));
        Q_EMIT self->answered();
    };
    if (removing) {
        m_task.emplace(APPCommonServer::removeFavWithVideoInfo(done, m_albumId, m_videoId));
    } else {
        m_task.emplace(APPCommonServer::addFavWithVideoInfo(done, m_albumId, m_videoId));
    }
}
