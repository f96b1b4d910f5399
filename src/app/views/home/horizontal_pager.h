#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QVariantAnimation;
class QWidget;

// The horizontal offset of a row that is wider than its view: set directly or animated over
// 300 ms with an ease curve, always kept within the row.
class HorizontalPager : public QObject {
    Q_OBJECT
public:
    explicit HorizontalPager(QWidget* row);
    int offset() const { return m_offset; }
    int maxOffset() const;
    void setContentWidth(int width);
    void animateTo(int offset, std::function<void()> done = {});
    void setOffset(int offset);

    static constexpr int kPageMs = 300;
    // The step of a paging arrow: the row's drawn width, or this when it has none yet.
    static constexpr int kFallbackStep = 300;

Q_SIGNALS:
    void offsetChanged(int offset);

private:
    QWidget* m_row;
    int m_offset = 0;
    int m_contentWidth = 0;
    QPointer<QVariantAnimation> m_animation;
};
