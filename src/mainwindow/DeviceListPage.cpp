// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceListPage.h"

#include "PortList.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QProcess>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

namespace qm {
namespace {

// Lists the bridge's ports in a table and starts another instance of the program on a chosen free
// one. AdvGlowButton3Click fetches the entries through ListPorts and stores in each row, under
// kOpensInNewWindowRole, whether its port may be opened. UpdateOpenButton and
// btOpenInNewWindowClick go by that stored flag and do not ask the driver again, so they know the
// ports as of the last listing. Messages and program starts go through the function members
// ShowMessage and Launcher, which the constructor fills.
enum Column { kIndex, kDescription, kSerial, kPort, kHolder };
constexpr int kLookRoom = 20;

// The order of the checks matters: a port held by this window is named as such even if it is also
// busy, and a pid of 0 means that the holder is unknown. Pid 4321 with the name qm7350 gives
// "процесс 4321 (qm7350)", without a name just "процесс 4321".
QString HolderText(const PortEntry& entry) {
    if (entry.heldHere)
        return DeviceListPage::tr("это окно");
    if (!entry.busy)
        return QString();
    if (entry.holderPid == 0)
        return DeviceListPage::tr("другая программа");
    return entry.holderName.isEmpty()
               ? DeviceListPage::tr("процесс %1").arg(entry.holderPid)
               : DeviceListPage::tr("процесс %1 (%2)").arg(entry.holderPid).arg(entry.holderName);
}

// Resolves symbolic links, so two names of one port compare equal. A path that does not exist has
// no canonical form and is returned unchanged; otherwise all such paths would become the same
// empty string.
QString Canonical(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

} // namespace

DeviceListPage::DeviceListPage(QWidget* band, QWidget* sheet, Driver& driver,
                               const QString& ownPort, QObject* parent)
    : QObject(parent), driver_(driver), ownPort_(ownPort) {
    setObjectName(QStringLiteral("DeviceListPage"));
    // The buttons are children of band and the list is a child of sheet, so those widgets own
    // them, not this object.
    AdvGlowButton3 = new QToolButton(band);
    AdvGlowButton3->setObjectName(QStringLiteral("AdvGlowButton3"));
    AdvGlowButton3->setText(tr("Получить список устройств FTDI"));
    // Each button as wide as its text in the language, side by side from the band's left,
    // with room for the padding and frame the looks give buttons later.
    AdvGlowButton3->setGeometry(8, 8, AdvGlowButton3->sizeHint().width() + kLookRoom, 22);
    AdvGlowButton3->setToolTip(AdvGlowButton3->text());
    connect(AdvGlowButton3, &QToolButton::clicked, this, &DeviceListPage::AdvGlowButton3Click);

    btOpenInNewWindow = new QToolButton(band);
    btOpenInNewWindow->setObjectName(QStringLiteral("btOpenInNewWindow"));
    btOpenInNewWindow->setText(tr("Открыть в новом окне"));
    // right() is the last pixel inside the button, so adding 9 leaves a gap of 8: a button at 8
    // that is 200 wide ends at 207, and the next starts at 216.
    btOpenInNewWindow->setGeometry(AdvGlowButton3->geometry().right() + 9, 8,
                                   btOpenInNewWindow->sizeHint().width() + kLookRoom, 22);
    btOpenInNewWindow->setToolTip(
        tr("Запустить программу ещё раз на порту выбранного термостата, который не занят ни "
           "этим окном, ни другой программой."));
    // Stays off until a row whose port may be opened becomes the current one.
    btOpenInNewWindow->setEnabled(false);
    connect(btOpenInNewWindow, &QToolButton::clicked, this,
            &DeviceListPage::btOpenInNewWindowClick);

    DeviceList = new QTreeWidget(sheet);
    DeviceList->setObjectName(QStringLiteral("DeviceList"));
    DeviceList->setRootIsDecorated(false);
    // Keeps the rows in the order of the driver's list, which the number column counts.
    DeviceList->setSortingEnabled(false);
    DeviceList->setHeaderLabels(
        {tr("№"), tr("Описание"), tr("Серийный номер"), tr("Порт"), tr("Занят")});
    DeviceList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(DeviceList, &QTreeWidget::itemClicked, this, &DeviceListPage::DeviceListClick);
    // Unlike itemClicked, this signal also comes when the keyboard moves the current row, so the
    // button follows both.
    connect(DeviceList, &QTreeWidget::currentItemChanged, this, &DeviceListPage::UpdateOpenButton);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DeviceList);

