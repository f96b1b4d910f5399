#include "view_models/home_page_view_model.h"

#include "api/service/app_api_service.h"
#include "tools/storages.h"

#include <QWidget>

HomePageViewModel::HomePageViewModel(QObject* parent) : QObject(parent) {}

HomePageViewModel::~HomePageViewModel() { releaseExpandView(); }

int HomePageViewModel::channelCount() const
{
    return m_channelList && m_channelList->channel ? int(m_channelList->channel->size()) : 0;
}

namespace {
template <typename Get>
QString channelField(const std::optional<ChannelListModelEntity>& list, int index, Get get)
{
    if (!list || !list->channel || index < 0 || index >= int(list->channel->size())) return QString();
    return get((*list->channel)[size_t(index)]).value_or(QString());
}
} // namespace

QString HomePageViewModel::channelName(int index) const
{
    return channelField(m_channelList, index, [](const ChannelListModelChannel& c) { return c.name; });
}

QString HomePageViewModel::channelCid(int index) const
{
    return channelField(m_channelList, index, [](const ChannelListModelChannel& c) { return c.cid; });
}

QString HomePageViewModel::channelPageId(int index) const
{
    return channelField(m_channelList, index, [](const ChannelListModelChannel& c) { return c.pageid; });
}

QCoro::Task<void> HomePageViewModel::requestChannelList()
{
    if (m_isRequesting) co_return;
    m_isRequesting = true;
    QPointer<HomePageViewModel> self(this);
    const ApiBaseModel answer = co_await AppApiService::requestChannelWall();
    if (!self) co_return;
    m_isRequesting = false;
    if (answer.body) {
        ChannelListModelEntity list = ChannelListModelEntity::fromJson(*answer.body);
        if (list.channel) m_channelList = std::move(list);
    }
    m_loadFailed = !m_channelList;
    if (!m_loadFailed) changeSelectChannelIndex(0);
    Q_EMIT changed();
    if (!m_loadFailed) {
        auto check = _checkPrivateProtocol();
        Q_UNUSED(check); // runs on its own
    }
}

QCoro::Task<void> HomePageViewModel::_checkPrivateProtocol()
{
    if (Storages::getBool(QString::fromLatin1(kPrivateProtocolKey)).value_or(false)) co_return;
    m_needShowPrivacy = true;
    Q_EMIT changed();
}

void HomePageViewModel::confirmPrivateProtocol()
{
    Storages::setBool(QString::fromLatin1(kPrivateProtocolKey), true);
}

void HomePageViewModel::changeSelectChannelIndex(int index)
{
    if (!m_channelList || index < 0 || index >= channelCount()) return;
    _changeExpandViewType(HomePageExpandViewType::none, nullptr);
    m_selectedIndex = index;
    m_selectedChannelId = channelCid(index);
    Q_EMIT changed();
}

void HomePageViewModel::addHomePageExpandView(HomePageExpandViewType type, QWidget* view)
{
    _changeExpandViewType(type, view);
    Q_EMIT changed();
}

void HomePageViewModel::removeHomePageExpandView()
{
    _changeExpandViewType(HomePageExpandViewType::none, nullptr);
    Q_EMIT changed();
}

void HomePageViewModel::goToVipChannel()
{
    for (int i = 0; i < channelCount(); ++i) {
        if (channelCid(i) == QLatin1String("1000")) {
            changeSelectChannelIndex(i);
            return;
        }
    }
}

void HomePageViewModel::showChangeSuggestListView(bool hidden)
{
    m_suggestListHidden = hidden;
    Q_EMIT changed();
}

void HomePageViewModel::changeCurrentSearchText(const QString& text)
{
    m_searchText = text;
    Q_EMIT changed();
}

bool HomePageViewModel::hasCid(int index) const
{
    return index >= 0 && index < channelCount() && (*m_channelList->channel)[size_t(index)].cid.has_value();
}

bool HomePageViewModel::isChannelSelected(int index) const
{
    // An empty selection never matches, so a channel without an id is never highlighted.
    return !m_selectedChannelId.isEmpty() && hasCid(index) && channelCid(index) == m_selectedChannelId;
}

void HomePageViewModel::disposeCurrentSearchText() { m_searchText.clear(); }

void HomePageViewModel::releaseExpandView()
{
    // The slot's content (and the models it scopes) ends when it leaves the slot.
    if (QWidget* old = m_expandView) {
        old->hide();
        old->deleteLater();
    }
    m_expandView = nullptr;
}

void HomePageViewModel::_changeExpandViewType(HomePageExpandViewType type, QWidget* view)
{
    if (!m_channelList) {
        // Nothing can be shown before the list has loaded; a view handed in is not kept.
        if (view && view != m_expandView) view->deleteLater();
        return;
    }
    m_expandViewType = type;
    if (type == HomePageExpandViewType::none) {
        if (!m_savedChannelId.isEmpty()) {
            m_selectedChannelId = m_savedChannelId;
            m_savedChannelId.clear();
        } else {
            m_selectedChannelId = channelCid(0);
        }
        for (int i = 0; i < channelCount(); ++i) {
            if (isChannelSelected(i) || (m_selectedChannelId.isEmpty() && hasCid(i) && channelCid(i).isEmpty())) {
                m_selectedIndex = i;
                break;
            }
        }
        releaseExpandView();
        return;
    }
    if (!m_selectedChannelId.isEmpty()) m_savedChannelId = m_selectedChannelId;
    if (type != HomePageExpandViewType::filter && type != HomePageExpandViewType::subChannel)
        m_selectedChannelId.clear();
    m_selectedIndex = channelCount();
    if (view != m_expandView) releaseExpandView();
    m_expandView = view;
}
