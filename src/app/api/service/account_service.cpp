/*
 * Sends the account requests of sign-in, registration and password checks, and turns each answer
 * or failure into an AccountReply that the screens query by key. Each request builds its ordered
 * parameters and signs them into a TK header. It then awaits the network call and returns what a
 * Capture recorded from its success or failure block. The reply's readers look only at the
 * top-level object and its "bean" member, answering empty, null or false when a key is missing or
 * of another kind.
 */
#include "api/service/account_service.h"

#include "api/common_params.h"
#include "api/service/app_common_server.h"
#include "api/tk_generator.h"
#include "base/service_config.h"
#include "tools/util.h"

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

const JsonValue* member(const JsonValue& object, const char* key) { return jsonv::find(object, key); }

// A number matches in whatever form the parser stored it: an unsigned 0 matches n = 0, a double
// 1.0 matches 1, and a negative n never matches an unsigned value. Text such as "0" never matches.
bool isNumber(const JsonValue& v, qint64 n) {
    if (v.is_int64()) return v.get_int64() == n;
    if (v.is_uint64()) return n >= 0 && v.get_uint64() == quint64(n);
    if (v.is_double()) return v.get_double() == double(n);
    return false;
}

// What a request yields: its answer or failure, and until one comes, the unknown failure.
struct Capture {
    // This default stays when neither block runs, so the caller still gets a failure with code -1.
    AccountReply reply = AccountReply::fromFailure(-1, s("未知异常"));
    SuccessBlock success() {
        // Both blocks hold this, so the Capture must outlive the awaited call; each request keeps
        // it in its own coroutine frame until its co_return.
        return [this](const HttpBody& body) { reply = AccountReply::fromBody(body); };
    }
    FailureBlock failure() {
        return [this](int code, const QString& message) { reply = AccountReply::fromFailure(code, message); };
    }
};

// Account form: `TK` over the final parameters with the request address (no query) in front.
HeaderMap accountHeaders(const ParamMap& map, const QString& address) {
    // The request address goes into the signature beside the parameters, so the same list under
    // another path gives another TK.
    return {{s("TK"), KGenerator::generate(map, address)}};
}

QCoro::Task<AccountReply> ssoGet(QString path, ParamMap query) {
    const QString address = AccountService::ssoUrl(path);
    Capture capture;
    // The same query list is signed and sent: any change to it must be made before accountHeaders
    // is built.
    co_await KHttpNetWork::get(accountHeaders(query, address), address, query, capture.success(), capture.failure());
    co_return capture.reply;
}

QCoro::Task<AccountReply> ssoPost(QString path, ParamMap form) {
    const QString address = AccountService::ssoUrl(path);
    Capture capture;
    // For a POST the form fields are what is signed, with the address in front.
    co_await KHttpNetWork::post(form, accountHeaders(form, address), address, capture.success(), capture.failure());
    co_return capture.reply;
}

} // namespace

AccountReply AccountReply::fromBody(const HttpBody& body) {
    AccountReply reply;
    // A body that is no whole JSON object (a portal's page, a cut answer, a list or null, as
    // text or decoded by the client) answers nothing the screens could read: it fails like a
    // request that never reached the service, so that they say so rather than nothing.
    const JsonValue* object = body.object();
    if (!object) return fromFailure(-1, s("未知异常"));
    reply.isText = !body.isJson();
    if (reply.isText) reply.object = *object;
    return reply;
}

AccountReply AccountReply::fromFailure(int code, const QString& message) {
    AccountReply reply;
    reply.failureCode = code;
    reply.failureMessage = message;
    return reply;
}

// Looks at the top level only; a missing key or a value that is no number gives false.
bool AccountReply::numberIs(const char* key, qint64 n) const {
    const JsonValue* v = member(object, key);
    return v && isNumber(*v, n);
}

