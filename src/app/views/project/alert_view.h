#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>

class PaintedButton;

// Only the look of a dialog button: the red confirm button or the flat cancel button.
enum class AlertViewActionType { cancel, destructive };

// One dialog button. Pressing it runs `onPressed` and nothing else: an action that should
// close the dialog closes it itself.
struct AlertViewAction {
    AlertViewActionType type = AlertViewActionType::cancel;
    QString title;
    std::function<void()> onPressed;
};

// The confirmation dialog of the client: a title over a centred row of buttons.
class AlertView : public QWidget {
    Q_OBJECT
public:
    AlertView(QString title, QList<AlertViewAction> actions, QWidget* parent = nullptr);

    // Shows `view` as a modal dialog over `context`'s page; yields the value it is closed with.
    static QCoro::Task<QVariant> present(const QWidget* context, QWidget* view);

    const QString& title() const { return m_title; }
    QList<PaintedButton*> buttons() const { return m_buttons; }

    static constexpr int kPanelHeight = 142;
    static constexpr int kMinimumWidth = 280;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QList<AlertViewAction> m_actions;
    QList<PaintedButton*> m_buttons;
};

// The dialog button of `type`, as drawn in the confirmation dialog.
PaintedButton* makeAlertButton(const AlertViewAction& action, QWidget* parent);
