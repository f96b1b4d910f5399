#pragma once

#include "base/vora_listener.h"
#include "models/channel_model_entity.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// How a sub-channel page shows its content.
enum class ChannelPageType { channel, subChannelFilter, subChannelLeaderBoard };

// What a click on a channel-page item does, decided from its "at" value and its block.
struct ChannelClickAction {
    enum class Kind { none, play, buyVip, filterPage, subChannelPage, vipChannel };
    Kind kind = Kind::none;
    QString vid, pid, cid, pageId, title;
    bool operator==(const ChannelClickAction&) const = default;
};

// State of one channel page (or sub-channel page): its request, the cleaned page data, read
// operations over blocks, items and carousel items, and the meaning of a click. It follows
// sign-in (re-filters a loaded page) and sign-out (asks for a loaded page again).
class ChannelViewModel : public QObject, public VoraBaseListener {
    Q_OBJECT
public:
    ChannelViewModel(QString channelId, QString pageId, QObject* parent = nullptr);
    ~ChannelViewModel() override;

    // Without `forceRefresh` nothing is sent while data is held, a request runs or the last one
    // failed. `completion` runs once the request has ended, also when it failed or a newer
    // request overtook it (its answer is then dropped).
    QCoro::Task<void> requestChannelData(bool forceRefresh = false, std::function<void()> completion = {});
    void clickChannelBlockContent(QWidget* context, int block, int item, bool isFocus = false);
    // The decision behind a click (no side effects).
    ChannelClickAction clickAction(int block, int item, bool isFocus = false) const;

    void onLoginSuccess(const JsonValue& value) override;
    void onLogoutSuccess(const JsonValue& value) override;

    QString channelId() const { return m_channelId; }
    QString pageId() const { return m_pageId; }
    bool isVipChannel() const { return m_isVipChannel; }
    const std::optional<ChannelModelEntity>& channelData() const { return m_channelData; }
    bool loaded() const { return m_loaded; }
    bool loadFailed() const { return m_loadFailed; }
    bool isRequesting() const { return m_isRequesting; }
    ChannelPageType pageType() const { return m_pageType; }
    // Changes whenever the page data is replaced or cleaned again (views rebuild on it).
    int dataVersion() const { return m_dataVersion; }

    int blocksCount() const;
    int blockContentCount(int b) const;
    int focusItemCount() const;
    QString blockTitle(int b) const;
    QString blockContentStyle(int b) const;
    QString blockContentType() const;
    std::vector<JsonMap> subChannelFilterField() const;
    QString blockContentTitle(int b, int i) const;
    QString blockContentSubTitle(int b, int i) const;
    QString blockContentImageURL(int b, int i) const;
    QString blockContentVid(int b, int i) const;
    QString blockContentPid(int b, int i) const;
    QString blockContentCid(int b, int i) const;
    QString blockContentPageId(int b, int i) const;
    QString blockContentAtValue(int b, int i) const;
    std::optional<QString> blockContentLeftCornerText(int b, int i) const;
    std::optional<QString> blockContentLeftCornerColorHex(int b, int i) const;
    std::optional<QString> blockContentExtendText(int b, int i) const;
    std::optional<QString> blockContentRightCornerText(int b, int i) const;
    QString focusTitle(int f) const;
    QString focusSubTitle(int f) const;
    QString focusImageURL(int f) const;
    QString focusVid(int f) const;
    QString focusPid(int f) const;
    QString focusCid(int f) const;
    QString focusAtValue(int f) const;
    bool isBlockContentFilterEntrance(int b, int i) const;
    bool isBlockContentSubChannelEntrance(int b, int i) const;

    // Cleans the page data: keeps filter and ranking blocks whole, drops membership offers
    // ("at" "12") for members and then every block left without items.
    static void validateChannelData(ChannelModelEntity& data, bool userIsVip);

Q_SIGNALS:
    void changed();

private:
    void _validateChannelData();
    const ChannelModelBlock* block(int b) const;
    const ChannelModelBlockList* item(int b, int i) const;
    const ChannelModelFocus* focus(int f) const;
    bool isEntrance(int b, int i) const;

    QString m_channelId;
    QString m_pageId;
    bool m_isVipChannel = false;
    std::optional<ChannelModelEntity> m_channelData;
    bool m_loaded = false;
    bool m_loadFailed = false;
    ChannelPageType m_pageType = ChannelPageType::channel;
    bool m_isRequesting = false;
    // Answers to anything but the latest request are dropped.
    quint64 m_requestSerial = 0;
    int m_dataVersion = 0;
};