// Same test one level down, inside "bean"; false when there is no bean.
bool AccountReply::beanNumberIs(const char* key, qint64 n) const {
    const JsonValue* b = member(object, "bean");
    const JsonValue* v = b ? member(*b, key) : nullptr;
    return v && isNumber(*v, n);
}

bool AccountReply::textIs(const char* key, const QString& text) const {
    const auto v = jsonv::findString(object, key);
    return v && jsonconv::qtext(*v) == text;
}

QString AccountReply::text(const char* key) const {
    const auto v = jsonv::findString(object, key);
    // An absent key gives an empty QString, so callers cannot tell it from an empty text;
    // message() keeps that difference with an optional.
    return v ? jsonconv::qtext(*v) : QString();
}

QString AccountReply::beanText(const char* key) const {
    const JsonValue* b = member(object, "bean");
    if (!b) return QString();
    const auto v = jsonv::findString(*b, key);
    return v ? jsonconv::qtext(*v) : QString();
}

std::optional<QString> AccountReply::message() const {
    const auto v = jsonv::findString(object, "message");
    if (!v) return std::nullopt;
    return jsonconv::qtext(*v);
}

const JsonValue* AccountReply::bean() const {
    const JsonValue* b = member(object, "bean");
    // A missing bean, one that is not an object and an empty {} all give null, so callers test one
    // case.
    return b && b->is_object() && !b->get_object().empty() ? b : nullptr;
}

QString AccountService::ssoUrl(const QString& path) {
    // Plain concatenation: every path must start with "/", and a value from outside must be
    // escaped first, as getCheckMobileUrl does.
    return ServiceConfig::instance().host(ServiceConfig::Host::Account) + path;
}

QCoro::Task<AccountReply> AccountService::requestQrcodeWithTk() {
    const ParamMap query{{s("version"), s(kSsoVersion)}, {s("plat"), s(kPlat)}, {s("type"), s("pc")}};
    co_return co_await ssoGet(s("/sdkAccount/createLoginQRCode/version/3.0"), query);
}

QCoro::Task<AccountReply> AccountService::checkScanQrCodeResultWithTk(QString guid) {
    const ParamMap query{{s("version"), s(kSsoVersion)}, {s("plat"), s(kPlat)}, {s("type"), s("pc")}, {s("guid"), guid}};
    co_return co_await ssoGet(s("/sdkAccount/checkLoginQRCode/version/3.0"), query);
}

QCoro::Task<AccountReply> AccountService::getCheckMobileUrl(QString mobile) {
    // The number is the last path segment, escaped so that it cannot change the address.
    const ParamMap query{{s("version"), s(kSsoVersion)}};
    co_return co_await ssoGet(s("/sdkAccount/checkMobileExists/mobile/") + params::pathSegment(mobile), query);
}

QCoro::Task<AccountReply> AccountService::getRequestSMS(QString mobile, QString action, QString captchaId,
                                                        QString captchaValue) {
    ParamMap query{{s("version"), s(kSsoVersion)},
                   {s("mobile"), mobile},
                   {s("plat"), s(kPlat)},
                   {s("captchaType"), s("2")},
                   {s("action"), action}};
    // The captcha pair goes out only when both halves are known, appended after the fixed fields,
    // so the signed order ends with captchaId, captchaValue.
    if (!captchaId.isEmpty() && !captchaValue.isEmpty()) {
        query.append({s("captchaId"), captchaId});
        query.append({s("captchaValue"), captchaValue});
    }
    co_return co_await ssoGet(s("/SdkAccount/clientSendCode"), query);
}

QCoro::Task<AccountReply> AccountService::mobileShortRegAndLogin(QString mobile, QString code) {
    const ParamMap form{{s("version"), s(kSsoVersion)},         {s("mobile"), mobile},
                        {s("code"), code},                        {s("plat"), s(kPlat)},
                        {s("registService"), s("shortloginreg")}, {s("profile"), s("1")}};
    co_return co_await ssoPost(s("/SdkAccount/mobileShortRegAndLogin"), form);
}

