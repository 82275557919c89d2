<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="ru_RU">
<context>
    <name>OpenFailure</name>
    <message>
        <source>Нет доступа к термостату %1: отказано в разрешении. Установите правило udev программы (пакет qm7350) и переподключите прибор, либо добавьте пользователя в группу dialout и войдите в систему заново.</source>
        <translation>Der Thermostat %1 kann nicht geöffnet werden: Zugriff verweigert. Installieren Sie die udev-Regel des Programms (Paket qm7350) und stecken Sie das Gerät neu ein, oder nehmen Sie Ihren Benutzer in die Gruppe dialout auf und melden Sie sich neu an.</translation>
    </message>
</context>
</TS>
