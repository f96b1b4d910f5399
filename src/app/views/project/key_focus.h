#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QPainter;

// The keyboard's side of every page: one focus style, activation of hand-drawn controls, and
// arrow keys that move the focus through a row or a grid.
//
// The focus shows only while the viewer uses the keyboard: a key press turns the keyboard mode
// on, a mouse press turns it off, and the focused control is outlined only in keyboard mode
// (a click leaves no outline behind; Esc giving the focus back to what opened a pop-up does).
namespace KeyFocus {

// The outline: 2 px in the accent, inside the control's rectangle.
inline constexpr int kRingWidth = 2;

// Whether `w` has the focus and the viewer is on the keyboard: the outline is due.
bool ringShown(const QWidget* w);

// Paints the outline inside `rect` with corners of `radius`. For widgets that draw the focus of
// a part of themselves (a chip of a strip); every other control gets its outline on its own.
void paintRing(QPainter& painter, const QRectF& rect, qreal radius);

// The radius of the outline drawn over `w` (its own corners; 4 when it says nothing).
void setRingRadius(QWidget* w, qreal radius);
// `w` draws its focus itself (see paintRing), or shows none (a page, the video).
void setOwnRing(QWidget* w);

// Makes `w` a focus stop named `name` (what a screen reader says) that Enter, the keypad's
// Enter and Space activate, as a press does. For hand-drawn controls that are not buttons.
void makeControl(QWidget* w, const QString& name, std::function<void()> activate);

// The arrow keys move the focus among the focus stops inside `container` (the nearest one that
// way), Home and End go to its first and last. A key with no stop that way is left to the
// container's parents, so a row inside a page passes Up and Down on to the page.
void moveWithArrows(QWidget* container);

// The stops of `container` that Tab can reach, in reading order (top to bottom, then left to
// right); tests and containers with stops of their own use it.
QList<QWidget*> stopsIn(const QWidget* container);

// Tab inside a pop-up or a page that keeps its own order: the focus goes round `stops` to the one
// after (or before) the one at `at`, from the first (or the last) when `at` is -1. Nothing
// happens for no stops.
void moveRound(const QList<QWidget*>& stops, qsizetype at, bool next);

// The keys that go back from a page, as its 返回 does: Esc, BackSpace and Alt+Left call `back`
// (Esc calls `escape` instead when one is given) while `page` shows and the focus is anywhere
// inside the reach around it (see setBackKeysReach), the page itself when none is. A text field
// keeps its own BackSpace, and a control that uses one of the keys (Esc closing its list) takes
// it first by accepting the key's ShortcutOverride.
void backKeys(QWidget* page, std::function<void()> back, std::function<void()> escape = {});

// The back keys of a page shown inside `w` answer from anywhere in `w` (a route of the frame):
// from the channel column beside a page that a channel opened, too. At most one such page of a
// reach shows at a time.
void setBackKeysReach(QWidget* w);

// Shows `w` wherever it is scrolled away: every scroll area and every KeepInView around it
// brings it into sight. Done on its own for every focus that comes from the keyboard.
void bringIntoView(QWidget* w);

// Sets the keyboard mode as a key press or a mouse press would (tests).
void setKeyboardMode(bool on);
bool keyboardMode();

// A container that scrolls its content in its own way (a paged row): told to show `w`.
class KeepInView {
public:
    virtual ~KeepInView() = default;
    virtual void keepInView(QWidget* w) = 0;
};

} // namespace KeyFocus