    // The window is looked up when a message is shown, not now, so the sheet may still be moved
    // into another window after construction.
    ShowMessage = [sheet](const QString& text) {
        QMessageBox::information(sheet->window(), QApplication::applicationName(), text);
    };
    // A detached process goes on running after this window closes; the result says only whether it
    // could be started.
    Launcher = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
}

void DeviceListPage::AdvGlowButton3Click() {
    // Cleared before the query, so a failed listing leaves an empty table and not rows from an
    // earlier one.
    DeviceList->clear();
    const std::optional<std::vector<PortEntry>> list = ListPorts(driver_);
    if (!list || list->empty())
        return;
    const std::vector<PortEntry>& entries = *list;
    const QIcon thermostatIcon = QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon);
    const QIcon otherIcon = QApplication::style()->standardIcon(QStyle::SP_DriveNetIcon);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const PortEntry& entry = entries[i];
        // Passing the tree as parent appends the row to it and hands over its ownership.
        auto* row = new QTreeWidgetItem(DeviceList);
        row->setText(kIndex, QString::number(i));
        row->setText(kDescription, entry.description);
        row->setIcon(kIndex, entry.thermostat ? thermostatIcon : otherIcon);
        row->setData(kIndex, Qt::UserRole, entry.thermostat ? kThermostatImage : kOtherImage);
        row->setText(kSerial, entry.serial);
        row->setText(kPort, entry.port);
        row->setText(kHolder, HolderText(entry));
        // Only a port of the system can be given to another program; the virtual thermostat
        // is this program's own.
        const bool free = !entry.heldHere && !entry.busy;
        // A leading slash marks a port of the system. The own port is excluded by name as well,
        // since heldHere and busy say nothing about it while it is not open.
        row->setData(kIndex, kOpensInNewWindowRole,
                     entry.thermostat && free && entry.port.startsWith(u'/') &&
                         !IsOwnPort(entry.port));
    }
    // The flags are written after their rows were added, so the button is brought in line once all
    // of them are in place.
    UpdateOpenButton();
}

void DeviceListPage::DeviceListClick() {
    const QTreeWidgetItem* row = DeviceList->currentItem();
    if (row && IsThermostatDescription(row->text(kDescription)))
        ShowMessage(QStringLiteral("Ok"));
}

void DeviceListPage::btOpenInNewWindowClick() {
    const QTreeWidgetItem* row = DeviceList->currentItem();
    // Repeats the button's condition, so the launch does not depend on the button's state being up
    // to date.
    if (!row || !row->data(kIndex, kOpensInNewWindowRole).toBool())
        return;
    const QString port = row->text(kPort);
    // The port is a list element of its own, so it needs no quoting.
    if (!Launcher(QCoreApplication::applicationFilePath(), {QStringLiteral("--port"), port}))
        ShowMessage(tr("Не удалось запустить программу для %1.").arg(port));
}

void DeviceListPage::UpdateOpenButton() {
    // The current row is null when the list is empty or nothing is chosen, and the button is then
    // off.
    const QTreeWidgetItem* row = DeviceList->currentItem();
    btOpenInNewWindow->setEnabled(row && row->data(kIndex, kOpensInNewWindowRole).toBool());
}

// Both names are resolved first, so a port given at the start through a symbolic link still
// matches the device path in the list.
bool DeviceListPage::IsOwnPort(const QString& port) const {
    return !ownPort_.isEmpty() && Canonical(port) == Canonical(ownPort_);
}

} // namespace qm
