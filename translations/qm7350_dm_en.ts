<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>Startup</name>
    <message>
        <source>Программа управления термостатом QM7350.</source>
        <translation>Control program for the QM7350 thermostat.</translation>
    </message>
    <message>
        <source>Встроенный виртуальный термостат вместо прибора.</source>
        <translation>Use the built-in virtual thermostat instead of the instrument.</translation>
    </message>
    <message>
        <source>Открыть этот последовательный порт как термостат.</source>
        <translation>Open this serial port as the thermostat.</translation>
    </message>
    <message>
        <source>Параметры --simulate и --port исключают друг друга.</source>
        <translation>The options --simulate and --port cannot be used together.</translation>
    </message>
    <message>
        <source>Начать сеанс связи сразу после запуска.</source>
        <translation>Start the session right after start-up.</translation>
    </message>
</context>
<context>
    <name>qm::TDM</name>
    <message>
        <source>Окно терминала</source>
        <translation>Terminal window</translation>
    </message>
    <message>
        <source>График</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Историю команд</source>
        <translation>Command history</translation>
    </message>
    <message>
        <source>Язык</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Подсказки</source>
        <translation>Tooltips</translation>
    </message>
    <message>
        <source>Показывать</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Длительность отображения [ 10 сек. ]</source>
        <translation>Display time [ 10 s ]</translation>
    </message>
    <message>
        <source>Вести журнал</source>
        <translation>Logging</translation>
    </message>
    <message>
        <source>Протокол обмена</source>
        <translation>Device exchange</translation>
    </message>
    <message>
        <source>События</source>
        <translation>Events</translation>
    </message>
    <message>
        <source>Телеметрия</source>
        <translation>Telemetry</translation>
    </message>
    <message>
        <source>Не удалось записать файл настроек %1.</source>
        <translation>The settings file %1 could not be written.</translation>
    </message>
    <message>
        <source>Не удалось открыть журнал %1, записи в него не сохраняются.</source>
        <translation>The log %1 could not be opened; its entries are not saved.</translation>
    </message>
    <message>
        <source>Не удалось перезапустить программу.</source>
        <translation>The program could not be restarted.</translation>
    </message>
    <message>
        <source>Файл настроек %1 не прочитан: он недоступен для чтения или больше 1 МиБ. Программа работает с настройками по умолчанию. При выходе этот файл будет сохранён как %2, а настройки сеанса будут записаны в %1.</source>
        <translation>The settings file %1 could not be read: it is not readable or larger than 1 MiB. The program runs with the default settings. At exit this file will be kept as %2, and the settings of this session will be written to %1.</translation>
    </message>
    <message>
        <source>В файле настроек %1 значение "%2" ключа %3 раздела [%4] не является целым числом; используется значение по умолчанию %5.</source>
        <translation>In the settings file %1 the value "%2" of key %3 in section [%4] is not an integer; the default %5 is used.</translation>
    </message>
    <message>
        <source>Подключение…</source>
        <translation>Connecting…</translation>
    </message>
    <message>
        <source>Время суток</source>
        <translation>Time of day</translation>
    </message>
    <message>
        <source>Ось времени: время суток вместо секунд с включения термостата</source>
        <translation>Time axis: the time of day instead of the seconds since the thermostat was switched on</translation>
    </message>
    <message>
        <source>Уставка</source>
        <translation>Set point</translation>
    </message>
    <message>
        <source>Показать уставку штриховой линией</source>
        <translation>Show the set point as a dashed line</translation>
    </message>
    <message>
        <source>Пределы</source>
        <translation>Limits</translation>
    </message>
    <message>
        <source>Показать пределы температуры светлой полосой</source>
        <translation>Show the temperature limits as a faint band</translation>
    </message>
</context>
</TS>
