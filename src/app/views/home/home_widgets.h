#pragma once

// Small views the home screens draw with. (Kept minimal until the shared views land: the top
// bar, the network image, the error, empty and alert views are theirs to replace.)

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QNetworkAccessManager;
class QVariantAnimation;

namespace HomeColors {
inline const QColor accent = QColor(0xE9, 0x18, 0x08);
inline const QColor page = QColor(0x14, 0x14, 0x14);
inline const QColor column = QColor(0x22, 0x22, 0x22);
inline const QColor gold = QColor(0xDA, 0xB1, 0x76);
inline const QColor grey = QColor(0x99, 0x99, 0x99);
} // namespace HomeColors

// A font of the UI family at a pixel size and weight.
QFont homeFont(int pixelSize, int weight = 400);

// Network pictures: fetched once (disk cache), decoded and scaled on a worker, kept scaled in
// memory. The callback runs on the UI thread, only while `owner` lives.
class HomeImages {
public:
    static void load(const QString& url, QSize size, QObject* owner, std::function<void(const QImage&)> done);
    // The scaled picture when it is already in memory.
    static QImage cached(const QString& url, QSize size);
};

// Paints a picture scaled to cover `rect`, or the placeholder while there is none.
void paintCover(QPainter& p, const QRectF& rect, const QImage& image);

// The 60-pixel top bar of a page: an optional back arrow on the left and the refresh button.
class HomeTopBar : public QWidget {
    Q_OBJECT
public:
    explicit HomeTopBar(bool showBack, QWidget* parent = nullptr);
Q_SIGNALS:
    void backClicked();
    void refreshClicked();
};

// A centred spinning arc.
class HomeSpinner : public QWidget {
    Q_OBJECT
public:
    explicit HomeSpinner(QWidget* parent = nullptr);
protected:
    void paintEvent(QPaintEvent*) override;
    void timerEvent(QTimerEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
private:
    int m_angle = 0;
    int m_timer = 0;
};

// "网络不给力，请检查网络设置" with a "刷新" button.
class HomeErrorView : public QWidget {
    Q_OBJECT
public:
    explicit HomeErrorView(QWidget* parent = nullptr);
Q_SIGNALS:
    void retry();
};

// "暂无内容".
class HomeNoDataView : public QWidget {
    Q_OBJECT
public:
    explicit HomeNoDataView(QWidget* parent = nullptr);
};

// A text that turns to the accent colour under the pointer and reports clicks.
class HomeHoverText : public QWidget {
    Q_OBJECT
public:
    HomeHoverText(const QString& text, int pixelSize, int weight = 400, QWidget* parent = nullptr);
    void setSelected(bool selected);
    QSize sizeHint() const override;
Q_SIGNALS:
    void clicked();
protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
private:
    QString m_text;
    QFont m_font;
    bool m_hovered = false;
    bool m_selected = false;
};

// A 100-pixel shaded strip with an arrow at one edge of a scrolling row.
void paintShadowArrow(QPainter& p, const QRect& rect, bool left);

// The floating notice after a successful refresh: "已为您更新到最新内容" for 1500 ms.
void showRefreshNotice(QWidget* anyWidgetOfTheWindow);

// A modal question over the window: a title and buttons in order (a destructive one is red).
struct HomeAlertAction {
    QString title;
    bool destructive = false;
    std::function<void()> onPressed;
};
QWidget* showHomeAlert(QWidget* anyWidgetOfTheWindow, const QString& title, QList<HomeAlertAction> actions);

// Scrolls a row horizontally by animating its offset over 300 ms with an ease curve.
class HorizontalPager : public QObject {
    Q_OBJECT
public:
    explicit HorizontalPager(QWidget* row);
    int offset() const { return m_offset; }
    int maxOffset() const;
    void setContentWidth(int width);
    void animateTo(int offset, std::function<void()> done = {});
    void setOffset(int offset);
Q_SIGNALS:
    void offsetChanged(int offset);
private:
    QWidget* m_row;
    int m_offset = 0;
    int m_contentWidth = 0;
    QPointer<QVariantAnimation> m_animation;
};
