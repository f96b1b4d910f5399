#pragma once

#include "models/channel_list_model_entity.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QWidget;

// What the home page's one expand-view slot holds.
enum class HomePageExpandViewType { none, search, filter, subChannel, userInfo };

// App-wide state of the home page and main window: the channel list, the selected channel, the
// expand-view slot shown after the channel pages, the privacy flag and the top bar's search
// text. The frame provides one for the whole run.
class HomePageViewModel : public QObject {
    Q_OBJECT
public:
    explicit HomePageViewModel(QObject* parent = nullptr);
    ~HomePageViewModel() override;

    static constexpr auto kPrivateProtocolKey = "PrivateProtocolShowed";

    // Loads the channel list; a success selects the first channel and checks the privacy flag.
    QCoro::Task<void> requestChannelList();
    // Stores the acceptance of the privacy agreement (no notification).
    void confirmPrivateProtocol();
    void changeSelectChannelIndex(int index);
    // Fills the slot with `view` (the holder keeps it until the slot is closed or refilled).
    void addHomePageExpandView(HomePageExpandViewType type, QWidget* view);
    void removeHomePageExpandView();
    void goToVipChannel();
    void showChangeSuggestListView(bool hidden);
    void changeCurrentSearchText(const QString& text);
    void disposeCurrentSearchText();

    const std::optional<ChannelListModelEntity>& channelList() const { return m_channelList; }
    int channelCount() const;
    // "name", "cid" and "pageid" of channel `index`, "" when absent.
    QString channelName(int index) const;
    QString channelCid(int index) const;
    QString channelPageId(int index) const;

    // The channel column highlights the channel whose cid is the selected id.
    bool isChannelSelected(int index) const;

    int selectedIndex() const { return m_selectedIndex; }
    QString selectedChannelId() const { return m_selectedChannelId; }
    bool loadFailed() const { return m_loadFailed; }
    bool isRequesting() const { return m_isRequesting; }
    bool needShowPrivacy() const { return m_needShowPrivacy; }
    // The home page takes the flag back when it schedules the dialog, without notifying.
    void clearNeedShowPrivacy() { m_needShowPrivacy = false; }
    // True hides the search suggestion list.
    bool isSuggestListHidden() const { return m_suggestListHidden; }
    // The text the top bar's search field shows on its next build.
    const QString& searchText() const { return m_searchText; }
    QString savedChannelId() const { return m_savedChannelId; }
    HomePageExpandViewType expandViewType() const { return m_expandViewType; }
    QWidget* expandView() const { return m_expandView; }

Q_SIGNALS:
    // Screens that read this holder refresh on it.
    void changed();

private:
    QCoro::Task<void> _checkPrivateProtocol();
    void _changeExpandViewType(HomePageExpandViewType type, QWidget* view);
    void releaseExpandView();
    bool hasCid(int index) const;

    std::optional<ChannelListModelEntity> m_channelList;
    int m_selectedIndex = 0;
    QString m_selectedChannelId;
    bool m_loadFailed = false;
    bool m_isRequesting = false;
    bool m_needShowPrivacy = false;
    bool m_suggestListHidden = false;
    QString m_searchText;
    QString m_savedChannelId;
    HomePageExpandViewType m_expandViewType = HomePageExpandViewType::none;
    QPointer<QWidget> m_expandView;
};
