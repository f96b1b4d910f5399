#pragma once

#include <QAccessible>
#include <functional>

class QWidget;

// What a screen reader is told a control is, beyond its name. A control made by
// KeyFocus::makeControl is a push button (a menu button while it has a pop-up) unless told
// otherwise.
namespace KeyFocus {

// Tells a screen reader what `w` is: a control made by makeControl, a button or any widget that
// stands for one. `states` adds what the control shows of itself to what every widget says
// (focus, visibility): checked, selected, a pop-up and whether it is open. `showMenu` opens a menu
// button's pop-up (a screen reader's "show menu"); press acts as makeControl's activation or a
// button's click does.
void setAccessible(QWidget* w, QAccessible::Role role, std::function<void(QAccessible::State&)> states = {},
                   std::function<void()> showMenu = {});

// Tells a screen reader that the states `changed` of `w` changed (what `states` gives now differs).
void tellStates(QWidget* w, QAccessible::State changed);

} // namespace KeyFocus
