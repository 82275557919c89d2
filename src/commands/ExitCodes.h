// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exit codes of qm7350ctl, as its help and manual page list them. A command's outcome has
// one of four kinds - done, refused by the device, not sent, sent but unanswered - and each
// has its codes, so a script knows whether the device may have acted.

namespace qm::exitcode {

inline constexpr int kDone = 0;
inline constexpr int kRefused = 1;      // the device answered with an error reply
inline constexpr int kUsage = 2;        // bad arguments or a file that is not a program: not sent
inline constexpr int kNoDevice = 3;     // no thermostat found, or the port does not open: not sent
inline constexpr int kNoAnswer = 4;     // not sent: the device did not answer (within --timeout),
                                        // or the link was lost; a program transfer cut by either
inline constexpr int kNotConfirmed = 5; // a program line was not confirmed
// serve
inline constexpr int kCredentials = 6;     // the credentials file is refused or unreadable
inline constexpr int kBrokerRefused = 7;   // the broker refused the first connection (user,
                                           // password, not authorised, certificate)
inline constexpr int kBrokerNotFound = 8;  // the broker's host name does not resolve
inline constexpr int kUnanswered = 9;      // sent, but no reply came: the device may or may
                                           // not have taken it
inline constexpr int kFileNotWritten = 10; // a file could not be written (watch --csv, the
                                           // telemetry journal): full disk, no permission
// dashboard
inline constexpr int kNoListen = 11;     // the HTTP address cannot be listened on
inline constexpr int kInterrupted = 130; // Ctrl+C or SIGTERM before the command was done

} // namespace qm::exitcode
