<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="ru_RU">
<context>
    <name>qm::ReportPage</name>
    <message>
        <source>время от первой строки, %1</source>
        <translation>Zeit ab der ersten Zeile, %1</translation>
    </message>
    <message>
        <source>пределы %1 … %2 °C</source>
        <translation>Grenzen %1 … %2 °C</translation>
    </message>
    <message>
        <source>пределы</source>
        <translation>Grenzen</translation>
    </message>
    <message>
        <source> (за краями графика)</source>
        <translation> (außerhalb des Diagramms)</translation>
    </message>
    <message>
        <source>главная температура</source>
        <translation>Haupttemperatur</translation>
    </message>
    <message>
        <source>уставка</source>
        <translation>Sollwert</translation>
    </message>
    <message>
        <source>пропуски</source>
        <translation>Lücken</translation>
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
        <translation>Gerät</translation>
    </message>
    <message>
        <source>неизвестен</source>
        <translation>unbekannt</translation>
    </message>
    <message>
        <source>Программа</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>Период</source>
        <translation>Zeitraum</translation>
    </message>
    <message>
        <source>Строк телеметрии</source>
        <translation>Telemetriezeilen</translation>
    </message>
    <message>
        <source>%1, пропущено повреждённых: %2; период %3 с</source>
        <translation>%1, beschädigte Zeilen übersprungen: %2; Periode %3 s</translation>
    </message>
    <message>
        <source>Составил</source>
        <translation>Erstellt von</translation>
    </message>
    <message>
        <source>%1 на %2, qm7350 %3, %4</source>
        <translation>%1 auf %2, qm7350 %3, %4</translation>
    </message>
    <message>
        <source>Полоса выхода на уставку</source>
        <translation>Einschwingband</translation>
    </message>
    <message>
        <source>Уставка строк, где она не записана</source>
        <translation>Sollwert der Zeilen ohne aufgezeichneten Sollwert</translation>
    </message>
    <message>
        <source>Главная температура: среднее %1, мин. %2, макс. %3. Вне пределов: %4. Пропуски: %5.</source>
        <translation>Haupttemperatur: Mittel %1, min. %2, max. %3. Außerhalb der Grenzen: %4. Lücken: %5.</translation>
    </message>
    <message>
        <source>неизвестно (пределы не записаны)</source>
        <translation>unbekannt (keine Grenzen aufgezeichnet)</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>Файлы:</source>
        <translation>Dateien:</translation>
    </message>
    <message>
        <source>телеметрия</source>
        <translation>Telemetrie</translation>
    </message>
    <message>
        <source>журнал событий</source>
        <translation>Ereignisprotokoll</translation>
    </message>
    <message>
        <source>Ступени уставки</source>
        <translation>Sollwertstufen</translation>
    </message>
    <message>
        <source>Уставка прогона неизвестна: она не записана в файлах и не указана.</source>
        <translation>Der Sollwert des Laufs ist unbekannt: Die Dateien zeichnen ihn nicht auf, und keiner wurde angegeben.</translation>
    </message>
    <message>
        <source>Уставка</source>
        <translation>Sollwert</translation>
    </message>
    <message>
        <source>Начало</source>
        <translation>Beginn</translation>
    </message>
    <message>
        <source>Вышла в ±%1 K через</source>
        <translation>Innerhalb ±%1 K nach</translation>
    </message>
    <message>
        <source>Стабильность</source>
        <translation>Stabilität</translation>
    </message>
    <message>
        <source>Окно</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <source>Среднее отклонение</source>
        <translation>Mittlere Abweichung</translation>
    </message>
    <message>
        <source>%1, вся установившаяся часть</source>
        <translation>%1, der ganze eingeschwungene Teil</translation>
    </message>
    <message>
        <source>последние %1</source>
        <translation>letzte %1</translation>
    </message>
    <message>
        <source>не вышла</source>
        <translation>nicht eingeschwungen</translation>
    </message>
    <message>
        <source>Неизвестно: журнала событий за этот период нет.</source>
        <translation>Unbekannt: Es gibt kein Ereignisprotokoll dieses Zeitraums.</translation>
    </message>
    <message>
        <source>Тревога: </source>
        <translation>Alarm: </translation>
    </message>
    <message>
        <source>Потеря связи: </source>
        <translation>Verbindung verloren: </translation>
    </message>
    <message>
        <source>Нет.</source>
        <translation>Keine.</translation>
    </message>
    <message>
        <source>Тревоги и потери связи</source>
        <translation>Alarme und Verbindungsverluste</translation>
    </message>
    <message>
        <source>… и ещё %1 (полный список: qm7350ctl report --json)</source>
        <translation>… und %1 weitere (die vollständige Liste: qm7350ctl report --json)</translation>
    </message>
    <message>
        <source>Отчёт о прогоне термостата QM7350</source>
        <translation>Laufbericht des Thermostats QM7350</translation>
    </message>
    <message>
        <source>Отчёт о прогоне: %1, %2</source>
        <translation>Laufbericht: %1, %2</translation>
    </message>
    <message>
        <source>PDF не создаётся</source>
        <translation>das PDF lässt sich nicht erstellen</translation>
    </message>
