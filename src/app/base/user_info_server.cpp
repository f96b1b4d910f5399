/*
 * Answers who is signed in from two sources: the token that SessionTokenStore holds, and the
 * profile JSON stored under kUserInfoKey in Storages, which each getter parses again. Higher
 * layers install the process-wide hooks (account handler, history starter, history sign-out
 * handler and page openers), and each use checks first that its hook is set. restoreSession keeps
 * isLogin false while the start-up token load is pending. loginSuccess, loginOut and
 * refreshVipInfo end in _methodCallHandler, which hands the event to the registered listeners.
 */
#include "base/user_info_server.h"

#include "base/app_seams.h"
#include "base/session_token_store.h"
#include "tools/log.h"
#include "tools/storages.h"

#include <QCoro/QCoroTimer>
#include <QDateTime>
#include <QTimer>
#include <memory>

namespace {

// Listeners are held as plain, unowned pointers in registration order.
std::vector<VoraBaseListener*>& listenerList() {
    static std::vector<VoraBaseListener*> list;
    return list;
}

// Incremented by each loginOut; a caller that reads it before and after a request can tell that a
// sign-out happened in between.
quint64& generation() {
    static quint64 g = 0;
    return g;
}

UserInfoServer::PageOpener& loginOpener() {
    static UserInfoServer::PageOpener opener;
    return opener;
}

UserInfoServer::PageOpener& loginOutOpener() {
    static UserInfoServer::PageOpener opener;
    return opener;
}

// Set while the start-up load of the token waits for the store: the store revision it
// started at. A save or removal since then ends the wait's hold on the signed-in state.
std::optional<quint64>& pendingRevision() {
    static std::optional<quint64> revision;
    return revision;
}

// True only while the start-up load is waiting and no save or removal has happened since. For
// example, a load started at revision 5 stops holding once a sign-in's save makes the revision 6,
// even if the load never finishes.
bool sessionPending() {
    return pendingRevision() && *pendingRevision() == SessionTokenStore::revision();
}

UserInfoServer::AccountHandler& accountHandler() {
    static UserInfoServer::AccountHandler handler;
    return handler;
}

std::function<void()>& historySync() {
    static std::function<void()> starter;
    return starter;
}

UserInfoServer::HistorySignOutHandler& historySignOut() {
    static UserInfoServer::HistorySignOutHandler handler;
    return handler;
}

// An absent key gives nullopt; a present value is whatever JsonConvert makes of it.
template <typename T> std::optional<T> read(const JsonValue& map, const char* key) {
    const JsonValue* it = jsonv::find(map, key);
    if (!it) return std::nullopt;
    return JsonConvert::convert<T>(it);
}

// Only the first "vipinfo" entry counts, and only when it is an object.
std::optional<JsonValue> firstVipInfo(const JsonValue& map) {
    const JsonValue* it = jsonv::find(map, "vipinfo");
    const JsonArray* list = it ? it->if_array() : nullptr;
    if (!list || list->empty() || !list->front().is_object()) return std::nullopt;
    return list->front();
}

// The frame re-reads the profile on focus through this hook.
[[maybe_unused]] const bool seamInstalled = [] {
    AppSeams::instance().refreshVipInfo = [] { UserInfoServer::refreshVipInfo(); };
    return true;
}();

} // namespace

QString UserInfoServer::getToken() {
    return SessionTokenStore::token();
}

