// SPDX-License-Identifier: GPL-3.0-or-later
// Line settings and the device list, computed without opening anything.

#include "SerialDriver.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace qm {
namespace {

TEST(BaudToSpeed, MapsTheTermiosRatesAndRefusesTheRest) {
    // The rates run from slow to fast because the B constants are codes and need not equal the
    // baud number. A conversion that just passed the number through would fail on systems where
    // they differ.
    const struct {
        std::uint32_t baud;
        speed_t speed;
    } known[] = {{300, B300}, {9600, B9600}, {115200, B115200}, {921600, B921600}};
    for (const auto& c : known) {
        speed_t speed{};
        ASSERT_TRUE(BaudToSpeed(c.baud, &speed)) << c.baud;
        EXPECT_EQ(speed, c.speed) << c.baud;
    }
    // Rates must match exactly: 115201 is not rounded to its neighbour 115200. Zero is refused as
    // well, although termios has a B0, because setting that would hang up the line.
    for (std::uint32_t baud : {0u, 14400u, 115201u}) {
        speed_t speed{};
        EXPECT_FALSE(BaudToSpeed(baud, &speed)) << baud;
    }
}

// A termios whose frame bits are all "wrong", so every case must clear what it does not want.
termios DirtyFrame() {
    termios t{};
    // CS7, two stop bits and all three parity flags are set, so 8N1 has to clear each of them.
    // CLOCAL and CREAD are no part of the frame and have to survive.
    t.c_cflag = CLOCAL | CREAD | CS7 | CSTOPB | PARENB | PARODD | CMSPAR;
    return t;
}

TEST(ApplyDataCharacteristics, SetsSizeStopBitsAndParityKeepingOtherFlags) {
    const tcflag_t frameBits = CSIZE | CSTOPB | PARENB | PARODD | CMSPAR;
    // Odd parity is PARENB with PARODD, even parity is PARENB alone. CMSPAR makes the parity bit
    // constant, and PARODD then chooses mark over space. The mark and space rows therefore differ
    // in that one flag.
    const struct {
        std::uint8_t bits, stop, parity;
        tcflag_t expected;
    } cases[] = {
        {DRV_BITS_8, DRV_STOP_BITS_1, DRV_PARITY_NONE, CS8},
        {DRV_BITS_7, DRV_STOP_BITS_1, DRV_PARITY_EVEN, CS7 | PARENB},
        {DRV_BITS_8, DRV_STOP_BITS_2, DRV_PARITY_ODD, CS8 | CSTOPB | PARENB | PARODD},
        {DRV_BITS_8, DRV_STOP_BITS_1, DRV_PARITY_MARK, CS8 | PARENB | CMSPAR | PARODD},
        {DRV_BITS_8, DRV_STOP_BITS_1, DRV_PARITY_SPACE, CS8 | PARENB | CMSPAR},
    };
    for (const auto& c : cases) {
        // Every case starts from the dirty frame again, so a flag cleared by an earlier case
        // cannot make a later one pass.
        termios t = DirtyFrame();
        ASSERT_EQ(ApplyDataCharacteristics(&t, c.bits, c.stop, c.parity), DRV_OK);
        EXPECT_EQ(t.c_cflag & frameBits, c.expected) << int(c.bits) << '/' << int(c.parity);
        EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), CLOCAL | CREAD);
    }
}

TEST(ApplyDataCharacteristics, RefusesUnknownValuesAndLeavesTheLineAlone) {
    // Each row has one bad value among good ones. The third shows that the stop argument is a code
    // and not a count: a plain 1 is refused, while DRV_STOP_BITS_1 is accepted in the test above.
    const struct {
        std::uint8_t bits, stop, parity;
    } cases[] = {{6, DRV_STOP_BITS_1, DRV_PARITY_NONE},
                 {9, DRV_STOP_BITS_1, DRV_PARITY_NONE},
                 {DRV_BITS_8, 1, DRV_PARITY_NONE},
                 {DRV_BITS_8, DRV_STOP_BITS_1, 5}};
    for (const auto& c : cases) {
        termios t = DirtyFrame();
        EXPECT_EQ(ApplyDataCharacteristics(&t, c.bits, c.stop, c.parity), DRV_INVALID_PARAMETER);
        EXPECT_EQ(t.c_cflag, DirtyFrame().c_cflag);
    }
}

