#pragma once

#include "views/project/theme.h"

#include <QPalette>
#include <QWidget>

// Paints `page` in the pages' background colour behind its children.
inline void fillPageBackground(QWidget* page)
{
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, Theme::pageBackground);
    page->setPalette(pal);
}
