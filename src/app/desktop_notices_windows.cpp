#include <memory>

#include "app/tray_notices.h"

// The shell's balloon; clicking it shows the window.
std::unique_ptr<Notices> MakeDesktopNotices(QSystemTrayIcon& tray) { return std::make_unique<TrayNotices>(tray); }
