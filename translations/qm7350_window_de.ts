<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="ru_RU">
<context>
    <name>qm::CommandWords</name>
    <message>
        <source>запрос состояния</source>
        <translation>Statusabfrage</translation>
    </message>
    <message>
        <source>запрос состояния программы</source>
        <translation>Abfrage des Programmzustands</translation>
    </message>
    <message>
        <source>запрос телеметрии</source>
        <translation>Telemetrieabfrage</translation>
    </message>
    <message>
        <source>запрос пределов температуры</source>
        <translation>Abfrage der Temperaturgrenzen</translation>
    </message>
    <message>
        <source>пуск регулирования</source>
        <translation>Start der Regelung</translation>
    </message>
    <message>
        <source>остановка регулирования</source>
        <translation>Stopp der Regelung</translation>
    </message>
    <message>
        <source>уставка %1</source>
        <translation>Sollwert %1</translation>
    </message>
    <message>
        <source>выбор программы %1</source>
        <translation>Wahl von Programm %1</translation>
    </message>
    <message>
        <source>пределы температуры %1…%2</source>
        <translation>Temperaturgrenzen %1…%2</translation>
    </message>
    <message>
        <source>выключение телеметрии</source>
        <translation>Telemetrie aus</translation>
    </message>
    <message>
        <source>включение телеметрии</source>
        <translation>Telemetrie ein</translation>
    </message>
    <message>
        <source>чтение строки %2 программы %1</source>
        <translation>Lesen von Zeile %2 des Programms %1</translation>
    </message>
    <message>
        <source>запись строки %2 программы %1</source>
        <translation>Schreiben von Zeile %2 des Programms %1</translation>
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
        <translation>EIN</translation>
    </message>
    <message>
        <source>ВЫКЛ</source>
        <translation>AUS</translation>
    </message>
</context>
<context>
    <name>qm::ProgramTableModel</name>
    <message>
        <source>Прогр.</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>Строка</source>
        <translation>Zeile</translation>
    </message>
    <message>
        <source>Уставка, °C</source>
        <translation>Soll, °C</translation>
    </message>
    <message>
        <source>Время, с</source>
        <translation>Zeit, s</translation>
    </message>
    <message>
        <source>След. строка</source>
        <translation>Nächste</translation>
    </message>
    <message>
        <source>Режим</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>«%1» — не целое число</source>
        <translation>„%1“ ist keine ganze Zahl</translation>
    </message>
    <message>
        <source>Строка %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
</context>
<context>
    <name>qm::SessionView</name>
    <message>
        <source>Нет ответа: термостат не ответил с открытия связи</source>
        <translation>Keine Antwort: Der Thermostat hat seit dem Öffnen der Verbindung nichts gesagt</translation>
    </message>
    <message>
        <source>Нет ответа от термостата</source>
        <translation>Keine Antwort vom Thermostat</translation>
    </message>
    <message>
        <source>Авария:</source>
        <translation>Alarm:</translation>
    </message>
    <message>
        <source>Команда: %1</source>
        <translation>Befehl: %1</translation>
    </message>
</context>
<context>
    <name>qm::TfrmThermostat</name>
    <message>
        <source>Список устройств</source>
        <translation>Geräteliste</translation>
    </message>
    <message>
        <source>Все найденные устройства; термостат на свободном порту можно открыть в новом окне.</source>
        <translation>Alle gefundenen Geräte; ein Thermostat an einem freien Anschluss kann in einem neuen Fenster geöffnet werden.</translation>
    </message>
    <message>
        <source>Сеанс связи с термостатом будет завершён.</source>
        <translation>Die Sitzung mit dem Thermostat wird beendet.</translation>
    </message>
    <message>
        <source>Изменения в таблице программы, не записанные в термостат, будут потеряны.</source>
        <translation>Änderungen an der Programmtabelle, die nicht in den Thermostat geschrieben wurden, gehen verloren.</translation>
    </message>
</context>
<context>
    <name>qm::TDM</name>
    <message>
        <source>Список устройств…</source>
        <translation>Geräteliste…</translation>
    </message>
    <message>
        <source>Нет ответа от термостата</source>
        <translation>Keine Antwort vom Thermostat</translation>
    </message>
    <message>
        <source>Нет ответа: %1</source>
        <translation>Keine Antwort: %1</translation>
    </message>
</context>
<context>
    <name>qm::ProgramEditor</name>
    <message>
        <source>Нечего записывать: нет ни одной верной строки.</source>
        <translation>Nichts zu schreiben: keine Zeile ist gültig.</translation>
    </message>
    <message>
        <source>Не записываются неверные строки: %1.</source>
        <translation>Ungültige Zeilen werden nicht geschrieben: %1.</translation>
    </message>
    <message>
        <source>Не записываются пустые строки: %1.</source>
        <translation>Leere Zeilen werden nicht geschrieben: %1.</translation>
    </message>
    <message>
        <source>Не прочитаны строки: %1</source>
        <translation>Nicht gelesene Zeilen: %1</translation>
    </message>
    <message>
        <source>Программа %1 записана, термостат подтвердил строки %2.</source>
        <translation>Programm %1 geschrieben; der Thermostat hat die Zeilen %2 bestätigt.</translation>
    </message>
</context>
<context>
    <name>qm::AlertWatcher</name>
    <message>
        <source>Журнал телеметрии не записывается</source>
        <translation>Telemetrie-Journal wird nicht geschrieben</translation>
    </message>
</context>
</TS>
