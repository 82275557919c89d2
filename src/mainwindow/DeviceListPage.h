// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The configuration page's device list: every device the driver knows, the thermostats marked,
// each with the system name of its port as the enumeration gives it and the program that holds
// it, as far as its lock file tells. Listing opens no port: an open would put it into raw mode
// and raise DTR and RTS on whatever instrument is attached. The list does not choose this
// window's device (a session opens the first free thermostat), but a thermostat that is
// neither this window's nor held by another program can be opened in a new window: the program
// is started again on that port.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qm {

class Driver;

class DeviceListPage : public QObject {
    Q_OBJECT
public:
    // Row images, stored on column 0 under Qt::UserRole.
    static constexpr int kThermostatImage = 190;
    static constexpr int kOtherImage = 209;
    // Column 0 under this role: the row's port may be opened in a new window.
    static constexpr int kOpensInNewWindowRole = Qt::UserRole + 1;

    // The list is created on sheet, its buttons on band; the driver must outlive the page.
    // ownPort: the port this window was started on (--port), empty when it searches.
    DeviceListPage(QWidget* band, QWidget* sheet, Driver& driver, const QString& ownPort,
                   QObject* parent = nullptr);

    void AdvGlowButton3Click();
    void DeviceListClick();
    // Starts the program on the selected row's port.
    void btOpenInNewWindowClick();

    // Shows the answer to a click on a thermostat row; tests replace it.
    std::function<void(const QString&)> ShowMessage;
    // Starts a program detached, without a shell; false when it could not be started. Tests
    // replace it.
    std::function<bool(const QString& program, const QStringList& arguments)> Launcher;

private:
    void UpdateOpenButton();
    bool IsOwnPort(const QString& port) const;

    Driver& driver_;
    const QString ownPort_;
    QToolButton* AdvGlowButton3;
    QToolButton* btOpenInNewWindow;
    QTreeWidget* DeviceList;
};

} // namespace qm
