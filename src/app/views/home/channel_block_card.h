#pragma once

#include <QWidget>
#include <functional>
#include <optional>

// What one poster card shows.
struct ChannelCardData {
    double imageAspectRatio = 16.0 / 9.0;
    QString imageURL;
    QString title;
    QString subtitle;
    std::optional<QString> leftCornerText;
    std::optional<QString> leftCornerColorHex;
    std::optional<QString> extendText;
    std::optional<QString> rightCornerText;
};

class HoverText;
class NetworkImageView;

// One poster card: the network picture under its badges, the title (accent under the pointer)
// and the subtitle. A press on the picture or on the title's text taps the card.
class ChannelBlockCard : public QWidget {
    Q_OBJECT
public:
    ChannelBlockCard(ChannelCardData data, std::function<void()> onTap, QWidget* parent = nullptr);
    const ChannelCardData& data() const { return m_data; }
    QRect pictureRect() const;
    QRect titleRect() const;
    NetworkImageView* picture() const { return m_picture; }
    HoverText* title() const { return m_title; }
    bool isPictureHovered() const { return m_hoverPicture; }
    bool isPressed() const { return m_pressed; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    bool tappable(const QPoint& at) const;

    ChannelCardData m_data;
    std::function<void()> m_onTap;
    NetworkImageView* m_picture = nullptr;
    QWidget* m_badges = nullptr;
    HoverText* m_title = nullptr;
    bool m_hoverPicture = false;
    bool m_pressed = false;
};

// Cards in columns that share the width: as many columns as the width divided by (maximum cell
// width + 14) rounded up, 14 pixels between columns and 20 between rows, 24 at the sides.
class ChannelCardGrid : public QWidget {
    Q_OBJECT
public:
    ChannelCardGrid(int maxCellWidth, double cellAspectRatio, QWidget* parent = nullptr);
    void addCard(ChannelBlockCard* card);
    void clearCards();
    int count() const { return int(m_cards.size()); }
    ChannelBlockCard* card(int i) const { return m_cards[size_t(i)]; }

    // Columns and the cell width for a width inside the side padding.
    static int columns(int innerWidth, int maxCellWidth);
    static double cellWidth(int innerWidth, int maxCellWidth);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    static constexpr int kSide = 24, kColumnGap = 14, kRowGap = 20, kBottom = 12;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void layoutCards();
    int m_maxCellWidth;
    double m_cellAspectRatio;
    std::vector<ChannelBlockCard*> m_cards;
};
