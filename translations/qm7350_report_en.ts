<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>qm::ReportPage</name>
    <message>
        <source>время от первой строки, %1</source>
        <translation>time from the first line, %1</translation>
    </message>
    <message>
        <source>пределы %1 … %2 °C</source>
        <translation>limits %1 … %2 °C</translation>
    </message>
    <message>
        <source>пределы</source>
        <translation>limits</translation>
    </message>
    <message>
        <source> (за краями графика)</source>
        <translation> (beyond the chart)</translation>
    </message>
    <message>
        <source>главная температура</source>
        <translation>main temperature</translation>
    </message>
    <message>
        <source>уставка</source>
        <translation>set point</translation>
    </message>
    <message>
        <source>пропуски</source>
        <translation>gaps</translation>
    </message>
    <message>
        <source>с</source>
        <translation>s</translation>
    </message>
    <message>
        <source>мин</source>
        <translation>min</translation>
    </message>
    <message>
        <source>ч</source>
        <translation>h</translation>
    </message>
    <message>
        <source>сут</source>
        <translation>d</translation>
    </message>
    <message>
        <source>Прибор</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>неизвестен</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>Программа</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Период</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>Строк телеметрии</source>
        <translation>Telemetry lines</translation>
    </message>
    <message>
        <source>%1, пропущено повреждённых: %2; период %3 с</source>
        <translation>%1, damaged lines skipped: %2; period %3 s</translation>
    </message>
    <message>
        <source>Составил</source>
        <translation>Made by</translation>
    </message>
    <message>
        <source>%1 на %2, qm7350 %3, %4</source>
        <translation>%1 on %2, qm7350 %3, %4</translation>
    </message>
    <message>
        <source>Полоса выхода на уставку</source>
        <translation>Settling band</translation>
    </message>
    <message>
        <source>Уставка строк, где она не записана</source>
        <translation>Set point of lines that record none</translation>
    </message>
    <message>
        <source>Главная температура: среднее %1, мин. %2, макс. %3. Вне пределов: %4. Пропуски: %5.</source>
        <translation>Main temperature: mean %1, min. %2, max. %3. Outside the limits: %4. Gaps: %5.</translation>
    </message>
    <message>
        <source>неизвестно (пределы не записаны)</source>
        <translation>unknown (no limits recorded)</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Файлы:</source>
        <translation>Files:</translation>
    </message>
    <message>
        <source>телеметрия</source>
        <translation>telemetry</translation>
    </message>
    <message>
        <source>журнал событий</source>
        <translation>event log</translation>
    </message>
    <message>
        <source>Ступени уставки</source>
        <translation>Set-point steps</translation>
    </message>
    <message>
        <source>Уставка прогона неизвестна: она не записана в файлах и не указана.</source>
        <translation>The run's set point is unknown: the files do not record it and none was given.</translation>
    </message>
    <message>
        <source>Уставка</source>
        <translation>Set point</translation>
    </message>
    <message>
        <source>Начало</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Вышла в ±%1 K через</source>
        <translation>Within ±%1 K after</translation>
    </message>
    <message>
        <source>Стабильность</source>
        <translation>Stability</translation>
    </message>
    <message>
        <source>Окно</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>Среднее отклонение</source>
        <translation>Mean deviation</translation>
    </message>
    <message>
        <source>%1, вся установившаяся часть</source>
        <translation>%1, the whole settled part</translation>
    </message>
    <message>
        <source>последние %1</source>
        <translation>last %1</translation>
    </message>
    <message>
        <source>не вышла</source>
        <translation>did not settle</translation>
    </message>
    <message>
        <source>Неизвестно: журнала событий за этот период нет.</source>
        <translation>Unknown: there is no event log of this period.</translation>
    </message>
    <message>
        <source>Тревога: </source>
        <translation>Alarm: </translation>
    </message>
    <message>
        <source>Потеря связи: </source>
        <translation>Link lost: </translation>
    </message>
    <message>
        <source>Нет.</source>
        <translation>None.</translation>
    </message>
    <message>
        <source>Тревоги и потери связи</source>
        <translation>Alarms and link losses</translation>
    </message>
    <message>
        <source>… и ещё %1 (полный список: qm7350ctl report --json)</source>
        <translation>… and %1 more (the full list: qm7350ctl report --json)</translation>
    </message>
    <message>
        <source>Отчёт о прогоне термостата QM7350</source>
        <translation>QM7350 thermostat run report</translation>
    </message>
    <message>
        <source>Отчёт о прогоне: %1, %2</source>
        <translation>Run report: %1, %2</translation>
    </message>
    <message>
        <source>PDF не создаётся</source>
        <translation>the PDF cannot be created</translation>
    </message>