QCoro::Task<AccountReply> AccountService::getIsweak(QString password) {
    // The password is sent as Util::md5String returns it, not as typed.
    const ParamMap form{{s("version"), s(kSsoVersion)}, {s("password"), Util::md5String(password)}};
    co_return co_await ssoPost(s("/sdkAccount/IsweakPwd"), form);
}

QCoro::Task<AccountReply> AccountService::doRegister(QString mobile, QString password, QString code) {
    // When encodeString yields nothing, no request is sent and the caller gets the same failure as
    // an unknown one.
    const std::optional<QString> encrypted = co_await Util::encodeString(password);
    if (!encrypted) co_return AccountReply::fromFailure(-1, s("未知异常"));
    const ParamMap form{{s("version"), s(kSsoVersion)}, {s("loginname"), mobile}, {s("plat"), s(kPlat)},
                        {s("password"), *encrypted},      {s("encrypt"), s("1")},   {s("code"), code}};
    co_return co_await ssoPost(s("/sdkAccount/regUser/version/3.0"), form);
}

QCoro::Task<AccountReply> AccountService::postGeetestShow() {
    Capture capture;
    // APPCommonLoginServer takes the failure block first and the success block second, the reverse
    // of KHttpNetWork.
    co_await APPCommonLoginServer::postGeetestShow(capture.failure(), capture.success());
    co_return capture.reply;
}

ParamMap AccountService::passwordLoginQuery() {
    ParamMap query{{s("mod"), s("passport")}, {s("ctl"), s("index")}, {s("act"), s("newLogin")}};
    // The fixed mod, ctl and act come first; merge adds the common base pairs after them,
    // replacing one in place if it shares a key.
    params::merge(query, CommonParams::baseMap());
    return query;
}

QString AccountService::passwordLoginSign(const QString& loginname, const QString& password, const QString& devid) {
    // Util::md5String of client version, login name, password, device id and salt, joined without
    // separators in this order; changing any part or the order changes the sign.
    return Util::md5String(s(CommonParams::kClientVersion) + loginname + password + devid +
                           ServiceConfig::instance().passwordLoginSalt());
}

QCoro::Task<AccountReply> AccountService::passwordLogin(QString loginname, QString password) {
    // Awaited first: both the devid field and the sign need it.
    const QString devid = co_await Util::getDeiviceId();
    const ParamMap query = passwordLoginQuery();
    const ParamMap form{{s("loginname"), loginname},
                        {s("password"), password},
                        {s("profile"), s("1")},
                        {s("plat"), s(kPlat)},
                        {s("devid"), devid},
                        {s("sign"), passwordLoginSign(loginname, password, devid)}};
    // The API form over the query alone: the body is not signed.
    const HeaderMap headers{{s("TK"), KGeneratorApp::generateNew(query)}};
    Capture capture;
    // The query rides in the address and the form in the body, sent to userRequestUrl rather than
    // an ssoUrl address.
    co_await KHttpNetWork::post(form, headers, CommonParams::userRequestUrl(), capture.success(), capture.failure(),
                                query);
    co_return capture.reply;
}

QString AccountService::termsUrl() { return ssoUrl(s("/protocol/registerprotocol")); }

QString AccountService::backPasswordUrl() {
    const QString home = ServiceConfig::instance().host(ServiceConfig::Host::WebHome);
    // encode escapes the home address as one value, so its ":", "/" and "?" cannot end the query
    // early: "a/b?c" goes out as a%2Fb%3Fc.
    return ssoUrl(s("/user/backpwd")) + s("?") +
           QString::fromLatin1(params::encode({{s("ver"), s("3.0")},
                                               {s("lang"), s("zh-cn")},
                                               {s("country"), s("CN")},
                                               {s("plat"), s("www")},
                                               {s("next_action"), home}}));
}
