#include "views/mine/user_page_less.h"

UserPageLess::UserPageLess(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("userPageLess")); }
