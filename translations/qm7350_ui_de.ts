<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="ru_RU">
<context>
    <name>qm::RegulationStrip</name>
    <message>
        <source>Температура</source>
        <translation>Temperatur</translation>
    </message>
    <message>
        <source>Программа</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>Записать уставку в термостат</source>
        <translation>Sollwert in den Thermostat schreiben</translation>
    </message>
    <message>
        <source>Записать номер программы в термостат</source>
        <translation>Programmnummer in den Thermostat schreiben</translation>
    </message>
    <message>
        <source>Старт</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Пределы температур: от %d до %d</source>
        <translation>Temperaturgrenzen: von %d bis %d</translation>
    </message>
    <message>
        <source>Записать пределы температур в термостат</source>
        <translation>Temperaturgrenzen in den Thermostat schreiben</translation>
    </message>
    <message>
        <source>Телеметрия</source>
        <translation>Telemetrie</translation>
    </message>
</context>
<context>
    <name>qm::TfrmThermostat</name>
    <message>
        <source>Программа</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>Конфигурация устройства</source>
        <translation>Gerätekonfiguration</translation>
    </message>
    <message>
        <source>Управление</source>
        <translation>Steuerung</translation>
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
        <translation>Programmeditor</translation>
    </message>
    <message>
        <source>Загрузка из контроллера, редактирование и запись программ управления термостатом.</source>
        <translation>Steuerprogramme des Thermostats aus dem Controller laden, bearbeiten und zurückschreiben.</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Информация о приборе</source>
        <translation>Geräteinformation</translation>
    </message>
</context>
<context>
    <name>qm::JournalModel</name>
    <message>
        <source>Время</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Режим работы|Режим</source>
        <translation>Betrieb|Modus</translation>
    </message>
    <message>
        <source>Режим работы|Состояние</source>
        <translation>Betrieb|Zustand</translation>
    </message>
    <message>
        <source>Режим работы|Уставка</source>
        <translation>Betrieb|Sollwert</translation>
    </message>
    <message>
        <source>Температура|Главная</source>
        <translation>Temperatur|Haupt</translation>
    </message>
    <message>
        <source>Температура|Радиатор</source>
        <translation>Temperatur|Kühlkörper</translation>
    </message>
    <message>
        <source>Температура|Окр.среды</source>
        <translation>Temperatur|Umgebung</translation>
    </message>
    <message>
        <source>Состояние</source>
        <translation>Zustand</translation>
    </message>
    <message>
        <source>Расшифровка состояния</source>
        <translation>Bedeutung des Zustands</translation>
    </message>
</context>
<context>
    <name>qm::DeviceListPage</name>
    <message>
        <source>Получить список устройств FTDI</source>
        <translation>FTDI-Geräteliste abrufen</translation>
    </message>
    <message>
        <source>№</source>
        <translation>Nr.</translation>
    </message>
    <message>
        <source>Описание</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Серийный номер</source>
        <translation>Seriennummer</translation>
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
        <translation>Der Thermostat antwortet nicht</translation>
    </message>
</context>
</TS>
