#include "models/play_model_item.h"

#include "base/user_info_server.h"

QString PlayAuthItem::playerVideoPrice() const
{
    // An unset memberDiscounts counts as false. A member without a member price falls back to
    // price, then to "0".
    if (UserInfoServer::isUserVip() && memberDiscounts.value_or(false))
        return memberPrice ? *memberPrice : price ? *price : QStringLiteral("0");
    return price ? *price : QStringLiteral("0");
}

bool PlayModelItem::isDataSuccessReady() const
{
    return error == OvPlayMPErrorType::OvMPErrorNone && !playUrl.isEmpty() &&
           playAuthItem.trialState != OVPlayProcessTrialState::OVPlayProcessTrialStateNoPass;
}

bool PlayModelItem::isCopyRightError() const
{
    using E = OvPlayMPErrorType;
    switch (error) {
    case E::OvMPErrorCodeNoPlayCopyRightToTv:
    case E::OvMPErrorCodeNoPlayCopyRightNoAll:
    case E::OvMPErrorCodeNoPlayCopyRightInnerJump:
    case E::OvMPErrorAreaCopyRightLimitation:
    case E::OvMPErrorAreaCopyRightLimitationNoWeb: return true;
    default: return false;
    }
}

QList<VideoCodeType> PlayModelItem::getSupportBitrate() const
{
    // An empty link anywhere in the chain gives an empty list instead of a dereference.
    if (!playInfo || !playInfo->videofile || !playInfo->videofile->infos) return {};
    return playInfo->videofile->infos->getDisPlaySupportedBitrate();
}
