#include "views/home/key_stops.h"

#include "views/project/key_focus.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>

ChipStop::ChipStop(const QString& name, std::function<void()> activate, QWidget* strip) : QWidget(strip)
{
    setObjectName(QStringLiteral("chipStop"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    KeyFocus::makeControl(this, name, std::move(activate));
    // Reached by Tab and the arrows only: a press on the strip leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    KeyFocus::setRingRadius(this, 4);
}

void passArrowsThrough(QAbstractScrollArea* area)
{
    class Pass final : public QObject {
    public:
        explicit Pass(QAbstractScrollArea* area) : QObject(area) { area->installEventFilter(this); }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched != parent() || event->type() != QEvent::KeyPress) return false;
            auto* key = static_cast<QKeyEvent*>(event);
            if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
            switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Home:
            case Qt::Key_End:
                // Skips the area's own handling; left unaccepted, the key goes on to its parent.
                key->ignore();
                return true;
            default:
                return false;
            }
        }
    };
    new Pass(area);
}