TEST(ApplyFlowControl, SwitchesBetweenNoneHardwareAndSoftware) {
    // The same termios goes through all three modes, so each call has to remove what the one
    // before it set. It starts with both kinds of flow control on, which gives the first call
    // something to clear.
    termios t{};
    t.c_cflag = CRTSCTS;
    t.c_iflag = IXON | IXOFF | IXANY;
    ASSERT_EQ(ApplyFlowControl(&t, DRV_FLOW_NONE, 0, 0), DRV_OK);
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY), 0u);

    ASSERT_EQ(ApplyFlowControl(&t, DRV_FLOW_RTS_CTS, 0, 0), DRV_OK);
    EXPECT_EQ(t.c_cflag & CRTSCTS, CRTSCTS);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);

    // 0x11 and 0x13 are the usual XON and XOFF characters. They belong in the VSTART and VSTOP
    // slots, and swapping them would make the line stop where it should resume.
    ASSERT_EQ(ApplyFlowControl(&t, DRV_FLOW_XON_XOFF, 0x11, 0x13), DRV_OK);
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), tcflag_t(IXON | IXOFF));
    EXPECT_EQ(t.c_cc[VSTART], 0x11);
    EXPECT_EQ(t.c_cc[VSTOP], 0x13);
}

TEST(ApplyFlowControl, RefusesDtrDsrAndUnknownModesLeavingTheLineAlone) {
    // A mode that is known but not offered is told apart from a value that is no mode at all.
    // CRTSCTS is set beforehand, so a refusal that came after the old mode was cleared would be
    // noticed.
    const struct {
        std::uint16_t mode;
        DriverStatus status;
    } cases[] = {{DRV_FLOW_DTR_DSR, DRV_NOT_SUPPORTED}, {0x0800, DRV_INVALID_PARAMETER}};
    for (const auto& c : cases) {
        termios t{};
        t.c_cflag = CRTSCTS;
        EXPECT_EQ(ApplyFlowControl(&t, c.mode, 0x11, 0x13), c.status);
        EXPECT_EQ(t.c_cflag, tcflag_t(CRTSCTS));
        EXPECT_EQ(t.c_iflag, 0u);
    }
}

// Keeps just the names in their order, so that one comparison checks which ports are listed, where
// they stand and that none comes twice.
std::vector<std::string> Names(const std::vector<SerialPortInfo>& ports) {
    std::vector<std::string> names;
    for (const auto& p : ports)
        names.push_back(p.name);
    return names;
}

TEST(MergeFixedPort, PutsAnUnlistedFixedPortFirstAsTheThermostatAndNeverTwice) {
    const std::vector<SerialPortInfo> usb = {{"/dev/ttyUSB0", "USB UART", "A1", 0x04036001},
                                             {"/dev/ttyUSB1", "OTHER", "B2", 0}};
    using V = std::vector<std::string>;

    EXPECT_EQ(Names(MergeFixedPort("", "", usb)), (V{"/dev/ttyUSB0", "/dev/ttyUSB1"}));

    // The arguments are the port as configured, the path it resolves to and the ports found.
    // /dev/pts/7 is not among the two found, so it goes in front and makes three. It gets the
    // thermostat's description, which lets a search by description find it.
    const auto withPty = MergeFixedPort("/dev/pts/7", "/dev/pts/7", usb);
    EXPECT_EQ(Names(withPty), (V{"/dev/pts/7", "/dev/ttyUSB0", "/dev/ttyUSB1"}));
    EXPECT_EQ(withPty[0].description, kThermostatDescription);
    EXPECT_EQ(withPty[0].serialNumber, "");

    // Named directly or through a symlink that resolves to a listed port: keep its USB identity.
    EXPECT_EQ(Names(MergeFixedPort("/dev/ttyUSB1", "/dev/ttyUSB1", usb)), Names(usb));
    // The match is made on the resolved path, as the link's own name is not in the list. The
    // result is the same two ports in the same order: a listed port is not moved to the front.
    EXPECT_EQ(Names(MergeFixedPort("/dev/serial/by-id/x", "/dev/ttyUSB1", usb)), Names(usb));

    EXPECT_EQ(Names(MergeFixedPort("/dev/pts/7", "/dev/pts/7", {})), (V{"/dev/pts/7"}));
}

