<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="ru_RU">
<context>
    <name>qm::ProgramEditor</name>
    <message>
        <source>Прочитать из QM7350</source>
        <translation>Aus QM7350 lesen</translation>
    </message>
    <message>
        <source>Записать в QM7350</source>
        <translation>In QM7350 schreiben</translation>
    </message>
    <message>
        <source>Чтение: строка %1 из %2</source>
        <translation>Lesen: Zeile %1 von %2</translation>
    </message>
    <message>
        <source>Запись: строка %1 (%2 из %3)</source>
        <translation>Schreiben: Zeile %1 (%2 von %3)</translation>
    </message>
    <message>
        <source>отказ термостата</source>
        <translation>vom Thermostat abgelehnt</translation>
    </message>
    <message>
        <source>нет ответа</source>
        <translation>keine Antwort</translation>
    </message>
    <message>
        <source>ответ не совпадает с записанным</source>
        <translation>die Antwort weicht vom Geschriebenen ab</translation>
    </message>
    <message>
        <source>не отправлена</source>
        <translation>nicht gesendet</translation>
    </message>
    <message>
        <source>Не записаны строки: %1</source>
        <translation>Nicht geschriebene Zeilen: %1</translation>
    </message>
</context>
<context>
    <name>qm::ProgramPreviewView</name>
    <message>
        <source>время, с</source>
        <translation>Zeit, s</translation>
    </message>
    <message>
        <source>°C</source>
        <translation>°C</translation>
    </message>
    <message>
        <source>Время одного прохода: %1 (%2 с)</source>
        <translation>Ein Durchlauf: %1 (%2 s)</translation>
    </message>
    <message>
        <source>Повторяется со строки %1</source>
        <translation>Wiederholt ab Zeile %1</translation>
    </message>
    <message>
        <source>Конец программы: строка %1</source>
        <translation>Programmende bei Zeile %1</translation>
    </message>
    <message>
        <source>Недостижимых строк нет</source>
        <translation>Keine unerreichbaren Zeilen</translation>
    </message>
    <message>
        <source>Недостижимые строки: %1</source>
        <translation>Unerreichbare Zeilen: %1</translation>
    </message>
    <message>
        <source>Строка %1 не прочитана: продолжение неизвестно</source>
        <translation>Zeile %1 nicht gelesen: wie das Programm weitergeht, ist unbekannt</translation>
    </message>
</context>
</TS>
