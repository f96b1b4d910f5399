/*
 * Wraps one new UserPage in a margin-free vertical layout, so the page fills this widget edge to
 * edge.
 */
#include "views/mine/user_page_less.h"

#include "views/mine/user_page.h"

#include <QVBoxLayout>

UserPageLess::UserPageLess(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("userPageLess"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_page = new UserPage(this);
    layout->addWidget(m_page);
}
