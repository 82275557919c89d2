#include "DeviceListPage.h"

#include "Driver.h"

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstring>
#include <vector>

namespace qm {
namespace {

QString FieldText(const char* field, std::size_t size) {
    return QString::fromUtf8(field, static_cast<qsizetype>(strnlen(field, size)));
}

} // namespace

DeviceListPage::DeviceListPage(QWidget* band, QWidget* sheet, Driver& driver, QObject* parent)
    : QObject(parent), driver_(driver) {
    setObjectName(QStringLiteral("DeviceListPage"));
    AdvGlowButton3 = new QToolButton(band);
    AdvGlowButton3->setObjectName(QStringLiteral("AdvGlowButton3"));
    AdvGlowButton3->setText(tr("Получить список устройств FTDI"));
    AdvGlowButton3->setGeometry(690, 104, 80, 22);
    AdvGlowButton3->setToolTip(AdvGlowButton3->text());
    connect(AdvGlowButton3, &QToolButton::clicked, this, &DeviceListPage::AdvGlowButton3Click);

    DeviceList = new QTreeWidget(sheet);
    DeviceList->setObjectName(QStringLiteral("DeviceList"));
    DeviceList->setRootIsDecorated(false);
    DeviceList->setSortingEnabled(false);
    DeviceList->setHeaderLabels({tr("№"), tr("Описание"), tr("Серийный номер"), tr("Порт")});
    DeviceList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(DeviceList, &QTreeWidget::itemClicked, this, &DeviceListPage::DeviceListClick);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DeviceList);

    ShowMessage = [sheet](const QString& text) {
        QMessageBox::information(sheet->window(), QApplication::applicationName(), text);
    };
}

void DeviceListPage::AdvGlowButton3Click() {
    DeviceList->clear();
    std::uint32_t count = 0;
    if (driver_.CreateDeviceInfoList(&count) != DRV_OK || count == 0)
        return;
    std::vector<DriverDeviceInfo> records(count);
    if (driver_.GetDeviceInfoList(records.data(), &count) != DRV_OK)
        return;
    records.resize(std::min<std::size_t>(count, records.size()));
    const QIcon thermostatIcon = QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon);
    const QIcon otherIcon = QApplication::style()->standardIcon(QStyle::SP_DriveNetIcon);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const DriverDeviceInfo& record = records[i];
        auto* row = new QTreeWidgetItem(DeviceList);
        row->setText(0, QString::number(i));
        row->setText(1, FieldText(record.description, sizeof record.description));
        const bool thermostat = row->text(1) == QLatin1String(kThermostatDescription);
        row->setIcon(0, thermostat ? thermostatIcon : otherIcon);
        row->setData(0, Qt::UserRole, thermostat ? kThermostatImage : kOtherImage);
        row->setText(2, FieldText(record.serialNumber, sizeof record.serialNumber));
        row->setText(3, FieldText(record.portName, sizeof record.portName));
    }
}

void DeviceListPage::DeviceListClick() {
    const QTreeWidgetItem* row = DeviceList->currentItem();
    if (row && row->text(1) == QLatin1String(kThermostatDescription))
        ShowMessage(QStringLiteral("Ok"));
}

} // namespace qm
