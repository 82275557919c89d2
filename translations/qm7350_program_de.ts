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
<context>
    <name>qm::ProgramTexts</name>
    <message>
        <source>%1 ч %2 мин %3 с</source>
        <translation>%1 h %2 min %3 s</translation>
    </message>
    <message>
        <source>(пусто)</source>
        <translation>(leer)</translation>
    </message>
    <message>
        <source>в файле нет ни одной строки программы</source>
        <translation>die Datei enthält keine Programmzeile</translation>
    </message>
    <message>
        <source>время %1 вне диапазона 1..%2</source>
        <translation>Zeit %1 außerhalb von 1..%2</translation>
    </message>
    <message>
        <source>лишняя строка: в программе не больше %1 строк</source>
        <translation>eine Zeile zu viel: ein Programm hat höchstens %1 Zeilen</translation>
    </message>
    <message>
        <source>номер программы %1 вне диапазона 0..%2</source>
        <translation>Programmnummer %1 außerhalb von 0..%2</translation>
    </message>
    <message>
        <source>номер строки %1 вне диапазона 0..%2</source>
        <translation>Zeilennummer %1 außerhalb von 0..%2</translation>
    </message>
    <message>
        <source>поле %1 не является числом (десятичная точка: &apos;.&apos;)</source>
        <translation>Feld %1 ist keine Zahl (Dezimalpunkt: &apos;.&apos;)</translation>
    </message>
    <message>
        <source>полей %1 вместо %2 (%3)</source>
        <translation>%1 Felder statt %2 (%3)</translation>
    </message>
    <message>
        <source>режим %1: ожидается 0 или 1</source>
        <translation>Modus %1: erwartet wird 0 oder 1</translation>
    </message>
    <message>
        <source>следующая строка %1 вне диапазона 0..%2</source>
        <translation>nächste Zeile %1 außerhalb von 0..%2</translation>
    </message>
    <message>
        <source>строка %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <source>строка программы %1: %2</source>
        <translation>Programmzeile %1: %2</translation>
    </message>
    <message>
        <source>уставка %1 выше верхнего предела %2</source>
        <translation>Sollwert %1 über der oberen Grenze %2</translation>
    </message>
    <message>
        <source>уставка %1 ниже нижнего предела %2</source>
        <translation>Sollwert %1 unter der unteren Grenze %2</translation>
    </message>
    <message>
        <source>уставка не задана</source>
        <translation>kein Sollwert</translation>
    </message>
    <message>
        <source>этот номер строки программы уже был в строке %1</source>
        <translation>diese Programmzeilennummer kam schon in Zeile %1 vor</translation>
    </message>
    <message>
        <source>уставка %1: термостат принимает только десятые доли градуса</source>
        <translation>Sollwert %1: der Thermostat nimmt nur Zehntelgrad an</translation>
    </message>
</context>
</TS>
