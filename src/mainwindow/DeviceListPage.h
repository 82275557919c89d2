#pragma once
// The configuration page's device list: every device the driver knows, the thermostats marked,
// each with the system name of its port as the enumeration gives it. Listing opens no port: an
// open would put it into raw mode and raise DTR and RTS on whatever instrument is attached.
// The list is informative: a session always opens the first thermostat.

#include <QObject>
#include <QString>

#include <functional>

class QToolButton;
class QTreeWidget;
class QWidget;

namespace qm {

class Driver;

class DeviceListPage : public QObject {
    Q_OBJECT
public:
    // Row images, stored on column 0 under Qt::UserRole.
    static constexpr int kThermostatImage = 190;
    static constexpr int kOtherImage = 209;

    // The list is created on sheet, its button on band; the driver must outlive the page.
    DeviceListPage(QWidget* band, QWidget* sheet, Driver& driver, QObject* parent = nullptr);

    void AdvGlowButton3Click();
    void DeviceListClick();

    // Shows the answer to a click on a thermostat row; tests replace it.
    std::function<void(const QString&)> ShowMessage;

private:
    Driver& driver_;
    QToolButton* AdvGlowButton3;
    QTreeWidget* DeviceList;
};

} // namespace qm
