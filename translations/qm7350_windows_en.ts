<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>qm::DeviceListPage</name>
    <message>
        <source>Открыть в новом окне</source>
        <translation>Open in a new window</translation>
    </message>
    <message>
        <source>Запустить программу ещё раз на порту выбранного термостата, который не занят ни этим окном, ни другой программой.</source>
        <translation>Start the program once more on the port of the selected thermostat, which neither this window nor another program holds.</translation>
    </message>
    <message>
        <source>Занят</source>
        <translation>Held by</translation>
    </message>
    <message>
        <source>это окно</source>
        <translation>this window</translation>
    </message>
    <message>
        <source>другая программа</source>
        <translation>another program</translation>
    </message>
    <message>
        <source>процесс %1</source>
        <translation>process %1</translation>
    </message>
    <message>
        <source>процесс %1 (%2)</source>
        <translation>process %1 (%2)</translation>
    </message>
    <message>
        <source>Не удалось запустить программу для %1.</source>
        <translation>The program could not be started for %1.</translation>
    </message>
</context>
</TS>
