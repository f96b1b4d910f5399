#pragma once

class HomePageViewModel;
class QWidget;
class UserViewModel;

// The app-wide state holders of the frame that holds `from` (null outside one), for the pages
// the frame builds and their view models: they need the holders, not the frame, whose header
// would tie them back to the frame that includes them.
namespace AppHolders {
HomePageViewModel* homePage(const QWidget* from);
UserViewModel* users(const QWidget* from);
} // namespace AppHolders
