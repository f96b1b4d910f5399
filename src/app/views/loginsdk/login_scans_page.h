#pragma once

#include <QImage>
#include <QWidget>

class LoginScansModel;
class QLabel;
class QPushButton;

// The QR tab: the code from the account service, polled until it is scanned and confirmed in
// the phone app; an overlay offers a new one once it expired or could not be had.
class LoginScans : public QWidget {
    Q_OBJECT
public:
    explicit LoginScans(QWidget* parent = nullptr);
    ~LoginScans() override;

    LoginScansModel* model() const { return m_model; }
    QWidget* mask() const { return m_mask; }
    QPushButton* maskButton() const { return m_maskButton; }
    QImage codeImage() const { return m_image; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    LoginScansModel* m_model;
    QWidget* m_box;
    QLabel* m_code;
    QWidget* m_mask;
    QLabel* m_maskText;
    QPushButton* m_maskButton;
    QString m_shownUrl;
    QImage m_image;
};
