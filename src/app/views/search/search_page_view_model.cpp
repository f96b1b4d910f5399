/*
 * Climbs from a widget through its parents and returns the first page model found among a widget's
 * direct children, else null.
 */
#include "views/search/search_page_view_model.h"

#include <QWidget>

SearchPageViewModel* SearchPageViewModel::of(const QWidget* from)
{
    for (const QWidget* w = from; w; w = w->parentWidget())
        if (auto* model = w->findChild<SearchPageViewModel*>(QString(), Qt::FindDirectChildrenOnly)) return model;
    return nullptr;
}
