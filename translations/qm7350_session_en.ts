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
<context>
    <name>qm::RegulationInput</name>
    <message>
        <source>«%1» — не число; десятичный разделитель — «.»</source>
        <translation>“%1” is not a number; the decimal separator is “.”</translation>
    </message>
    <message>
        <source>«%1» — не число; десятичный разделитель — «%2» или «.»</source>
        <translation>“%1” is not a number; the decimal separator is “%2” or “.”</translation>
    </message>
    <message>
        <source>Введите уставку</source>
        <translation>Enter a set point</translation>
    </message>
    <message>
        <source>Термостат принимает уставку в десятых долях градуса, не %1</source>
        <translation>The thermostat takes the set point in tenths of a degree, not %1</translation>
    </message>
    <message>
        <source>Уставка %1 ниже нижнего предела %2</source>
        <translation>Set point %1 is below the lower limit %2</translation>
    </message>
    <message>
        <source>Уставка %1 выше верхнего предела %2</source>
        <translation>Set point %1 is above the upper limit %2</translation>
    </message>
    <message>
        <source>Номер программы — целое число от 0 до %1</source>
        <translation>The program number is a whole number from 0 to %1</translation>
    </message>
</context>
</TS>
