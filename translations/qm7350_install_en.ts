<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>OpenFailure</name>
    <message>
        <source>Нет доступа к термостату %1: отказано в разрешении. Установите правило udev программы (пакет qm7350) и переподключите прибор, либо добавьте пользователя в группу dialout и войдите в систему заново.</source>
        <translation>Cannot open the thermostat %1: permission denied. Install the program's udev rule (package qm7350) and plug the instrument in again, or add your user to the dialout group and log in again.</translation>
    </message>
</context>
</TS>
