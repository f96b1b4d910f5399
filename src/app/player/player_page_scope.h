#pragma once

#include <QPointer>

class PaywallActions;
class PlayCardVideoModel;
class PlayerControllerVisibilityNotifier;
class PlayerViewModel;
class VoraPlayerUIController;
class VoraSidebarNotifier;
class VoraSidebarVisibilityNotifier;

// The state holders of one player page, as the views inside the page find them. The page owns
// them; a view keeps guarded pointers because a delayed step may outlive the page.
struct PlayerPageScope {
    QPointer<PlayerViewModel> viewModel;
    QPointer<PlayCardVideoModel> cardModel;
    QPointer<VoraPlayerUIController> uiController;
    QPointer<VoraSidebarNotifier> sidebarNotifier;
    QPointer<VoraSidebarVisibilityNotifier> sidebarVisibility;
    QPointer<PlayerControllerVisibilityNotifier> controllerVisibility;
    QPointer<PaywallActions> paywallActions;
};
