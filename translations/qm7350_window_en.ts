<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>qm::CommandWords</name>
    <message>
        <source>запрос состояния</source>
        <translation>status request</translation>
    </message>
    <message>
        <source>запрос состояния программы</source>
        <translation>program state request</translation>
    </message>
    <message>
        <source>запрос телеметрии</source>
        <translation>telemetry request</translation>
    </message>
    <message>
        <source>запрос пределов температуры</source>
        <translation>temperature limits request</translation>
    </message>
    <message>
        <source>пуск регулирования</source>
        <translation>start of regulation</translation>
    </message>
    <message>
        <source>остановка регулирования</source>
        <translation>stop of regulation</translation>
    </message>
    <message>
        <source>уставка %1</source>
        <translation>set point %1</translation>
    </message>
    <message>
        <source>выбор программы %1</source>
        <translation>choice of program %1</translation>
    </message>
    <message>
        <source>пределы температуры %1…%2</source>
        <translation>temperature limits %1…%2</translation>
    </message>
    <message>
        <source>выключение телеметрии</source>
        <translation>telemetry off</translation>
    </message>
    <message>
        <source>включение телеметрии</source>
        <translation>telemetry on</translation>
    </message>
    <message>
        <source>чтение строки %2 программы %1</source>
        <translation>reading line %2 of program %1</translation>
    </message>
    <message>
        <source>запись строки %2 программы %1</source>
        <translation>writing line %2 of program %1</translation>
    </message>
</context>
<context>
    <name>qm::StatusLines</name>
    <message>
        <source>ТЕМП</source>
        <translation>TEMP</translation>
    </message>
    <message>
        <source>Темп</source>
        <translation>Temp</translation>
    </message>
    <message>
        <source>ВКЛ</source>
        <translation>RUN</translation>
    </message>
    <message>
        <source>ВЫКЛ</source>
        <translation>OFF</translation>
    </message>
</context>
<context>
    <name>qm::ProgramTableModel</name>
    <message>
        <source>Прогр.</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Строка</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Уставка, °C</source>
        <translation>Set point, °C</translation>
    </message>
    <message>
        <source>Время, с</source>
        <translation>Time, s</translation>
    </message>
    <message>
        <source>След. строка</source>
        <translation>Next line</translation>
    </message>
    <message>
        <source>Режим</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>«%1» — не целое число</source>
        <translation>“%1” is not a whole number</translation>
    </message>
    <message>
        <source>Строка %1: %2</source>
        <translation>Line %1: %2</translation>
    </message>
</context>
<context>
    <name>qm::SessionView</name>
    <message>
        <source>Нет ответа: термостат не ответил с открытия связи</source>
        <translation>No answer: the thermostat has said nothing since the link was opened</translation>
    </message>
    <message>
        <source>Нет ответа от термостата</source>
        <translation>No answer from the thermostat</translation>
    </message>
    <message>
        <source>Авария:</source>
        <translation>Alarm:</translation>
    </message>
    <message>
        <source>Команда: %1</source>
        <translation>Command: %1</translation>
    </message>
</context>
<context>
    <name>qm::TfrmThermostat</name>
    <message>
        <source>Список устройств</source>
        <translation>Device list</translation>
    </message>
    <message>
        <source>Все найденные устройства; термостат на свободном порту можно открыть в новом окне.</source>
        <translation>Every device found; a thermostat on a free port can be opened in a new window.</translation>
    </message>
    <message>
        <source>Сеанс связи с термостатом будет завершён.</source>
        <translation>The session with the thermostat will be ended.</translation>
    </message>
    <message>
        <source>Изменения в таблице программы, не записанные в термостат, будут потеряны.</source>
        <translation>Changes to the program table that were not written to the thermostat will be lost.</translation>
    </message>
</context>
<context>
    <name>qm::TDM</name>
    <message>
        <source>Список устройств…</source>
        <translation>Device list…</translation>
    </message>
    <message>
        <source>Нет ответа от термостата</source>
        <translation>No answer from the thermostat</translation>
    </message>
    <message>
        <source>Нет ответа: %1</source>
        <translation>No answer: %1</translation>
    </message>
</context>
<context>
    <name>qm::ProgramEditor</name>
    <message>
        <source>Нечего записывать: нет ни одной верной строки.</source>
        <translation>Nothing to write: no line is valid.</translation>
    </message>
    <message>
        <source>Не записываются неверные строки: %1.</source>
        <translation>Invalid lines are not written: %1.</translation>
    </message>
    <message>
        <source>Не записываются пустые строки: %1.</source>
        <translation>Empty lines are not written: %1.</translation>
    </message>
    <message>
        <source>Не прочитаны строки: %1</source>
        <translation>Lines not read: %1</translation>
    </message>
    <message>
        <source>Программа %1 записана, термостат подтвердил строки %2.</source>
        <translation>Program %1 written; the thermostat confirmed lines %2.</translation>
    </message>
</context>
<context>
    <name>qm::AlertWatcher</name>
    <message>
        <source>Журнал телеметрии не записывается</source>
        <translation>Telemetry journal not written</translation>
    </message>
</context>
</TS>
