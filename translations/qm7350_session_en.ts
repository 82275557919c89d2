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
        <source>Ответ ни на одну ожидающую команду, отброшен: %1</source>
        <translation>A reply to no waiting command, dropped: %1</translation>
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
<context>
    <name>qm::OutcomeTexts</name>
    <message>
        <source>сеанс завершён оператором</source>
        <translation>the operator ended the session</translation>
    </message>
    <message>
        <source>связь с термостатом потеряна</source>
        <translation>the connection to the thermostat was lost</translation>
    </message>
    <message>
        <source>связь с термостатом закрыта</source>
        <translation>the connection to the thermostat is closed</translation>
    </message>
    <message>
        <source>термостат не ответил на запрос связи</source>
        <translation>the thermostat did not answer the wake-up</translation>
    </message>
    <message>
        <source>команда длиннее %1 символов</source>
        <translation>the command is longer than %1 characters</translation>
    </message>
    <message>
        <source>в команде есть управляющий символ</source>
        <translation>the command holds a control character</translation>
    </message>
    <message>
        <source>ответ не пришёл вовремя</source>
        <translation>no reply came in time</translation>
    </message>
    <message>
        <source>её заменила более новая команда того же вида</source>
        <translation>a newer command of the same kind took its place</translation>
    </message>
    <message>
        <source>Термостат отказал в команде "%1": %2</source>
        <translation>The thermostat refused the command "%1": %2</translation>
    </message>
    <message>
        <source>Команда "%1" не отправлена: %2</source>
        <translation>Command "%1" not sent: %2</translation>
    </message>
    <message>
        <source>Команда "%1" отправлена, но ответа нет (%2): термостат мог её выполнить</source>
        <translation>Command "%1" sent, but no reply (%2): the thermostat may have carried it out</translation>
    </message>
</context>
</TS>