</context>
<context>
    <name>qm::ReportText</name>
    <message>
        <source>%1: строка 1 - не заголовок журнала телеметрии и не строка журнала событий: %2</source>
        <translation>%1: line 1 is neither a telemetry journal header nor an event log line: %2</translation>
    </message>
    <message>
        <source>(пустая строка)</source>
        <translation>(empty line)</translation>
    </message>
    <message>
        <source>Нет ни одной строки телеметрии: %1</source>
        <translation>Not a single telemetry line: %1</translation>
    </message>
    <message>
        <source>файлы не указаны</source>
        <translation>no files given</translation>
    </message>
    <message>
        <source>%1: строк не прочитано: %2, первая - строка %3: %4</source>
        <translation>%1: lines not read: %2, the first is line %3: %4</translation>
    </message>
    <message>
        <source>Уставка %1 °C с %2 (строк: %3)</source>
        <translation>Set point %1 °C from %2 (lines: %3)</translation>
    </message>
    <message>
        <source>неизвестно (нет журнала событий за этот период)</source>
        <translation>unknown (no event log of this period)</translation>
    </message>
    <message>
        <source>%1 сут %2 ч %3 мин</source>
        <translation>%1 d %2 h %3 min</translation>
    </message>
    <message>
        <source>%1 ч %2 мин %3 с</source>
        <translation>%1 h %2 min %3 s</translation>
    </message>
    <message>
        <source>%1 мин %2 с</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>%1 с</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>не вышла в %1</source>
        <translation>did not settle within %1</translation>
    </message>
    <message>
        <source>вышла в %1 через %2</source>
        <translation>within %1 after %2</translation>
    </message>
    <message>
        <source>стабильность неизвестна</source>
        <translation>stability unknown</translation>
    </message>
    <message>
        <source>за всю установившуюся часть (%1, короче 30 мин)</source>
        <translation>over the whole settled part (%1, shorter than 30 min)</translation>
    </message>
    <message>
        <source>за последние %1</source>
        <translation>over the last %1</translation>
    </message>
    <message>
        <source>стабильность %1 %2; среднее отклонение %3</source>
        <translation>stability %1 %2; mean deviation %3</translation>
    </message>
    <message>
        <source>до %1</source>
        <translation>until %1</translation>
    </message>
    <message>
        <source>восстановлена через %1</source>
        <translation>restored after %1</translation>
    </message>
    <message>
        <source>не восстановлена до конца записи</source>
        <translation>not restored before the record ends</translation>
    </message>
    <message>
        <source>Прибор: %1</source>
        <translation>Device: %1</translation>
    </message>
    <message>
        <source>неизвестен</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>Период: %1; строк: %2, пропущено: %3</source>
        <translation>Period: %1; lines: %2, skipped: %3</translation>
    </message>
    <message>
        <source>Главная температура: среднее %1, мин. %2, макс. %3</source>
        <translation>Main temperature: mean %1, min. %2, max. %3</translation>
    </message>
    <message>
        <source>Уставка неизвестна: укажите --setpoint</source>
        <translation>Set point unknown: give --setpoint</translation>
    </message>
    <message>
        <source>Вне пределов: %1</source>
        <translation>Outside the limits: %1</translation>
    </message>
    <message>
        <source>неизвестно (пределы не записаны)</source>
        <translation>unknown (no limits recorded)</translation>
    </message>
    <message>
        <source>Тревоги: %1</source>
        <translation>Alarms: %1</translation>
    </message>
    <message>
        <source>Потери связи: %1</source>
        <translation>Link losses: %1</translation>
    </message>
    <message>
        <source>Пропуски (нет строки дольше трёх периодов): %1</source>
        <translation>Gaps (no line for more than three periods): %1</translation>
    </message>
    <message>
        <source>Файлы:</source>
        <translation>Files:</translation>
    </message>
</context>
<context>
    <name>qm::RunReporter</name>
    <message>
        <source>Сохранить отчёт о прогоне</source>
        <translation>Save the run report</translation>
    </message>
    <message>
        <source>Отчёт PDF (*.pdf)</source>
        <translation>PDF report (*.pdf)</translation>
    </message>
    <message>
        <source>У текущего прогона нет файла журнала телеметрии: отчёт строится по записанным строкам. Включите телеметрию (и журнал телеметрии в настройках) или откройте записанный прогон.</source>
        <translation>The current run has no telemetry journal file: the report is made from the recorded lines. Switch telemetry on (and the telemetry journal in the options) or open a recorded run.</translation>
    </message>
    <message>
        <source>Нет файла записанного прогона.</source>
        <translation>There is no file of the recorded run.</translation>
    </message>
    <message>
        <source>Отчёт о прогоне: чтение файлов…</source>
        <translation>Run report: reading the files…</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Отчёт не записан: %1</source>
        <translation>The report was not written: %1</translation>
    </message>
</context>
</TS>
