#pragma once

#include "views/loginsdk/login_out_page.h"
#include "views/loginsdk/login_page.h"

// Lets UserInfoServer open the sign-in dialog and the sign-out confirmation over the frame's
// navigator.
void installAccountPageOpeners();
