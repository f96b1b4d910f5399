#include "app_main.h"

#include <QWidget>

namespace app {

void main(const QStringList& arguments)
{
    Q_UNUSED(arguments);
    auto* window = new QWidget();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("澜昱视频"));
    window->resize(1070, 660);
    window->setMinimumSize(1070, 660);
    window->show();
}

} // namespace app
