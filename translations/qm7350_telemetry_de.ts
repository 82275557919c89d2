<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="ru_RU">
<context>
    <name>qm::TelemetryCharts</name>
    <message>
        <source>Отчёт…</source>
        <translation>Bericht…</translation>
    </message>
    <message>
        <source>Отчёт о прогоне, показанном на графике, в файл PDF: как держалась температура, ступени уставки, тревоги и потери связи</source>
        <translation>Ein Bericht des im Diagramm gezeigten Laufs als PDF-Datei: wie die Temperatur gehalten wurde, Sollwertstufen, Alarme und Verbindungsverluste</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Копировать график в буфер обмена как рисунок</source>
        <translation>Diagramm als Bild in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Сохранить телеметрию в файл CSV</source>
        <translation>Telemetrie in eine CSV-Datei speichern</translation>
    </message>
    <message>
        <source>Следить</source>
        <translation>Folgen</translation>
    </message>
    <message>
        <source>Показать весь график и следить за новыми точками (или двойной щелчок по графику)</source>
        <translation>Ganzes Diagramm zeigen und neuen Punkten folgen (oder Doppelklick auf das Diagramm)</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Показать записанную телеметрию: журнал телеметрии или файл CSV программы</source>
        <translation>Aufgezeichnete Telemetrie zeigen: ein Telemetrie-Journal oder eine CSV-Datei dieses Programms</translation>
    </message>
    <message>
        <source>Текущие данные</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>Вернуться от записанной телеметрии к текущей</source>
        <translation>Von der aufgezeichneten Telemetrie zur laufenden zurückkehren</translation>
    </message>
    <message>
        <source>время %1   T %2 °C</source>
        <translation>Zeit %1   T %2 °C</translation>
    </message>
    <message>
        <source>время устройства, с</source>
        <translation>Gerätezeit, s</translation>
    </message>
    <message>
        <source>время суток</source>
        <translation>Uhrzeit</translation>
    </message>
    <message>
        <source>°C</source>
        <translation>°C</translation>
    </message>
    <message>
        <source>   уставка %1 °C</source>
        <translation>   Sollwert %1 °C</translation>
    </message>
</context>
<context>
    <name>qm::TelemetryMonitor</name>
    <message>
        <source>Открыть записанную телеметрию</source>
        <translation>Aufgezeichnete Telemetrie öffnen</translation>
    </message>
    <message>
        <source>Телеметрия (*.csv);;Все файлы (*)</source>
        <translation>Telemetrie (*.csv);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Журнал телеметрии не записывается: %1. Телеметрия показывается дальше, но на диск не сохраняется; при следующем включении телеметрии будет новая попытка.</source>
        <translation>Das Telemetrie-Journal wird nicht geschrieben: %1. Die Telemetrie wird weiter angezeigt, aber nicht gespeichert; beim nächsten Einschalten der Telemetrie wird es erneut versucht.</translation>
    </message>
    <message>
        <source>Файл "%1" не записан: %2</source>
        <translation>Die Datei "%1" wurde nicht geschrieben: %2</translation>
    </message>
    <message>
        <source>Файл "%1" не прочитан: %2</source>
        <translation>Die Datei "%1" konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Файл "%1" не является журналом телеметрии или файлом CSV программы: строка %2 не прочитана:
%3</source>
        <translation>Die Datei "%1" ist weder ein Telemetrie-Journal noch eine CSV-Datei dieses Programms: Zeile %2 ist nicht lesbar:
%3</translation>
    </message>
    <message>
        <source>Файл "%1" показан без строк, которые не удалось прочитать. Пропущено строк: %2, первая из них — строка %3:
%4</source>
        <translation>Die Datei "%1" wird ohne die nicht lesbaren Zeilen angezeigt. Übersprungene Zeilen: %2, die erste davon Zeile %3:
%4</translation>
    </message>
    <message>
        <source>(пустая строка)</source>
        <translation>(leere Zeile)</translation>
    </message>
    <message>
        <source>В файле "%1" нет ни одной строки телеметрии.</source>
        <translation>Die Datei "%1" enthält keine Telemetriezeile.</translation>
    </message>
</context>
<context>
    <name>qm::TerminalPage</name>
    <message>
        <source>Послать</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Leeren</translation>
    </message>
</context>
<context>
    <name>qm::TimeOfDayTexts</name>
    <message>
        <source>день %1</source>
        <translation>Tag %1</translation>
    </message>
</context>
<context>
    <name>qm::CsvLines</name>
    <message>
        <source>папка "%1" не может быть создана</source>
        <translation>der Ordner "%1" kann nicht angelegt werden</translation>
    </message>
</context>
</TS>
