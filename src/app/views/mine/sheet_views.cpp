/*
 * Builds the widgets every sheet reuses (spinner, empty state, transparent scroll area) and the
 * cover-picture pipeline. CoverCache::picture starts one load per URL through ImageLoader and
 * hands each decoded image to coverImage. coverImage scales and crops the image on a worker
 * thread; the cache then stores the result and repaints its owner, so a later call for that URL
 * gets the stored picture.
 */
#include "views/mine/sheet_views.h"

#include "views/home/channel_view.h"
#include "views/project/app_assets.h"
#include "views/project/image_loader.h"
#include "views/project/popup_parts.h"
#include "views/project/theme.h"

#include <QFutureWatcher>
#include <QLabel>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <QScrollArea>
#include <QVBoxLayout>

namespace sheet_views {

QWidget* loadingView(QWidget* parent)
{
    QWidget* view = popup_parts::centredSpinner(parent);
    view->setObjectName(QStringLiteral("sheetLoading"));
    return view;
}

QWidget* emptyView(const QString& asset, const QString& text, QWidget* parent)
{
    auto* view = new QWidget(parent);
    view->setObjectName(QStringLiteral("sheetEmpty"));
    auto* column = new QVBoxLayout(view);
    // Equal stretches above and below keep the picture and the text centred vertically.
    column->addStretch();
    auto* picture = new QLabel(view);
    picture->setPixmap(AppAssets::pixmap(asset, QSize(72, 72), view->devicePixelRatioF()));
    column->addWidget(picture, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    auto* label = new QLabel(text, view);
    label->setObjectName(QStringLiteral("sheetEmptyText"));
    label->setFont(Theme::font(14));
    popup_parts::setTextColor(label, Theme::mutedText);
    column->addWidget(label, 0, Qt::AlignHCenter);
    column->addStretch();
    return view;
}

QScrollArea* scrollArea(QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded); // a bar only when there is something to scroll
    ChannelView::styleScrollBar(scroll);
    scroll->setWidgetResizable(true);
    // With the viewport unfilled and the area transparent, the panel's own fill shows behind the
    // list.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent}"));
    // No stop of its own: it scrolls to whatever inside it has the keyboard.
    scroll->setFocusPolicy(Qt::NoFocus);
    return scroll;
}

void coverImage(const QImage& image, QSize box, qreal ratio, QObject* receiver, std::function<void(const QImage&)> done)
{
    // Scaling a picture costs about a millisecond; a screenful arriving at once must not stall
    // the scrolling list.
    auto* watcher = new QFutureWatcher<QImage>(receiver);
    QObject::connect(watcher, &QFutureWatcher<QImage>::finished, receiver, [watcher, done = std::move(done)] {
        done(watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run([image, box, ratio] {
        // Example: a 200 × 112 box at ratio 2 gives 400 × 224 pixels; a 1920 × 1080 image expands
        // to 400 × 225, and the crop keeps 400 × 224 from its centre.
        const QSize pixels = box * ratio;
        QImage cover = image.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        cover = cover.copy((cover.width() - pixels.width()) / 2, (cover.height() - pixels.height()) / 2, pixels.width(),
                           pixels.height());
        cover = cover.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The ratio makes the image paint at the box's logical size.
        cover.setDevicePixelRatio(ratio);
        return cover;
    }));
}

QImage CoverCache::picture(const QString& url)
{
    if (url.isEmpty()) return {};
    if (auto it = m_pictures.constFind(url); it != m_pictures.constEnd()) return *it;
    // An asked URL stays in m_asked, so a load that is still running, or one that failed, is never
    // started again; callers get a null image meanwhile.
    if (m_asked.contains(url)) return {};
    m_asked.insert(url);
    QPointer<QWidget> owner(m_owner);
    const qreal ratio = m_owner->devicePixelRatioF();
    // Decoded no larger than the card's box.
    const ImageLoader::Shown shown{m_box * ratio, BoxFit::cover};
    ImageLoader::instance().load(
        url, m_owner,
        [this, owner, url, ratio](const QImage& image) {
            // Skips all work once the owner is gone, since this cache lives inside it.
            if (!owner || image.isNull()) return;
            // Cropped once to the card's box, so painting a scrolled list never scales.
            coverImage(image, m_box, ratio, owner, [this, owner, url](const QImage& cover) {
                m_pictures.insert(url, cover);
                // The repaint is the owner's cue; from now on, picture returns the stored cover
                // for this URL.
                owner->update();
            });
        },
        shown);
    return {};
}

} // namespace sheet_views
