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
<context>
    <name>qm::SessionController</name>
    <message>
        <source>Повторный запрос состояния после восстановления связи</source>
        <translation>Zustand nach Wiederherstellung der Verbindung erneut abgefragt</translation>
    </message>
</context>
<context>
    <name>qm::AlertWatcher</name>
    <message>
        <source>Авария термостата</source>
        <translation>Thermostat-Alarm</translation>
    </message>
    <message>
        <source>Нет связи с термостатом</source>
        <translation>Keine Verbindung zum Thermostat</translation>
    </message>
    <message>
        <source>Связь с устройством потеряна и не восстановилась за %1 с.</source>
        <translation>Die Verbindung zum Gerät ist unterbrochen und seit %1 s nicht wiederhergestellt.</translation>
    </message>
    <message>
        <source>Уставка достигнута</source>
        <translation>Sollwert erreicht</translation>
    </message>
    <message>
        <source>Температура %1 °C, уставка %2 °C.</source>
        <translation>Temperatur %1 °C, Sollwert %2 °C.</translation>
    </message>
    <message>
        <source>Программа завершена</source>
        <translation>Programm beendet</translation>
    </message>
    <message>
        <source>Выполнение программы закончилось.</source>
        <translation>Der Programmlauf ist beendet.</translation>
    </message>
</context>
</TS>
