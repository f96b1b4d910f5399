/*
 * Shows one transient label at a time on the installed overlay. Both the overlay and the current
 * label are held through QPointer, so a destroyed widget reads as null instead of dangling.
 */
#include "tools/toast.h"

#include "base/toast_colors.h"
#include "tools/log.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace {

QPointer<QWidget>& overlayRef()
{
    static QPointer<QWidget> overlay;
    return overlay;
}

QPointer<QLabel>& currentRef()
{
    static QPointer<QLabel> current;
    return current;
}

} // namespace

void Toast::installOverlay(QWidget* overlay) { overlayRef() = overlay; }

QWidget* Toast::overlay() { return overlayRef(); }

void Toast::showToast(const std::optional<QString>& text)
{
    if (!text || text->isEmpty()) return;
    QWidget* layer = overlayRef();
    if (!layer) {
        Log::d(QStringLiteral("toast without overlay: %1").arg(*text));
        return;
    }
    // The previous toast is removed on the next event-loop pass rather than at once.
    if (QLabel* previous = currentRef()) previous->deleteLater();

    auto* label = new QLabel(layer); // owned by the overlay layer
    label->setObjectName(QStringLiteral("toast"));
    // Plain text, so any markup in a message is shown literally.
    label->setTextFormat(Qt::PlainText);
    label->setText(*text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setStyleSheet(QStringLiteral("QLabel#toast { background: %1; color: %2; border-radius: 8px;"
                                        " padding: 10px 16px; font-size: 14px; }")
                             .arg(QStringLiteral("rgba(%1, %2, %3, %4)")
                                      .arg(Theme::toastBackground.red())
                                      .arg(Theme::toastBackground.green())
                                      .arg(Theme::toastBackground.blue())
                                      .arg(Theme::toastBackground.alpha()),
                                  Theme::toastText.name()));
    // At most two thirds of the overlay's width, and never under 120 pixels.
    label->setMaximumWidth(qMax(120, layer->width() * 2 / 3));
    label->adjustSize();
    // Centred, a little below the middle, as toasts usually sit.
    label->move((layer->width() - label->width()) / 2, layer->height() * 3 / 4 - label->height() / 2);
    label->show();
    label->raise();
    currentRef() = label;

    // The label is the timer's context, so nothing runs if a newer toast has already deleted it.
    QTimer::singleShot(kDurationMs, label, [label] { label->deleteLater(); });
}
