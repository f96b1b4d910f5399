#pragma once

#include <QAbstractButton>
#include <QBrush>
#include <QColor>
#include <QFont>

// A fixed-size text button painted as one rounded shape: a fill (flat colour or gradient),
// an optional outline and a centred label. The dialogs and status views build theirs from it.
class PaintedButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        QSize size;
        qreal radius = 0;
        QBrush fill = Qt::NoBrush; // a linear gradient runs left to right across the button
        QColor outline;            // none when invalid
        QColor textColor;
        QFont font;
    };

    PaintedButton(const QString& text, const Look& look, QWidget* parent = nullptr);
    const Look& look() const { return m_look; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};
