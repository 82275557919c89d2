// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of qm7350ctl --help, in the chosen language.

#include <QString>

namespace qm {

QString CtlHelpText();
// The line after a usage error: where the help is.
QString CtlHelpHint();

} // namespace qm
