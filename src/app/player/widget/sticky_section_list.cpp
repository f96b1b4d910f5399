#include "player/widget/sticky_section_list.h"

#include "player/widget/sidebar_helper.h"

#include "views/project/theme.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The scrolled column paints the panel colour itself, whatever palette it is handed.
class PanelColumn : public QWidget {
protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.fillRect(event->rect(), Theme::sidePanel);
    }
};
} // namespace

StickySectionList::StickySectionList(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    m_column = new PanelColumn;
    m_layout = new QVBoxLayout(m_column);
    m_layout->setContentsMargins(0, 0, 0, 14);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
    setWidget(m_column);
    SidebarHelper::styleScrollArea(this);
    SidebarHelper::arrowsInColumn(m_column);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &StickySectionList::updatePinned);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &StickySectionList::updatePinned);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &StickySectionList::showKept);
}

void StickySectionList::addSpacing(int pixels)
{
    m_layout->insertSpacing(m_layout->count() - 1, pixels);
}

void StickySectionList::addSection(const std::function<QWidget*()>& makeHeader, QWidget* content)
{
    Section section{makeHeader(), makeHeader(), content};
    section.header->setParent(m_column);
    m_layout->insertWidget(m_layout->count() - 1, section.header);
    if (content) {
        content->setParent(m_column);
        m_layout->insertWidget(m_layout->count() - 1, content);
    }
    // The pinned copy lies over the viewport, outside the scrolled column.
    section.pinned->setParent(viewport());
    section.pinned->hide();
    // The pinned copy is a picture of the header for the pointer: the keyboard has the header.
    section.pinned->setFocusPolicy(Qt::NoFocus);
    for (QWidget* child : section.pinned->findChildren<QWidget*>()) child->setFocusPolicy(Qt::NoFocus);
    m_sections << section;
    QTimer::singleShot(0, this, &StickySectionList::updatePinned);
}

void StickySectionList::clear()
{
    for (const Section& s : m_sections) delete s.pinned;
    m_sections.clear();
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        // Hidden at once: no stop of the old list is taken for one of the new.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_layout->addStretch(1);
}

QWidget* StickySectionList::pinnedHeader() const
{
    for (const Section& s : m_sections)
        if (s.pinned->isVisible()) return s.pinned;
    return nullptr;
}

void StickySectionList::keepInView(QWidget* w)
{
    if (!m_column->isAncestorOf(w)) return;
    // Where the layout puts it later (a row of a list just built is still at the column's top)
    // counts too: it is shown again when it moves or the column's height changes.
    if (m_kept != w) {
        if (m_kept) m_kept->removeEventFilter(this);
        m_kept = w;
        w->installEventFilter(this);
    }
    showKept();
}

void StickySectionList::showKept()
{
    if (!m_kept) return;
    if (!m_kept->hasFocus() || !KeyFocus::keyboardMode()) {
        // The keyboard has gone on, or the viewer to the pointer: the list scrolls as they make it.
        m_kept->removeEventFilter(this);
        m_kept = nullptr;
        return;
    }
    // Clear of the pinned header (54 pixels) at the top, as clear at the bottom.
    ensureWidgetVisible(m_kept, 8, 62);
}

bool StickySectionList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_kept && (event->type() == QEvent::Move || event->type() == QEvent::Show)) showKept();
    return QScrollArea::eventFilter(watched, event);
}

void StickySectionList::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    updatePinned();
}

void StickySectionList::updatePinned()
{
    const int y = verticalScrollBar()->value();
    int current = -1;
    for (int i = 0; i < m_sections.size(); ++i)
        if (m_sections[i].header->y() < y) current = i;
    for (int i = 0; i < m_sections.size(); ++i) {
        const Section& s = m_sections[i];
        if (i != current) {
            s.pinned->hide();
            continue;
        }
        // The section's end: its content's bottom, else its header's.
        const QWidget* last = s.content ? s.content : s.header;
        const int end = last->geometry().bottom() + 1;
        const int h = s.header->height();
        const int top = std::min(0, end - y - h);
        s.pinned->setGeometry(0, top, viewport()->width(), h);
        s.pinned->show();
        s.pinned->raise();
    }
}
