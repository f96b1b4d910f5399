#include "view_models/expand_pages.h"

#include <QWidget>

namespace ExpandPages {

QWidget* videoFilterPage(const QString& cid)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("videoFilterPage"));
    page->setProperty("cid", cid);
    return page;
}

QWidget* subChannelPage(const QString& cid, const QString& pageId, const QString& title)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("subChannelView"));
    page->setProperty("cid", cid);
    page->setProperty("pageId", pageId);
    page->setProperty("title", title);
    return page;
}

} // namespace ExpandPages
