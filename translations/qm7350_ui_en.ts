<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>qm::RegulationStrip</name>
    <message>
        <source>Температура</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>Программа</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Записать уставку в термостат</source>
        <translation>Write the set point to the thermostat</translation>
    </message>
    <message>
        <source>Записать номер программы в термостат</source>
        <translation>Write the program number to the thermostat</translation>
    </message>
    <message>
        <source>Старт</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Пределы температур: от %d до %d</source>
        <translation>Temperature limits Min: %d  Max: %d</translation>
    </message>
    <message>
        <source>Записать пределы температур в термостат</source>
        <translation>Write the temperature limits to the thermostat</translation>
    </message>
    <message>
        <source>Телеметрия</source>
        <translation>Telemetry</translation>
    </message>
</context>
<context>
    <name>qm::TfrmThermostat</name>
    <message>
        <source>Программа</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Конфигурация устройства</source>
        <translation>Device configuration</translation>
    </message>
    <message>
        <source>Управление</source>
        <translation>Control</translation>
    </message>
    <message>
        <source>Монитор</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <source>Терминал</source>
        <translation>Terminal</translation>
    </message>
    <message>
        <source>Журнал</source>
        <translation>Journal</translation>
    </message>
    <message>
        <source>Редактор программ</source>
        <translation>Program editor</translation>
    </message>
    <message>
        <source>Загрузка из контроллера, редактирование и запись программ управления термостатом.</source>
        <translation>Load thermostat control programs from the controller, edit them and write them back.</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Информация о приборе</source>
        <translation>Device information</translation>
    </message>
</context>
<context>
    <name>qm::JournalModel</name>
    <message>
        <source>Время</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Режим работы|Режим</source>
        <translation>Operation|Mode</translation>
    </message>
    <message>
        <source>Режим работы|Состояние</source>
        <translation>Operation|State</translation>
    </message>
    <message>
        <source>Режим работы|Уставка</source>
        <translation>Operation|Set point</translation>
    </message>
    <message>
        <source>Температура|Главная</source>
        <translation>Temperature|Main</translation>
    </message>
    <message>
        <source>Температура|Радиатор</source>
        <translation>Temperature|Heat sink</translation>
    </message>
    <message>
        <source>Температура|Окр.среды</source>
        <translation>Temperature|Ambient</translation>
    </message>
    <message>
        <source>Состояние</source>
        <translation>State</translation>
    </message>
    <message>
        <source>Расшифровка состояния</source>
        <translation>Meaning of the state</translation>
    </message>
</context>
<context>
    <name>qm::DeviceListPage</name>
    <message>
        <source>Получить список устройств FTDI</source>
        <translation>Get the list of FTDI devices</translation>
    </message>
    <message>
        <source>№</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Описание</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Серийный номер</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
</context>
<context>
    <name>qm::SessionView</name>
    <message>
        <source>Термостат не отвечает</source>
        <translation>The thermostat does not answer</translation>
    </message>
</context>
</TS>