</context>
<context>
    <name>qm::ReportText</name>
    <message>
        <source>%1: строка 1 - не заголовок журнала телеметрии и не строка журнала событий: %2</source>
        <translation>%1: Zeile 1 ist weder die Kopfzeile eines Telemetriejournals noch eine Zeile eines Ereignisprotokolls: %2</translation>
    </message>
    <message>
        <source>(пустая строка)</source>
        <translation>(leere Zeile)</translation>
    </message>
    <message>
        <source>Нет ни одной строки телеметрии: %1</source>
        <translation>Keine einzige Telemetriezeile: %1</translation>
    </message>
    <message>
        <source>файлы не указаны</source>
        <translation>keine Dateien angegeben</translation>
    </message>
    <message>
        <source>%1: строк не прочитано: %2, первая - строка %3: %4</source>
        <translation>%1: nicht gelesene Zeilen: %2, die erste ist Zeile %3: %4</translation>
    </message>
    <message>
        <source>Уставка %1 °C с %2 (строк: %3)</source>
        <translation>Sollwert %1 °C ab %2 (Zeilen: %3)</translation>
    </message>
    <message>
        <source>неизвестно (нет журнала событий за этот период)</source>
        <translation>unbekannt (kein Ereignisprotokoll dieses Zeitraums)</translation>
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
        <translation>keine</translation>
    </message>
    <message>
        <source>не вышла в %1</source>
        <translation>nicht innerhalb %1 eingeschwungen</translation>
    </message>
    <message>
        <source>вышла в %1 через %2</source>
        <translation>innerhalb %1 nach %2</translation>
    </message>
    <message>
        <source>стабильность неизвестна</source>
        <translation>Stabilität unbekannt</translation>
    </message>
    <message>
        <source>за всю установившуюся часть (%1, короче 30 мин)</source>
        <translation>über den ganzen eingeschwungenen Teil (%1, kürzer als 30 min)</translation>
    </message>
    <message>
        <source>за последние %1</source>
        <translation>über die letzten %1</translation>
    </message>
    <message>
        <source>стабильность %1 %2; среднее отклонение %3</source>
        <translation>Stabilität %1 %2; mittlere Abweichung %3</translation>
    </message>
    <message>
        <source>до %1</source>
        <translation>bis %1</translation>
    </message>
    <message>
        <source>восстановлена через %1</source>
        <translation>wiederhergestellt nach %1</translation>
    </message>
    <message>
        <source>не восстановлена до конца записи</source>
        <translation>bis zum Ende der Aufzeichnung nicht wiederhergestellt</translation>
    </message>
    <message>
        <source>Прибор: %1</source>
        <translation>Gerät: %1</translation>
    </message>
    <message>
        <source>неизвестен</source>
        <translation>unbekannt</translation>
    </message>
    <message>
        <source>Период: %1; строк: %2, пропущено: %3</source>
        <translation>Zeitraum: %1; Zeilen: %2, übersprungen: %3</translation>
    </message>
    <message>
        <source>Главная температура: среднее %1, мин. %2, макс. %3</source>
        <translation>Haupttemperatur: Mittel %1, min. %2, max. %3</translation>
    </message>
    <message>
        <source>Уставка неизвестна: укажите --setpoint</source>
        <translation>Sollwert unbekannt: --setpoint angeben</translation>
    </message>
    <message>
        <source>Вне пределов: %1</source>
        <translation>Außerhalb der Grenzen: %1</translation>
    </message>
    <message>
        <source>неизвестно (пределы не записаны)</source>
        <translation>unbekannt (keine Grenzen aufgezeichnet)</translation>
    </message>
    <message>
        <source>Тревоги: %1</source>
        <translation>Alarme: %1</translation>
    </message>
    <message>
        <source>Потери связи: %1</source>
        <translation>Verbindungsverluste: %1</translation>
    </message>
    <message>
        <source>Пропуски (нет строки дольше трёх периодов): %1</source>
        <translation>Lücken (keine Zeile länger als drei Perioden): %1</translation>
    </message>
    <message>
        <source>Файлы:</source>
        <translation>Dateien:</translation>
    </message>
</context>
<context>
    <name>qm::RunReporter</name>
    <message>
        <source>Сохранить отчёт о прогоне</source>
        <translation>Laufbericht speichern</translation>
    </message>
    <message>
        <source>Отчёт PDF (*.pdf)</source>
        <translation>PDF-Bericht (*.pdf)</translation>
    </message>
    <message>
        <source>У текущего прогона нет файла журнала телеметрии: отчёт строится по записанным строкам. Включите телеметрию (и журнал телеметрии в настройках) или откройте записанный прогон.</source>
        <translation>Der laufende Lauf hat keine Telemetriejournal-Datei: Der Bericht entsteht aus den aufgezeichneten Zeilen. Schalten Sie die Telemetrie (und das Telemetriejournal in den Optionen) ein oder öffnen Sie einen aufgezeichneten Lauf.</translation>
    </message>
    <message>
        <source>Нет файла записанного прогона.</source>
        <translation>Es gibt keine Datei des aufgezeichneten Laufs.</translation>
    </message>
    <message>
        <source>Отчёт о прогоне: чтение файлов…</source>
        <translation>Laufbericht: Dateien werden gelesen…</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Отчёт не записан: %1</source>
        <translation>Der Bericht wurde nicht geschrieben: %1</translation>
    </message>
</context>
</TS>
