#pragma once

#include "views/project/alert_view.h"

#include <QStringList>

class QLabel;

// The dialog that offers to spend one viewing voucher on the current film. `details` holds, in
// order: the film's name, the vouchers this use spends, the vouchers held, and the date the
// viewing right lasts until; missing entries show as empty.
class AlertViewVoucher : public QWidget {
    Q_OBJECT
public:
    AlertViewVoucher(QString title, QList<AlertViewAction> actions, QStringList details, QWidget* parent = nullptr);

    QList<PaintedButton*> buttons() const { return m_buttons; }
    // The four detail lines as shown (plain text).
    QStringList lines() const;

    static constexpr int kPanelHeight = 260;
    static constexpr int kWidth = 400;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<AlertViewAction> m_actions;
    QList<PaintedButton*> m_buttons;
    QList<QLabel*> m_lines;
};
