// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exit codes of qm7350ctl, as its help and manual page list them.

namespace qm::exitcode {

inline constexpr int kDone = 0;
inline constexpr int kRefused = 1;      // the device answered with an error reply
inline constexpr int kUsage = 2;        // bad arguments or a file that is not a program
inline constexpr int kNoDevice = 3;     // no thermostat found, or the port does not open
inline constexpr int kNoAnswer = 4;     // no answer within --timeout, or the link was lost
inline constexpr int kNotConfirmed = 5; // a program line was not confirmed
// serve
inline constexpr int kCredentials = 6;    // the credentials file is refused or unreadable
inline constexpr int kBrokerRefused = 7;  // the broker refused the first connection (user,
                                          // password, not authorised, certificate)
inline constexpr int kBrokerNotFound = 8; // the broker's host name does not resolve
// dashboard
inline constexpr int kNoListen = 9;      // the HTTP address cannot be listened on
inline constexpr int kInterrupted = 130; // Ctrl+C or SIGTERM before the command was done

} // namespace qm::exitcode
