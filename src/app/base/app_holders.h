#pragma once

class HomePageViewModel;
class QWidget;

// The app-wide state holders of the frame that holds `from` (null outside one), for the pages
// the frame builds and their view models: they need the holders, not the frame, whose header
// would tie them back to the frame that includes them.
namespace AppHolders {
HomePageViewModel* homePage(const QWidget* from);
} // namespace AppHolders
