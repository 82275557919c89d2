<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>qm::TelemetryCharts</name>
    <message>
        <source>Отчёт…</source>
        <translation>Report…</translation>
    </message>
    <message>
        <source>Отчёт о прогоне, показанном на графике, в файл PDF: как держалась температура, ступени уставки, тревоги и потери связи</source>
        <translation>A report of the run shown on the chart to a PDF file: how the temperature held, the set-point steps, alarms and link losses</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Копировать график в буфер обмена как рисунок</source>
        <translation>Copy the chart to the clipboard as a picture</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Сохранить телеметрию в файл CSV</source>
        <translation>Save the telemetry to a CSV file</translation>
    </message>
    <message>
        <source>Следить</source>
        <translation>Follow</translation>
    </message>
    <message>
        <source>Показать весь график и следить за новыми точками (или двойной щелчок по графику)</source>
        <translation>Show the whole chart and follow new points (or double-click the chart)</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Показать записанную телеметрию: журнал телеметрии или файл CSV программы</source>
        <translation>Show recorded telemetry: a telemetry journal or a CSV file of this program</translation>
    </message>
    <message>
        <source>Текущие данные</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>Вернуться от записанной телеметрии к текущей</source>
        <translation>Leave the recorded telemetry and show the live curve again</translation>
    </message>
    <message>
        <source>время %1   T %2 °C</source>
        <translation>time %1   T %2 °C</translation>
    </message>
    <message>
        <source>время устройства, с</source>
        <translation>device time, s</translation>
    </message>
    <message>
        <source>время суток</source>
        <translation>time of day</translation>
    </message>
    <message>
        <source>°C</source>
        <translation>°C</translation>
    </message>
    <message>
        <source>   уставка %1 °C</source>
        <translation>   set point %1 °C</translation>
    </message>
</context>
<context>
    <name>qm::TelemetryMonitor</name>
    <message>
        <source>Открыть записанную телеметрию</source>
        <translation>Open recorded telemetry</translation>
    </message>
    <message>
        <source>Телеметрия (*.csv);;Все файлы (*)</source>
        <translation>Telemetry (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>Журнал телеметрии не записывается: %1. Телеметрия показывается дальше, но на диск не сохраняется; при следующем включении телеметрии будет новая попытка.</source>
        <translation>The telemetry journal is not being written: %1. Telemetry is still shown but not saved to disk; switching telemetry on again tries again.</translation>
    </message>
    <message>
        <source>Файл "%1" не записан: %2</source>
        <translation>The file "%1" was not written: %2</translation>
    </message>
    <message>
        <source>Файл "%1" не прочитан: %2</source>
        <translation>The file "%1" could not be read: %2</translation>
    </message>
    <message>
        <source>Файл "%1" не является журналом телеметрии или файлом CSV программы: строка %2 не прочитана:
%3</source>
        <translation>The file "%1" is neither a telemetry journal nor a CSV file of this program: line %2 could not be read:
%3</translation>
    </message>
    <message>
        <source>Файл "%1" показан без строк, которые не удалось прочитать. Пропущено строк: %2, первая из них — строка %3:
%4</source>
        <translation>The file "%1" is shown without the lines that could not be read. Lines skipped: %2, the first of them line %3:
%4</translation>
    </message>
    <message>
        <source>(пустая строка)</source>
        <translation>(empty line)</translation>
    </message>
    <message>
        <source>В файле "%1" нет ни одной строки телеметрии.</source>
        <translation>The file "%1" holds no telemetry line.</translation>
    </message>
</context>
<context>
    <name>qm::TerminalPage</name>
    <message>
        <source>Послать</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
</context>
<context>
    <name>qm::TimeOfDayTexts</name>
    <message>
        <source>день %1</source>
        <translation>day %1</translation>
    </message>
</context>
<context>
    <name>qm::CsvLines</name>
    <message>
        <source>папка "%1" не может быть создана</source>
        <translation>the folder "%1" cannot be created</translation>
    </message>
</context>
</TS>
