// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shows a message to an operator who may not be looking at the window. The window's alerts go
// through this; widget tests put a fake in its place.

#include <QString>

namespace qm {

class Notifier {
public:
    virtual ~Notifier() = default;
    // urgent: an alarm or a lost link, which the desktop may keep on screen until dismissed.
    virtual void Notify(const QString& title, const QString& text, bool urgent) = 0;
};

} // namespace qm
