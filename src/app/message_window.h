#pragma once

#include <QString>

namespace orvet {

// Shows a small message window and returns once the user has closed it (its
// button, Enter or Escape). Returns at once where there is no screen to show
// it on (offscreen or minimal platforms).
void showMessageWindow(const QString &heading, const QString &message);

} // namespace orvet
