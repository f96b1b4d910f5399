#include "views/mine/user_favorite_page.h"

#include "player/player_page_helper.h"
#include "tools/toast.h"
#include "view_models/favorite_sheet_view_model.h"
#include "views/mine/sheet_card_grid.h"
#include "views/mine/sheet_edit_bar.h"
#include "views/mine/sheet_views.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

UserFavoritePage::UserFavoritePage(QWidget* parent)
    : SheetFrame(QStringLiteral("我的收藏"), parent), m_model(new FavoriteSheetViewModel(this))
{
    setObjectName(QStringLiteral("userFavoritePage"));
    m_editBar = new SheetEditBar([this] { m_model->changeEditState(); }, [this] { m_model->changeAllSelectState(); },
                                 [this] { m_model->deleClick(); });
    setHeaderLeft(m_editBar);

    m_stack = new QStackedWidget(contentArea());
    contentArea()->layout()->addWidget(m_stack);
    m_stack->addWidget(sheet_views::loadingView(m_stack));
    m_stack->addWidget(sheet_views::emptyView(QStringLiteral("assets/images/emptyfav.png"), QStringLiteral("暂无收藏视频"),
                                              m_stack));
    m_scroll = sheet_views::scrollArea(m_stack);
    m_scroll->setObjectName(QStringLiteral("favoriteSheetList"));
    m_grid = new SheetCardGrid(kCardHeight);
    m_grid->setOnClick([this](int item) { clicked(item); });
    m_scroll->setWidget(m_grid);
    m_grid->setAutoFillBackground(false); // over the panel's own fill
    m_stack->addWidget(m_scroll);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        m_model->scrolled(value, m_scroll->verticalScrollBar()->maximum());
    });

    connect(m_model, &FavoriteSheetViewModel::changed, this, &UserFavoritePage::refresh);
    connect(m_model, &FavoriteSheetViewModel::toastRequested, this, [](const QString& text) { Toast::showToast(text); });
    refresh();
    m_model->load();
}

QString UserFavoritePage::shownState() const
{
    switch (m_stack->currentIndex()) {
    case 0: return QStringLiteral("loading");
    case 1: return QStringLiteral("empty");
    default: return QStringLiteral("list");
    }
}

void UserFavoritePage::refresh()
{
    m_editBar->showState(m_model->editBar());
    if (m_model->isLoading()) {
        m_stack->setCurrentIndex(0);
        return;
    }
    const auto& items = m_model->favItems();
    if (items.empty()) {
        m_stack->setCurrentIndex(1);
        m_grid->setSections({}, false);
        return;
    }
    SheetSection section;
    section.cards.reserve(items.size());
    for (int i = 0; i < int(items.size()); ++i) {
        const auto& item = items[size_t(i)];
        SheetCard card;
        card.title = item.title.value_or(QString());
        card.imageUrl = FavoriteSheetViewModel::pictureUrl(item);
        card.selected = item.isSelected;
        card.item = i;
        section.cards.push_back(std::move(card));
    }
    std::vector<SheetSection> shown;
    shown.push_back(std::move(section));
    m_grid->setSections(std::move(shown), m_model->editBar().isEditing);
    m_stack->setCurrentIndex(2);
}

void UserFavoritePage::clicked(int item)
{
    if (m_model->editBar().isEditing) {
        m_model->toggleSelected(item);
        return;
    }
    auto task = play(item);
    Q_UNUSED(task);
}

QCoro::Task<void> UserFavoritePage::play(int item)
{
    if (item < 0 || item >= int(m_model->favItems().size())) co_return;
    const auto target = FavoriteSheetViewModel::playTarget(m_model->favItems()[size_t(item)]);
    QPointer<UserFavoritePage> self(this);
    const QVariant closed = co_await PlayerPageHelper::enterInPlayerPagesAsync(this, target.vid, target.pid, target.cid);
    Q_UNUSED(closed);
    if (self) self->m_model->resetAfterPlay();
}
