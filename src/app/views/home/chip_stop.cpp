#include "views/home/chip_stop.h"

#include "views/project/key_focus.h"

ChipStop::ChipStop(const QString& name, std::function<void()> activate, QWidget* strip) : QWidget(strip)
{
    setObjectName(QStringLiteral("chipStop"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    KeyFocus::makeControl(this, name, std::move(activate));
    // Reached by Tab and the arrows only: a press on the strip leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    KeyFocus::setRingRadius(this, 4);
}
