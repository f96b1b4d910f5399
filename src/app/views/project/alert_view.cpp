/*
 * Builds the confirmation dialog: a plain-text title centred above one row of painted buttons, one
 * button per action, each wired to run that action's callback. The panel's fixed size comes from
 * the button row's width and the title's width. Its rounded background is painted by hand, and
 * present passes a built view to the navigator's dialog display and yields whatever value the
 * dialog is closed with.
 */
#include "views/project/alert_view.h"

#include "views/project/navigator.h"
#include "views/project/painted_button.h"
#include "views/project/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

PaintedButton* makeAlertButton(const AlertViewAction& action, QWidget* parent)
{
    PaintedButton::Look look;
    look.size = QSize(105, 36);
    look.radius = 4;
    // Destructive actions get a horizontal gradient between the theme's two confirm colours, and
    // every other type gets a translucent white fill.
    if (action.type == AlertViewActionType::destructive) {
        QLinearGradient gradient(0, 0, 1, 0);
        gradient.setColorAt(0, Theme::confirmStart);
        gradient.setColorAt(1, Theme::confirmEnd);
        look.fill = QBrush(gradient);
    } else {
        look.fill = QColor(255, 255, 255, 0x1A);
    }
    look.textColor = Theme::white;
    look.font = Theme::font(14);
    return new PaintedButton(action.title, look, parent);
}

AlertView::AlertView(QString title, QList<AlertViewAction> actions, QWidget* parent)
    : QWidget(parent), m_title(std::move(title)), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("alertView"));
    setAccessibleName(m_title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 0, 24, 0);
    column->setSpacing(24);
    column->addStretch();

    auto* title_ = new QLabel(m_title, this);
    title_->setObjectName(QStringLiteral("alertTitle"));
    title_->setTextFormat(Qt::PlainText); // may be the service's text
    title_->setAlignment(Qt::AlignCenter);
    title_->setFont(Theme::font(16));
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, Theme::white);
    title_->setPalette(palette);
    column->addWidget(title_);

    auto* row = new QHBoxLayout();
    row->setSpacing(20);
    row->addStretch();
    for (const AlertViewAction& action : std::as_const(m_actions)) {
        PaintedButton* button = makeAlertButton(action, this);
        // The callback is captured by value, so each button keeps its own copy of the action's
        // callback, and pressing a button whose action has no callback does nothing.
        connect(button, &QAbstractButton::clicked, this, [onPressed = action.onPressed] {
            if (onPressed) onPressed();
        });
        m_buttons.append(button);
        row->addWidget(button);
    }
    row->addStretch();
    column->addLayout(row);
    column->addStretch();

    // These widths mirror the 105-pixel buttons and the 20-pixel spacing. For example, two actions
    // give 2*105 + 1*20 = 230, and adding 48 for the two 24-pixel side margins makes 278, which is
    // then raised to the 280 minimum unless the title is wider.
    const int buttonsWidth = int(m_actions.size()) * 105 + qMax(0, int(m_actions.size()) - 1) * 20;
    const int textWidth = title_->sizeHint().width();
    setFixedSize(qMax(kMinimumWidth, qMax(buttonsWidth, textWidth) + 48), kPanelHeight);
}

QCoro::Task<QVariant> AlertView::present(const QWidget* context, QWidget* view)
{
    return Navigator::showDialog(context, view);
}

void AlertView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(panel, Theme::dialogPanel);
}
