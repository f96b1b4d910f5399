#include "views/home/home_page.h"

HomePage::HomePage(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("homePage")); }
