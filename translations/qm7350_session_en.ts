<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>qm::ThermostatSession</name>
    <message>
        <source>Повторный запрос состояния после восстановления связи</source>
        <translation>State requested again after the connection was restored</translation>
    </message>
    <message>
        <source>Нет связи с термостатом: команда "%1" не отправлена</source>
        <translation>No connection to the thermostat: command "%1" not sent</translation>
    </message>
    <message>
        <source>Команда длиннее %1 символов не отправлена</source>
        <translation>A command longer than %1 characters is not sent</translation>
    </message>
    <message>
        <source>Термостат не принял команду "%1": нет ответа на запрос связи</source>
        <translation>The thermostat did not take the command "%1": no answer to the wake-up</translation>
    </message>
    <message>
        <source>Команда "%1" не отправлена: связь закрыта</source>
        <translation>Command "%1" not sent: the connection is closed</translation>
    </message>
    <message>
        <source>Команда "%1" не отправлена: связь с устройством потеряна</source>
        <translation>Command "%1" not sent: the connection to the device was lost</translation>
    </message>
</context>
<context>
    <name>qm::AlertText</name>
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
