/*
 * Models the signed-in user's profile. UserModelEntity holds the flat account keys and nests two
 * kinds of record: a list of UserModelVipinfo entries and a single UserModelExperieceMember
 * object. Each type derives from JsonEntity and lists its keys in jsonFields(), and every member
 * is a std::optional. Most values are text, even where they might be numbers, and only a few keys
 * are typed as qint64. A reader that needs a number from a text field must convert it itself.
 * Similar names with different case, such as vipbrand inside vipinfo and vipBrand at the top
 * level, are separate keys with different types.
 */
#pragma once

#include "generated/json/base/json_entity.h"

// The signed-in user's profile as the account service returns it (stored as JSON text in the
// preferences and decoded anew on every read).

struct UserModelVipinfo : JsonEntity<UserModelVipinfo> {
    // One entry of the profile's vipinfo list.
    static constexpr const char* className = "UserModelVipinfo";
    // Every value in this entry, including id, userId and the cancel times, is text.
    std::optional<QString> id;
    std::optional<QString> orderFrom;
    std::optional<QString> productid;
    std::optional<QString> productname;
    std::optional<QString> username;
    std::optional<QString> vipType;
    std::optional<QString> uinfo;
    std::optional<QString> userId;
    // canceltime and seniorcanceltime are kept as strings. Nothing here parses them into dates.
    std::optional<QString> canceltime;
    std::optional<QString> seniorcanceltime;
    std::optional<QString> lastdays;
    // Spelled entirely in lower case and held as text. This is a different key from the integer
    // vipBrand on UserModelEntity.
    std::optional<QString> vipbrand;
    // The two subscribe flags are text, not booleans.
    std::optional<QString> normalIsSubscribe;
    std::optional<QString> superIsSubscribe;
    // The key strings match the member names exactly, including their case.
    static constexpr auto jsonFields() {
        using T = UserModelVipinfo;
        return std::tuple{field("id", &T::id),
                          field("orderFrom", &T::orderFrom),
                          field("productid", &T::productid),
                          field("productname", &T::productname),
                          field("username", &T::username),
                          field("vipType", &T::vipType),
                          field("uinfo", &T::uinfo),
                          field("userId", &T::userId),
                          field("canceltime", &T::canceltime),
                          field("seniorcanceltime", &T::seniorcanceltime),
                          field("lastdays", &T::lastdays),
                          field("vipbrand", &T::vipbrand),
                          field("normalIsSubscribe", &T::normalIsSubscribe),
                          field("superIsSubscribe", &T::superIsSubscribe)};
    }
};

// The experieceMember object of the profile. The misspelling is part of both the type name and the
// key string.
struct UserModelExperieceMember : JsonEntity<UserModelExperieceMember> {
    static constexpr const char* className = "UserModelExperieceMember";
    // isTakePart is an integer, not a bool.
    std::optional<qint64> isTakePart;
    // receivedTime is text, while duration below is an integer.
    std::optional<QString> receivedTime;
    std::optional<qint64> duration;
    static constexpr auto jsonFields() {
        using T = UserModelExperieceMember;
        // The three keys map one to one onto the members above.
        return std::tuple{field("isTakePart", &T::isTakePart), field("receivedTime", &T::receivedTime),
                          field("duration", &T::duration)};
    }
};

