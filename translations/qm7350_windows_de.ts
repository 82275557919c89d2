<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="ru_RU">
<context>
    <name>qm::DeviceListPage</name>
    <message>
        <source>Открыть в новом окне</source>
        <translation>In neuem Fenster öffnen</translation>
    </message>
    <message>
        <source>Запустить программу ещё раз на порту выбранного термостата, который не занят ни этим окном, ни другой программой.</source>
        <translation>Das Programm noch einmal an der Schnittstelle des gewählten Thermostats starten, die weder dieses Fenster noch ein anderes Programm belegt.</translation>
    </message>
    <message>
        <source>Занят</source>
        <translation>Belegt von</translation>
    </message>
    <message>
        <source>это окно</source>
        <translation>dieses Fenster</translation>
    </message>
    <message>
        <source>другая программа</source>
        <translation>ein anderes Programm</translation>
    </message>
    <message>
        <source>процесс %1</source>
        <translation>Prozess %1</translation>
    </message>
    <message>
        <source>процесс %1 (%2)</source>
        <translation>Prozess %1 (%2)</translation>
    </message>
    <message>
        <source>Не удалось запустить программу для %1.</source>
        <translation>Das Programm konnte für %1 nicht gestartet werden.</translation>
    </message>
</context>
</TS>
