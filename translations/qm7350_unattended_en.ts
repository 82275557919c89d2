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
<context>
    <name>qm::SessionController</name>
    <message>
        <source>Повторный запрос состояния после восстановления связи</source>
        <translation>State requested again after the connection was restored</translation>
    </message>
</context>
<context>
    <name>qm::AlertWatcher</name>
    <message>
        <source>Авария термостата</source>
        <translation>Thermostat alarm</translation>
    </message>
    <message>
        <source>Нет связи с термостатом</source>
        <translation>No connection to the thermostat</translation>
    </message>
    <message>
        <source>Связь с устройством потеряна и не восстановилась за %1 с.</source>
        <translation>The connection to the device was lost and has not come back within %1 s.</translation>
    </message>
    <message>
        <source>Уставка достигнута</source>
        <translation>Set point reached</translation>
    </message>
    <message>
        <source>Температура %1 °C, уставка %2 °C.</source>
        <translation>Temperature %1 °C, set point %2 °C.</translation>
    </message>
    <message>
        <source>Программа завершена</source>
        <translation>Program finished</translation>
    </message>
    <message>
        <source>Выполнение программы закончилось.</source>
        <translation>The program run has ended.</translation>
    </message>
</context>
</TS>