// The top-level profile object.
struct UserModelEntity : JsonEntity<UserModelEntity> {
    static constexpr const char* className = "UserModelEntity";
    std::optional<QString> address;
    std::optional<QString> birthday;
    std::optional<QString> city;
    std::optional<QString> destroyTime;
    std::optional<QString> education;
    std::optional<QString> email;
    std::optional<QString> gender;
    std::optional<QString> income;
    std::optional<QString> industry;
    // isIdentify is a flag, but it is held as text.
    std::optional<QString> isIdentify;
    std::optional<QString> job;
    std::optional<QString> lastModifyPwdTime;
    std::optional<QString> lastModifyTime;
    std::optional<QString> mobile;
    std::optional<QString> msn;
    std::optional<QString> name;
    std::optional<QString> nickname;
    // The ten param keys are ten separate text members.
    std::optional<QString> param1;
    // In the key table, param10 follows param1, matching this member order rather than numeric
    // order.
    std::optional<QString> param10;
    std::optional<QString> param2;
    std::optional<QString> param3;
    std::optional<QString> param4;
    std::optional<QString> param5;
    std::optional<QString> param6;
    std::optional<QString> param7;
    std::optional<QString> param8;
    std::optional<QString> param9;
    std::optional<QString> picture;
    std::optional<QString> postCode;
    std::optional<QString> province;
    std::optional<QString> qq;
    std::optional<QString> registCountry;
    std::optional<QString> registIp;
    std::optional<QString> registService;
    std::optional<QString> registTime;
    // result is a text member of the profile itself.
    std::optional<QString> result;
    // safeScore and smsLoginSwitch are two of the few integer members. safeStatus, between them,
    // is text.
    std::optional<qint64> safeScore;
    std::optional<QString> safeStatus;
    std::optional<qint64> smsLoginSwitch;
    std::optional<QString> ssouid;
    std::optional<QString> status;
    std::optional<QString> uid;
    std::optional<QString> userFlag;
    std::optional<QString> username;
    // A list of UserModelVipinfo records, each read through that type's key table.
    std::optional<std::vector<UserModelVipinfo>> vipinfo;
    // isvip and vipBrand are integers at this level. The text isSubScribeVip and chkvipday further
    // down are separate keys.
    std::optional<qint64> isvip;
    // This key differs only in case from the text vipbrand inside each vipinfo entry, so one must
    // not be read in place of the other.
    std::optional<qint64> vipBrand;
    // level, totalScore, levelRenew and score are all held as text.
    std::optional<QString> level;
    std::optional<QString> totalScore;
    std::optional<QString> levelRenew;
    // A single nested object, not a list, decoded through UserModelExperieceMember. The key keeps
    // the same spelling as the type.
    std::optional<UserModelExperieceMember> experieceMember;
    std::optional<QString> chkvipday;
    std::optional<QString> score;
    std::optional<QString> isSubScribeVip;
    // Each entry binds one key string to one member. A key string that does not match the
    // service's spelling exactly, for example a corrected experieceMember, is simply not found.
    static constexpr auto jsonFields() {
        using T = UserModelEntity;
        return std::tuple{field("address", &T::address),
                          field("birthday", &T::birthday),
                          field("city", &T::city),
                          field("destroyTime", &T::destroyTime),
                          field("education", &T::education),
                          field("email", &T::email),
                          field("gender", &T::gender),
                          field("income", &T::income),
                          field("industry", &T::industry),
                          field("isIdentify", &T::isIdentify),
                          field("job", &T::job),
                          field("lastModifyPwdTime", &T::lastModifyPwdTime),
                          field("lastModifyTime", &T::lastModifyTime),
                          field("mobile", &T::mobile),
                          field("msn", &T::msn),
                          field("name", &T::name),
                          field("nickname", &T::nickname),
                          field("param1", &T::param1),
                          field("param10", &T::param10),
                          field("param2", &T::param2),
                          field("param3", &T::param3),
                          field("param4", &T::param4),
                          field("param5", &T::param5),
                          field("param6", &T::param6),
                          field("param7", &T::param7),
                          field("param8", &T::param8),
                          field("param9", &T::param9),
                          field("picture", &T::picture),
                          field("postCode", &T::postCode),
                          field("province", &T::province),
                          field("qq", &T::qq),
                          field("registCountry", &T::registCountry),
                          field("registIp", &T::registIp),
                          field("registService", &T::registService),
                          field("registTime", &T::registTime),
                          field("result", &T::result),
                          field("safeScore", &T::safeScore),
                          field("safeStatus", &T::safeStatus),
                          field("smsLoginSwitch", &T::smsLoginSwitch),
                          field("ssouid", &T::ssouid),
                          field("status", &T::status),
                          field("uid", &T::uid),
                          field("userFlag", &T::userFlag),
                          field("username", &T::username),
                          field("vipinfo", &T::vipinfo),
                          field("isvip", &T::isvip),
                          field("vipBrand", &T::vipBrand),
                          field("level", &T::level),
                          field("totalScore", &T::totalScore),
                          field("levelRenew", &T::levelRenew),
                          field("experieceMember", &T::experieceMember),
                          field("chkvipday", &T::chkvipday),
                          field("score", &T::score),
                          field("isSubScribeVip", &T::isSubScribeVip)};
    }
};
