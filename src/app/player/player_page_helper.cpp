#include "player/player_page_helper.h"

#include "tools/log.h"
#include "views/project/navigator.h"
#include "views/project/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Placeholder until the player page lands: names the video and goes back.
QWidget* makePlayerPage(const QString& vid, const QString& pid, const QString& cid)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("playerPage"));
    page->setProperty("vid", vid);
    page->setProperty("pid", pid);
    page->setProperty("cid", cid);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Theme::white);
    page->setPalette(palette);
    page->setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(page);
    auto* back = new QPushButton(QStringLiteral("返回"), page);
    back->setAccessibleName(QStringLiteral("返回"));
    QObject::connect(back, &QPushButton::clicked, page, [page] { Navigator::popFrom(page); });
    layout->addWidget(back, 0, Qt::AlignLeft | Qt::AlignTop);
    auto* label = new QLabel(QStringLiteral("vid %1 · pid %2 · cid %3").arg(vid, pid, cid), page);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label, 1);
    return page;
}

} // namespace

void PlayerPageHelper::enterInPlayerPage(QWidget* context, const QString& vid, const QString& pid, const QString& cid)
{
    auto task = enterInPlayerPagesAsync(context, vid, pid, cid);
    Q_UNUSED(task); // runs on its own
}

QCoro::Task<QVariant> PlayerPageHelper::enterInPlayerPagesAsync(QWidget* context, const QString& vid, const QString& pid,
                                                               const QString& cid)
{
    Navigator* navigator = Navigator::of(context);
    if (!navigator) co_return QVariant();
    Log::d(QStringLiteral("进入播放页 vid=%1 pid=%2 cid=%3").arg(vid, pid, cid));
    co_return co_await navigator->pushAndWait(makePlayerPage(vid, pid, cid));
}

void PlayerPageHelper::replacePlayerPage(QWidget* context, const QString& vid, const QString& pid, const QString& cid)
{
    if (Navigator* navigator = Navigator::of(context)) navigator->replace(makePlayerPage(vid, pid, cid));
}
