// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stable name of qm7350-sim's current terminal (--link PATH).

#include <string>

namespace qm::sim {

// Points the symbolic link `link` at `target` in one step (a link under a temporary name in
// the same folder, renamed over it), so a client never finds the name missing or half made.
// Refuses, with a message, to replace anything at `link` that is not a symbolic link.
bool pointLinkAt(const std::string& link, const std::string& target, std::string* error);

// Removes `link` when it is still a symbolic link to `target`.
void removeLinkTo(const std::string& link, const std::string& target);

} // namespace qm::sim
