#pragma once

#include "views/mine/sheet_frame.h"

// Which client this is: the logo, the product line with the client version and the platform's
// product code, in the sheet frame. No state, no request.
class UserAboutPage : public SheetFrame {
    Q_OBJECT
public:
    explicit UserAboutPage(QWidget* parent = nullptr);

    // "澜昱视频 PC客户端  V1.0.2" and "(" + product code + ")".
    static QString productLine();
    static QString codeLine();
};