JsonValue UserInfoServer::getUserInfoMap() {
    const QString text = Storages::getString(QString::fromLatin1(kUserInfoKey));
    // Both no stored text and unparsable text give an empty object, so every key lookup on it
    // finds nothing.
    if (text.isEmpty()) return JsonObject();
    const QByteArray utf8 = text.toUtf8();
    auto v = jsonv::parse(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    if (!v || !v->is_object()) return JsonObject();
    return std::move(*v);
}

UserModelEntity UserInfoServer::getUserModel() {
    return UserModelEntity::fromJson(getUserInfoMap());
}

QString UserInfoServer::getUid() {
    return read<QString>(getUserInfoMap(), "uid").value_or(QString());
}

bool UserInfoServer::isLogin() {
    // Signed in means that the stored profile has a uid and no start-up load is holding; the token
    // itself is not checked.
    return !sessionPending() && !getUid().isEmpty();
}

QCoro::Task<void> UserInfoServer::restoreSession(std::chrono::milliseconds patience, TokenLoader load) {
    if (!load) load = [] { return SessionTokenStore::load(); };
    // Shared through a shared_ptr between restoreSession and the loading coroutine, because either
    // one may finish first.
    struct Wait {
        QTimer answered; // runs out after the patience, or at once when the store has answered
        bool done = false;
        bool givenUp = false;
    };
    auto wait = std::make_shared<Wait>();
    wait->answered.setSingleShot(true);
    // The timer starts before the loader does, so the patience counts from this call.
    wait->answered.start(patience);
    const quint64 revision = SessionTokenStore::revision();
    pendingRevision() = revision;

    // Started at once and never awaited: it runs to its first wait, then carries on by itself when
    // the store answers, possibly after restoreSession has returned.
    auto loading = [](TokenLoader load, std::shared_ptr<Wait> wait, quint64 revision) -> QCoro::Task<void> {
        // No answer at all keeps the hold: signed out for this run, until a new sign-in.
        const bool answered = co_await load();
        const bool current = SessionTokenStore::revision() == revision;
        // The hold ends only on an answer, and only when no later call has replaced
        // pendingRevision. A save or removal has already ended it by changing the revision.
        if (answered && pendingRevision() == revision) pendingRevision().reset();
        wait->done = true;
        if (!wait->givenUp) {
            // Restarting the timer with zero wakes the waiting restoreSession on the next
            // event-loop turn instead of after the rest of the patience.
            wait->answered.start(0);
            co_return;
        }
        // A late answer signs in only when the store answered, no save or removal happened since,
        // and the profile holds a uid.
        if (!answered || !current || !isLogin()) co_return;
        Log::d(QStringLiteral("credential store answered late; sign-in restored"));
        loginSuccess();
    }(std::move(load), wait, revision);
    Q_UNUSED(loading); // runs on its own

    // done is already set when the loader finished without waiting. Otherwise the timer fires
    // after the patience, or as soon as the loader restarts it.
    if (!wait->done) co_await qCoro(wait->answered).waitForTimeout();
    // From here on, a loader that finishes starts no timer and broadcasts the sign-in itself.
    wait->givenUp = true;
    if (!wait->done) Log::e(QStringLiteral("credential store has not answered yet; starting signed out"));
}

bool UserInfoServer::isVoraUserVip() {
    // "isvip" must convert to exactly 1; an absent key gives nullopt and compares false.
    return read<qint64>(getUserInfoMap(), "isvip") == 1;
}

bool UserInfoServer::isUserVip() {
    return isLogin() && isVoraUserVip();
}

bool UserInfoServer::isSeniorVipUser() {
    if (!isUserVip()) return false;
    const auto info = firstVipInfo(getUserInfoMap());
    return info && read<QString>(*info, "vipType") == QStringLiteral("2");
}

bool UserInfoServer::isAutoSubscribe() {
    return read<QString>(getUserInfoMap(), "isSubScribeVip") == QStringLiteral("1");
}

QString UserInfoServer::getVipDate() {
    const auto info = firstVipInfo(getUserInfoMap());
    if (!info) return QString();
    const QString cancel = read<QString>(*info, "canceltime").value_or(QString());
    bool ok = false;
    // "canceltime" holds epoch milliseconds as text; empty or non-numeric text gives "".
    const qint64 ms = cancel.trimmed().toLongLong(&ok);
    if (cancel.isEmpty() || !ok) return QString();
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString UserInfoServer::getName() {
    return read<QString>(getUserInfoMap(), "nickname").value_or(QString());
}

QString UserInfoServer::getHeadImg() {
    const QString picture = read<QString>(getUserInfoMap(), "picture").value_or(QString());
    if (picture.isEmpty()) return QString();
    const QStringList parts = picture.split(QLatin1Char(','));
    // A list of three or more gives its second entry, otherwise the first: "a,b,c" gives "b", and
    // "a,b" gives "a".
    return parts.size() > 2 ? parts.at(1) : parts.at(0);
}

void UserInfoServer::addVoraListener(VoraBaseListener* listener) {
    listenerList().push_back(listener);
}

void UserInfoServer::removeVoraListener(VoraBaseListener* listener) {
    listeners::removeOne(listenerList(), listener);
}

std::vector<VoraBaseListener*> UserInfoServer::vora_listeners() {
    return listenerList();
}

void UserInfoServer::_methodCallHandler(const QString& event, const JsonValue& value) {
    // The argument is "args" for an object, the first element for an array, and the value itself
    // otherwise; when it is missing, it becomes a default JsonValue.
    JsonValue arg = value;
    if (value.is_object()) {
        const JsonValue* it = jsonv::find(value, "args");
        arg = it ? *it : JsonValue();
    } else if (const JsonArray* list = value.if_array()) {
        arg = list->empty() ? JsonValue() : list->front();
    }
    // Only these two event names reach the listeners; any other event is ignored.
    if (event == QLatin1String("login_sucess"))
        listeners::broadcast(listenerList(), [&](VoraBaseListener* l) { l->onLoginSuccess(arg); });
    else if (event == QLatin1String("logout_sucess"))
        listeners::broadcast(listenerList(), [&](VoraBaseListener* l) { l->onLogoutSuccess(arg); });
}

void UserInfoServer::setAccountHandler(AccountHandler handler) {
    accountHandler() = std::move(handler);
}

void UserInfoServer::setHistorySyncStarter(std::function<void()> starter) {
    historySync() = std::move(starter);
}

void UserInfoServer::setHistorySignOutHandler(HistorySignOutHandler handler) {
    historySignOut() = std::move(handler);
}

void UserInfoServer::loginSuccess() {
    // Does nothing unless a uid is stored, so the profile must be stored first. The history sync
    // starts before the listeners hear of the sign-in.
    if (!isLogin()) return;
    if (historySync()) historySync()();
    _methodCallHandler(QStringLiteral("login_sucess"), getUserInfoMap());
}

quint64 UserInfoServer::signOutGeneration() {
    return generation();
}

void UserInfoServer::loginOut(std::function<void(bool)> callback) {
    // Bumped first, so any answer still in flight already sees the sign-out.
    ++generation();
    // Read before anything is cleared, for the history handler.
    const QString leavingUid = getUid(), leavingToken = getToken();
    // Reads the token before its first wait, so the ended sign-in's token is the one deleted.
    if (accountHandler().loginSdkOutRequest) accountHandler().loginSdkOutRequest();
    // Not awaited. remove clears the memory copy before its first wait, so getToken is already
    // empty on the next line, while the store deletion finishes later.
    SessionTokenStore::remove();
    // Removing the profile empties getUid, which makes isLogin false.
    Storages::remove(QString::fromLatin1(kUserInfoKey));
    // Before the listeners hear of it: a history they read then is the signed-out one.
    if (historySignOut()) historySignOut()(leavingUid, leavingToken);
    // The profile was just removed, so this broadcasts an empty object.
    _methodCallHandler(QStringLiteral("logout_sucess"), getUserInfoMap());
    if (callback) callback(true);
}

QCoro::Task<void> UserInfoServer::refreshUserInfo() {
    if (!isLogin() || !accountHandler().requestUserInfo) co_return;
    co_await accountHandler().requestUserInfo(getToken());
}

QCoro::Task<void> UserInfoServer::refreshVipInfo() {
    if (!isLogin() || !accountHandler().requestUserInfo) co_return;
    // The broadcast repeats only on a "success" answer that changed the membership end date, for
    // example from "" to a date after a purchase.
    const QString before = getVipDate();
    const QString answer = co_await accountHandler().requestUserInfo(getToken());
    if (answer == QLatin1String("success") && getVipDate() != before)
        _methodCallHandler(QStringLiteral("login_sucess"), getUserInfoMap());
}

void UserInfoServer::setLoginPageOpener(PageOpener opener) {
    loginOpener() = std::move(opener);
}
void UserInfoServer::setLoginOutPageOpener(PageOpener opener) {
    loginOutOpener() = std::move(opener);
}

void UserInfoServer::showLoginPage(QWidget* context) {
    // The sign-in page opens only when nobody is signed in; the sign-out page below opens only
    // when someone is.
    if (isLogin() || !loginOpener()) return;
    loginOpener()(context);
}

void UserInfoServer::outLoginPage(QWidget* context) {
    if (!isLogin() || !loginOutOpener()) return;
    loginOutOpener()(context);
}
