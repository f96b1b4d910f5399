/*
 * Connects sign-in to the passport and account services. At start-up, UserInfoServer receives two
 * handlers: a profile request and a token deletion. The profile request stores the token and
 * profile only when the service accepts them and no sign-out happened while it waited. The
 * instance methods forward sign-in and sign-out to UserInfoServer and emit changed once that is
 * done.
 */
#include "view_models/user_view_model.h"

#include "api/common_params.h"
#include "api/knetwork_tool.h"
#include "api/tk_generator.h"
#include "base/service_config.h"
#include "base/session_token_store.h"
#include "base/user_info_server.h"
#include "tools/log.h"
#include "tools/storages.h"

#include <QPointer>

namespace {

// Runs installHooks once when this file's globals are initialized; the flag only gives the call a
// place to run.
[[maybe_unused]] const bool hooksInstalled = [] {
    UserViewModel::installHooks();
    return true;
}();

} // namespace

void UserViewModel::installHooks() {
    UserInfoServer::setAccountHandler({[](QString token) { return requestUserInfo(std::move(token)); },
                                       [] {
                                           // The task is dropped unawaited: QCoro tasks start at
                                           // once, so the request is still sent, and sign-out does
                                           // not wait for it.
                                           auto deletion = loginSdkOutRequest();
                                           Q_UNUSED(deletion); // runs on its own
                                       }});
}

QCoro::Task<QString> UserViewModel::requestUserInfo(QString token) {
    // Sign-out counter at the start; comparing it after each await detects a sign-out that
    // happened while this coroutine was suspended.
    const quint64 generation = UserInfoServer::signOutGeneration();
    QString result;
    std::optional<HttpBody> reply;

    ParamMap query{{QStringLiteral("mod"), QStringLiteral("passport")},
                   {QStringLiteral("ctl"), QStringLiteral("index")},
                   {QStringLiteral("act"), QStringLiteral("getUserByTk")},
                   {QStringLiteral("tk"), token}};
    params::merge(query, CommonParams::baseMap());
    // The TK signature is computed from the merged query, so it has to follow the merge.
    const HeaderMap headers{{QStringLiteral("TK"), KGeneratorApp::generateNew(query)}};
    // The callbacks write into this coroutine's locals: a body lands in reply, a failure puts its
    // message into result.
    co_await KHttpNetWork::get(
        headers, CommonParams::userRequestUrl(), query, [&reply](const HttpBody& body) { reply = body; },
        [&result](int, const QString& message) { result = message; });

    // Without a reply, result is the failure message, or empty if neither callback ran.
    if (reply) {
        if (const auto object = reply->object()) {
            const auto text = [&](const char* key) -> std::optional<QString> {
                const auto it = jsonv::findString(*object, key);
                if (!it) return std::nullopt;
                return jsonconv::qtext(*it);
            };
            // A missing key yields nullopt, which never equals the expected text, so the answer
            // counts as rejected.
            if (text("errorCode") == QStringLiteral("0") && text("status") == QStringLiteral("1")) {
                // A sign-out while this answer was on its way wins: nothing is stored again.
                if (UserInfoServer::signOutGeneration() != generation) co_return QString();
                if (!co_await SessionTokenStore::save(token)) co_return QString::fromUtf8(kStoreUnavailable);
                // Checked again because the save was awaited too.
                if (UserInfoServer::signOutGeneration() != generation) co_return QString();
                const JsonValue* bean = jsonv::find(*object, "bean");
                Storages::setString(QString::fromLatin1(UserInfoServer::kUserInfoKey),
                                    QString::fromStdString(bean ? jsonv::print(*bean) : std::string("null")));
                Log::d(QStringLiteral("请求完成"));
                co_return QStringLiteral("success");
            }
            result = text("message").value_or(QString());
        } else {
            // A reply that is not a JSON object discards any earlier message and reports an empty
            // string.
            result.clear();
        }
    }
    Log::d(QStringLiteral("请求完成"));
    co_return result;
}

QCoro::Task<void> UserViewModel::loginSdkOutRequest() {
    // The token is read when the deletion starts, so this must run before the stored token is
    // cleared.
    const ParamMap fields{{QStringLiteral("sso_tk"), UserInfoServer::getToken()},
                          {QStringLiteral("version"), QStringLiteral("3.0")}};
    const QString address = ServiceConfig::instance().host(ServiceConfig::Host::Account) +
                            QStringLiteral("/sdkAccount/delTokenAction");
    const HeaderMap headers{
        {QStringLiteral("TK"), KGenerator::generate(fields, address)},
        {QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded")}};
    co_await KHttpNetWork::post(
        fields, headers, address, [](const HttpBody&) {}, [](int, const QString&) {});
}

QCoro::Task<void> UserViewModel::updateUserInfo() {
    UserInfoServer::loginSuccess();
    Q_EMIT changed();
    co_return;
}

QCoro::Task<void> UserViewModel::loginOut() {
    // The callback may run after this view model is gone; the QPointer turns that case into a
    // no-op.
    QPointer<UserViewModel> self(this);
    UserInfoServer::loginOut([self](bool) {
        if (self) Q_EMIT self->changed();
    });
    co_return;
}
