#pragma once

#include "base/vora_listener.h"
#include "generated/json/base/json_convert.h"
#include "models/user_model_entity.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <vector>

class QWidget;

// Who is signed in: the session token (credential store), the stored profile
// ("userCenterUserInfo", decoded anew on every read), the membership tests, and the sign-in
// and sign-out broadcasts.
class UserInfoServer {
public:
    static constexpr auto kUserInfoKey = "userCenterUserInfo";

    static QString getToken();
    // Start-up: loads the session token, waiting for the credential store at most `patience`.
    // Until the store answers nobody is signed in; a later answer restores the sign-in with
    // the usual broadcast, as if it had been there from the start. A sign-in or sign-out in
    // the meantime wins over the late answer.
    using TokenLoader = std::function<QCoro::Task<bool>()>;
    static QCoro::Task<void> restoreSession(std::chrono::milliseconds patience, TokenLoader load = {});
    // The stored profile; an empty object when none is stored or it is not a JSON object.
    static JsonValue getUserInfoMap();
    static UserModelEntity getUserModel();
    static QString getUid();
    static bool isLogin();
    static bool isVoraUserVip();
    static bool isUserVip();
    static bool isSeniorVipUser();
    static bool isAutoSubscribe();
    static QString getVipDate();
    static QString getName();
    static QString getHeadImg();

    static void addVoraListener(VoraBaseListener* listener);
    static void removeVoraListener(VoraBaseListener* listener);
    static std::vector<VoraBaseListener*> vora_listeners();

    static void loginSuccess();
    static void loginOut(std::function<void(bool)> callback);
    static QCoro::Task<void> refreshUserInfo();
    static QCoro::Task<void> refreshVipInfo();

    // Opens the sign-in dialog or the sign-out confirmation over `context`'s window. The
    // account screens register how they are shown.
    using PageOpener = std::function<void(QWidget* context)>;
    static void setLoginPageOpener(PageOpener opener);
    static void setLoginOutPageOpener(PageOpener opener);
    static void showLoginPage(QWidget* context);
    static void outLoginPage(QWidget* context);

    // Counts sign-outs; an answer that arrives after one must not sign the user in again.
    static quint64 signOutGeneration();

    // The account subsystem's profile request and token deletion. This class sits below every
    // view model: the user view model registers them at start-up, and until then a refresh does
    // nothing and a sign-out deletes no token at the service.
    struct AccountHandler {
        std::function<QCoro::Task<QString>(QString token)> requestUserInfo;
        std::function<void()> loginSdkOutRequest;
    };
    static void setAccountHandler(AccountHandler handler);

    // Starts the play-history upload and merge after a sign-in (installed by the history code).
    static void setHistorySyncStarter(std::function<void()> starter);
    // Hands the play history the sign-out, once nobody is signed in, with the uid and token of
    // the user who left (installed by the history code).
    using HistorySignOutHandler = std::function<void(const QString& uid, const QString& token)>;
    static void setHistorySignOutHandler(HistorySignOutHandler handler);

    // The broadcast: "login_sucess" / "logout_sucess" with a value.
    static void _methodCallHandler(const QString& event, const JsonValue& value);
};
