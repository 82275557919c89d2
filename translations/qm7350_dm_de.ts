<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="ru_RU">
<context>
    <name>Startup</name>
    <message>
        <source>Программа управления термостатом QM7350.</source>
        <translation>Steuerprogramm für den Thermostat QM7350.</translation>
    </message>
    <message>
        <source>Встроенный виртуальный термостат вместо прибора.</source>
        <translation>Den eingebauten virtuellen Thermostat statt des Geräts verwenden.</translation>
    </message>
    <message>
        <source>Открыть этот последовательный порт как термостат.</source>
        <translation>Diese serielle Schnittstelle als Thermostat öffnen.</translation>
    </message>
    <message>
        <source>Параметры --simulate и --port исключают друг друга.</source>
        <translation>Die Optionen --simulate und --port schließen einander aus.</translation>
    </message>
    <message>
        <source>Начать сеанс связи сразу после запуска.</source>
        <translation>Die Sitzung gleich nach dem Start beginnen.</translation>
    </message>
</context>
<context>
    <name>qm::TDM</name>
    <message>
        <source>Окно терминала</source>
        <translation>Terminalfenster</translation>
    </message>
    <message>
        <source>График</source>
        <translation>Diagramm</translation>
    </message>
    <message>
        <source>Историю команд</source>
        <translation>Befehlsverlauf</translation>
    </message>
    <message>
        <source>Язык</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Подсказки</source>
        <translation>Tooltips</translation>
    </message>
    <message>
        <source>Показывать</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Длительность отображения [ 10 сек. ]</source>
        <translation>Anzeigedauer [ 10 s ]</translation>
    </message>
    <message>
        <source>Вести журнал</source>
        <translation>Protokollierung</translation>
    </message>
    <message>
        <source>Протокол обмена</source>
        <translation>Gerätekommunikation</translation>
    </message>
    <message>
        <source>События</source>
        <translation>Ereignisse</translation>
    </message>
    <message>
        <source>Телеметрия</source>
        <translation>Telemetrie</translation>
    </message>
    <message>
        <source>Не удалось записать файл настроек %1.</source>
        <translation>Die Einstellungsdatei %1 konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Не удалось открыть журнал %1, записи в него не сохраняются.</source>
        <translation>Das Protokoll %1 konnte nicht geöffnet werden; seine Einträge werden nicht gespeichert.</translation>
    </message>
    <message>
        <source>Не удалось перезапустить программу.</source>
        <translation>Das Programm konnte nicht neu gestartet werden.</translation>
    </message>
    <message>
        <source>Файл настроек %1 не прочитан: он недоступен для чтения или больше 1 МиБ. Программа работает с настройками по умолчанию. При выходе этот файл будет сохранён как %2, а настройки сеанса будут записаны в %1.</source>
        <translation>Die Einstellungsdatei %1 konnte nicht gelesen werden: sie ist nicht lesbar oder größer als 1 MiB. Das Programm läuft mit den Standardeinstellungen. Beim Beenden wird diese Datei als %2 aufbewahrt, und die Einstellungen dieser Sitzung werden in %1 geschrieben.</translation>
    </message>
    <message>
        <source>В файле настроек %1 значение "%2" ключа %3 раздела [%4] не является целым числом; используется значение по умолчанию %5.</source>
        <translation>In der Einstellungsdatei %1 ist der Wert "%2" des Schlüssels %3 im Abschnitt [%4] keine ganze Zahl; der Standardwert %5 wird verwendet.</translation>
    </message>
    <message>
        <source>Подключение…</source>
        <translation>Verbindung wird aufgebaut…</translation>
    </message>
    <message>
        <source>Время суток</source>
        <translation>Uhrzeit</translation>
    </message>
    <message>
        <source>Ось времени: время суток вместо секунд с включения термостата</source>
        <translation>Zeitachse: Uhrzeit statt der Sekunden seit dem Einschalten des Thermostats</translation>
    </message>
    <message>
        <source>Уставка</source>
        <translation>Sollwert</translation>
    </message>
    <message>
        <source>Показать уставку штриховой линией</source>
        <translation>Sollwert als gestrichelte Linie zeigen</translation>
    </message>
    <message>
        <source>Пределы</source>
        <translation>Grenzen</translation>
    </message>
    <message>
        <source>Показать пределы температуры светлой полосой</source>
        <translation>Temperaturgrenzen als helles Band zeigen</translation>
    </message>
</context>
</TS>