TEST(ToDeviceInfo, CutsLongTextsToTheirZeroTerminatedFields) {
    // All three texts are too long for their fields. The name has 18 characters of path and 70
    // letters, 88 in all, and keeps the first 63. The description goes from 70 to 63 and the
    // serial number from 20 to 15, which leaves room for the closing zero.
    const SerialPortInfo port{"/dev/serial/by-id/" + std::string(70, 'P'), std::string(70, 'D'),
                              std::string(20, 'S'), 0x04036001};
    const DriverDeviceInfo info = ToDeviceInfo(port, 42);
    EXPECT_EQ(std::string(info.description), std::string(63, 'D'));
    EXPECT_EQ(std::string(info.serialNumber), std::string(15, 'S'));
    EXPECT_EQ(std::string(info.portName), port.name.substr(0, 63));
    EXPECT_EQ(info.id, 0x04036001u);
    EXPECT_EQ(info.handle, 42u);

    // Texts that fit come through whole. With handle 0 and no holder given, the port counts as
    // free and no flag is set.
    const DriverDeviceInfo fits = ToDeviceInfo({"/dev/ttyUSB0", kThermostatDescription, "", 0}, 0);
    EXPECT_STREQ(fits.description, kThermostatDescription);
    EXPECT_STREQ(fits.portName, "/dev/ttyUSB0");
    EXPECT_STREQ(fits.serialNumber, "");
    EXPECT_EQ(fits.handle, 0u);
    EXPECT_EQ(fits.flags, 0u);
}

TEST(ToDeviceInfo, APortOpenHereOrHeldElsewhereIsFlaggedWithItsHolder) {
    const SerialPortInfo port{"/dev/ttyUSB0", kThermostatDescription, "", 0};
    // Either sign is enough for the flag: here a handle and a holder are given, next a holder
    // without a handle, and last a handle without a holder.
    const DriverDeviceInfo here = ToDeviceInfo(port, 7, PortHolder{1234, "qm7350"});
    EXPECT_EQ(here.flags, DRV_FLAG_OPENED);
    EXPECT_EQ(here.holderPid, 1234);
    EXPECT_STREQ(here.holderName, "qm7350");

    const DriverDeviceInfo elsewhere =
        ToDeviceInfo(port, 0, PortHolder{99, "a-command-name-longer-than-fifteen"});
    // The holder's name is cut to 15 characters, here right after the third hyphen.
    EXPECT_EQ(elsewhere.flags, DRV_FLAG_OPENED);
    EXPECT_STREQ(elsewhere.holderName, "a-command-name-");

    const DriverDeviceInfo unknownHolder = ToDeviceInfo(port, 3);
    EXPECT_EQ(unknownHolder.flags, DRV_FLAG_OPENED) << "open here, holder not told";
    EXPECT_EQ(unknownHolder.holderPid, 0);
}

TEST(OpenErrorStatus, TellsAMissingDeviceFromARefusedOne) {
    // ENODEV and ENXIO stand beside ENOENT because a node can exist with no device behind it.
    // EBUSY is what an open in exclusive mode answers to other users. EIO belongs to none of the
    // named causes and gets the general status for a failed open.
    const struct {
        int error;
        DriverStatus status;
    } cases[] = {
        {ENOENT, DRV_DEVICE_NOT_FOUND},
        {ENODEV, DRV_DEVICE_NOT_FOUND},
        {ENXIO, DRV_DEVICE_NOT_FOUND},
        {EACCES, DRV_PERMISSION_DENIED},
        {EPERM, DRV_PERMISSION_DENIED},
        {EMFILE, DRV_INSUFFICIENT_RESOURCES},
        {ENFILE, DRV_INSUFFICIENT_RESOURCES},
        {ENOMEM, DRV_INSUFFICIENT_RESOURCES},
        {EBUSY, DRV_DEVICE_BUSY},
        {EIO, DRV_DEVICE_NOT_OPENED},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpenErrorStatus(c.error), c.status) << std::strerror(c.error);
}

} // namespace
} // namespace qm
