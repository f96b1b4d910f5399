/*
 * Builds the failure placeholder: a bordered text button wired to the stored retry callback, laid
 * out by makeStatusColumn with the no-network picture and the service's unreachable notice.
 */
#include "views/project/error_view.h"

#include "base/service_config.h"
#include "views/project/no_data_view.h"
#include "views/project/painted_button.h"
#include "views/project/theme.h"

ErrorView::ErrorView(std::function<void()> onRetry, QWidget* parent) : QWidget(parent), m_onRetry(std::move(onRetry))
{
    setObjectName(QStringLiteral("errorView"));
    const QString hint = ServiceConfig::instance().unreachableNotice();
    setAccessibleName(hint);

    PaintedButton::Look look;
    look.size = QSize(120, 36);
    look.radius = 4;
    QColor border = Theme::accent;
    // The outline is the accent at 60% opacity, while the text keeps it at full strength.
    border.setAlphaF(0.6f);
    look.outline = border;
    look.textColor = Theme::accent;
    look.font = Theme::font(15);
    m_retry = new PaintedButton(QStringLiteral("刷新"), look, this);
    connect(m_retry, &QAbstractButton::clicked, this, [this] {
        // An empty callback leaves the press doing nothing.
        if (m_onRetry) m_onRetry();
    });
    makeStatusColumn(this, QStringLiteral("assets/images/no_wifi_icon.png"), hint, m_retry);
}
