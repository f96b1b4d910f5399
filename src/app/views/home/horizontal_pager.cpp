/*
 * Holds a row's horizontal scroll offset, clamped to 0..maxOffset by every setter, and emits
 * offsetChanged only when the clamped value actually changes. animateTo eases from the current
 * offset to a clamped target over kPageMs and feeds each frame back through setOffset.
 */
#include "views/home/horizontal_pager.h"

#include <QVariantAnimation>
#include <QWidget>

HorizontalPager::HorizontalPager(QWidget* row) : QObject(row), m_row(row) {}

int HorizontalPager::maxOffset() const { return qMax(0, m_contentWidth - m_row->width()); }

void HorizontalPager::setContentWidth(int width)
{
    m_contentWidth = width;
    // Re-clamps against the new width. For example, content shrinking from 1000 to 800 in a
    // 600-wide row pulls an offset of 400 down to 200.
    setOffset(m_offset);
}

void HorizontalPager::setOffset(int offset)
{
    const int clamped = qBound(0, offset, maxOffset());
    if (clamped == m_offset) return;
    m_offset = clamped;
    Q_EMIT offsetChanged(m_offset);
}

void HorizontalPager::animateTo(int offset, std::function<void()> done)
{
    if (m_animation) m_animation->stop();
    auto* animation = new QVariantAnimation(this);
    m_animation = animation;
    animation->setStartValue(m_offset);
    animation->setEndValue(qBound(0, offset, maxOffset()));
    animation->setDuration(kPageMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setOffset(v.toInt()); });
    connect(animation, &QVariantAnimation::finished, this, [done] {
        if (done) done();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
