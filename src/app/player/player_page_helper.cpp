#include "player/player_page_helper.h"

#include "my_app.h"
#include "tools/log.h"

#include <QLabel>
#include <QStackedWidget>

// placeholder until the shared-views branch lands
void PlayerPageHelper::enterInPlayerPage(QWidget* context, const QString& vid, const QString& pid, const QString& cid)
{
    Log::d(QStringLiteral("enterInPlayerPage vid:%1 pid:%2 cid:%3").arg(vid, pid, cid));
    MyApp* app = MyApp::enclosing(context);
    if (!app) return;
    auto* page = new QLabel(app->pages());
    page->setObjectName(QStringLiteral("playerPage"));
    page->setTextFormat(Qt::PlainText);
    page->setText(vid + QLatin1Char('/') + pid + QLatin1Char('/') + cid);
    page->setProperty("vid", vid);
    page->setProperty("pid", pid);
    page->setProperty("cid", cid);
    app->pages()->addWidget(page);
    app->pages()->setCurrentWidget(page);
}
