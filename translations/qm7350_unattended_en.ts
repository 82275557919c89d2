<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>qm::TDM</name>
    <message>
        <source>Обновлять состояние после восстановления связи</source>
        <translation>Refresh the state after the connection is restored</translation>
    </message>
    <message>
        <source>Уведомления на рабочем столе</source>
        <translation>Desktop notifications</translation>
    </message>
</context>
</TS>
