#pragma once

#include <QHash>
#include <QImage>
#include <QSet>
#include <QSize>
#include <QString>
#include <functional>

class QObject;
class QScrollArea;
class QWidget;

// Views and helpers the user centre's sheets share.
namespace sheet_views {

// A centred spinner.
QWidget* loadingView(QWidget* parent);
// The empty state: a 72 × 72 picture with a line of text below, centred.
QWidget* emptyView(const QString& asset, const QString& text, QWidget* parent);
// A vertical scroll area with a thin dark bar and a transparent background.
QScrollArea* scrollArea(QWidget* parent);

// `image` scaled to cover `box` (logical pixels at `ratio`) and cropped to it, on a worker
// thread; `done` runs on `receiver`'s thread while it lives.
void coverImage(const QImage& image, QSize box, qreal ratio, QObject* receiver, std::function<void(const QImage&)> done);

// Card pictures cropped to one box, each loaded once; the owner repaints as each one arrives.
// It lives in (and no longer than) its owner.
class CoverCache {
public:
    CoverCache(QWidget* owner, QSize box) : m_owner(owner), m_box(box) {}
    // The cropped picture once it has arrived; until then a null image (the load starts once).
    QImage picture(const QString& url);

private:
    QWidget* m_owner;
    QSize m_box;
    QHash<QString, QImage> m_pictures;
    QSet<QString> m_asked;
};

} // namespace sheet_views
