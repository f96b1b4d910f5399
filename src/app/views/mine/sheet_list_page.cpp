/*
 * Builds the shared list sheet on top of SheetFrame. The content area holds a stack of spinner,
 * empty view and scrolling card grid, and refresh picks one of them each time the model emits
 * changed. Card clicks come back through clicked, which either toggles the card's selection or
 * starts the derived sheet's play coroutine. Scroll positions are handed to the model, which
 * decides when to fetch more.
 */
#include "views/mine/sheet_list_page.h"

#include "tools/toast.h"
#include "view_models/sheet_view_model.h"
#include "views/mine/sheet_edit_bar.h"
#include "views/mine/sheet_views.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

SheetListPage::SheetListPage(const Look& look, SheetViewModel* model, QWidget* parent)
    : SheetFrame(look.title, parent), m_sheetModel(model)
{
    // Parenting the model to the page ties its lifetime to the sheet, so each caller hands over a
    // fresh model.
    model->setParent(this);
    m_editBar = new SheetEditBar([model] { model->changeEditState(); },
                                 [model] { model->changeAllSelectState(); }, [model] { model->deleClick(); });
    setHeaderLeft(m_editBar);

    m_stack = new QStackedWidget(contentArea());
    contentArea()->layout()->addWidget(m_stack);
    // The stack's order is fixed at 0 loading, 1 empty and 2 list; refresh and shownState select
    // by these indices.
    m_stack->addWidget(sheet_views::loadingView(m_stack));
    m_stack->addWidget(sheet_views::emptyView(look.emptyAsset, look.emptyText, m_stack));
    m_scroll = sheet_views::scrollArea(m_stack);
    m_scroll->setObjectName(look.listName);
    m_grid = new SheetCardGrid(look.cardHeight);
    m_grid->setOnClick([this](int item) { clicked(item); });
    m_scroll->setWidget(m_grid);
    m_grid->setAutoFillBackground(false); // over the panel's own fill
    m_stack->addWidget(m_scroll);
    // The model gets both the position and the bar's maximum, so it can judge by itself how near
    // the end the list is.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        m_sheetModel->scrolled(value, m_scroll->verticalScrollBar()->maximum());
    });

    // Tab reads the header left to right, then the cards.
    const QList<QWidget*> order{m_editBar->editButton(), m_editBar->selectAllButton(), m_editBar->deleteButton(),
                                closeButton(), m_grid};
    // Each neighbouring pair is linked in turn: edit, select all, delete, close, then the grid.
    for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);

    connect(model, &SheetViewModel::changed, this, &SheetListPage::refresh);
    connect(model, &SheetViewModel::toastRequested, this,
            [](const QString& text) { Toast::showToast(text); });
}

QString SheetListPage::shownState() const
{
    switch (m_stack->currentIndex()) {
    case 0: return QStringLiteral("loading");
    case 1: return QStringLiteral("empty");
    default: return QStringLiteral("list");
    }
}

void SheetListPage::refresh()
{
    // The edit bar follows the model even while loading, because this runs before any early
    // return.
    m_editBar->showState(m_sheetModel->editBar());
    if (m_sheetModel->isLoading()) {
        m_stack->setCurrentIndex(0);
        return;
    }
    std::vector<SheetSection> shown = sections();
    if (shown.empty()) {
        m_stack->setCurrentIndex(1);
        // Clearing the grid leaves no cards from an earlier list behind the empty view.
        m_grid->setSections({}, false);
        return;
    }
    // The grid is filled before the stack switches to it, so the list never shows stale cards.
    m_grid->setSections(std::move(shown), m_sheetModel->editBar().isEditing);
    m_stack->setCurrentIndex(2);
}

void SheetListPage::clicked(int item)
{
    if (m_sheetModel->editBar().isEditing) {
        m_sheetModel->toggleSelected(item);
        return;
    }
    auto task = play(item);
    Q_UNUSED(task); // runs on its own; it checks the sheet after the wait
}
