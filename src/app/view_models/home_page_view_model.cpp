/*
 * Stores home-page UI state; each setter saves its value and then emits changed().
 */
#include "view_models/home_page_view_model.h"

void HomePageViewModel::addHomePageExpandView(HomePageExpandViewType type, QWidget* view)
{
    // The old view is deleted only if it is another view still without a parent.
    if (m_expandView && m_expandView != view && !m_expandView->parent()) delete m_expandView.data();
    m_expandViewType = type;
    m_expandView = view;
    Q_EMIT changed();
}

void HomePageViewModel::changeCurrentSearchText(const QString& text)
{
    m_searchText = text;
    Q_EMIT changed();
}

void HomePageViewModel::showChangeSuggestListView(bool hidden)
{
    m_suggestListHidden = hidden;
    Q_EMIT changed();
}
