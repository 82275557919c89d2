<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="ru_RU">
<context>
    <name>qm::TDM</name>
    <message>
        <source>Обновлять состояние после восстановления связи</source>
        <translation>Zustand nach Wiederherstellung der Verbindung neu abfragen</translation>
    </message>
    <message>
        <source>Уведомления на рабочем столе</source>
        <translation>Desktop-Benachrichtigungen</translation>
    </message>
</context>
</TS>
