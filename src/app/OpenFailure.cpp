/*
 * Turns the status of a failed open into the text for the operator, with its own advice for a
 * denied permission and one general message for every other status.
 */
#include "OpenFailure.h"

#include "Messages.h"

#include <QCoreApplication>

namespace qm {

bool IsPermissionDenied(DriverStatus status) {
    return status == DRV_PERMISSION_DENIED;
}

QString OpenFailureText(DriverStatus status, const std::string& port) {
    if (!IsPermissionDenied(status))
        return LoadStr2(8);
    // Without a port name the text names the device by its description.
    const QString device =
        QString::fromStdString(port.empty() ? std::string(kThermostatDescription) : port);
    return QCoreApplication::translate(
               "OpenFailure",
               "Нет доступа к термостату %1: отказано в разрешении. Установите правило udev "
               "программы (пакет qm7350) и переподключите прибор, либо добавьте пользователя в "
               "группу dialout и войдите в систему заново.")
        .arg(device);
}

} // namespace qm
