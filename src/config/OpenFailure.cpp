// SPDX-License-Identifier: GPL-3.0-or-later
#include "OpenFailure.h"

#include "Messages.h"

#include <QCoreApplication>

namespace qm {
namespace {

// Turns a failed open into the text the operator reads. OpenFailureText sorts by status: a busy
// device goes to BusyText, a refused permission gets instructions, and any other status gives
// message 8. BusyText says as much about the holder as is known: pid 0 means no known process, and
// an empty name leaves just the number.
QString BusyText(const QString& device, const PortHolder& holder) {
    if (holder.pid == 0)
        return QCoreApplication::translate("OpenFailure", "%1 используется другой программой.")
            .arg(device);
    if (holder.name.empty())
        return QCoreApplication::translate("OpenFailure", "%1 используется процессом %2.")
            .arg(device)
            .arg(holder.pid);
    // Each arg fills the lowest placeholder left, so the order must stay device, pid, name: pid
    // 412 named "logger" ends as "412 (logger)".
    return QCoreApplication::translate("OpenFailure", "%1 используется процессом %2 (%3).")
        .arg(device)
        .arg(holder.pid)
        .arg(QString::fromStdString(holder.name));
}

} // namespace

bool IsPermissionDenied(DriverStatus status) {
    return status == DRV_PERMISSION_DENIED;
}

QString OpenFailureText(DriverStatus status, const std::string& port, const PortHolder& holder) {
    if (!IsPermissionDenied(status) && status != DRV_DEVICE_BUSY)
        return LoadStr2(8);
    const QString device =
        QString::fromStdString(port.empty() ? std::string(kThermostatDescription) : port);
    if (status == DRV_DEVICE_BUSY)
        return BusyText(device, holder);
    return QCoreApplication::translate(
               "OpenFailure",
               "Нет доступа к термостату %1: отказано в разрешении. Установите правило udev "
               "программы (пакет qm7350) и переподключите прибор, либо добавьте пользователя в "
               "группу dialout и войдите в систему заново.")
        .arg(device);
}

} // namespace qm
