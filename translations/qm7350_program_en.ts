<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>qm::ProgramEditor</name>
    <message>
        <source>Прочитать из QM7350</source>
        <translation>Read from QM7350</translation>
    </message>
    <message>
        <source>Записать в QM7350</source>
        <translation>Write to QM7350</translation>
    </message>
    <message>
        <source>Чтение: строка %1 из %2</source>
        <translation>Reading: line %1 of %2</translation>
    </message>
    <message>
        <source>Запись: строка %1 (%2 из %3)</source>
        <translation>Writing: line %1 (%2 of %3)</translation>
    </message>
    <message>
        <source>отказ термостата</source>
        <translation>refused by the thermostat</translation>
    </message>
    <message>
        <source>нет ответа</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>ответ не совпадает с записанным</source>
        <translation>the answer differs from what was written</translation>
    </message>
    <message>
        <source>не отправлена</source>
        <translation>not sent</translation>
    </message>
    <message>
        <source>Не записаны строки: %1</source>
        <translation>Lines not written: %1</translation>
    </message>
</context>
<context>
    <name>qm::ProgramPreviewView</name>
    <message>
        <source>время, с</source>
        <translation>time, s</translation>
    </message>
    <message>
        <source>°C</source>
        <translation>°C</translation>
    </message>
    <message>
        <source>Время одного прохода: %1 (%2 с)</source>
        <translation>One pass: %1 (%2 s)</translation>
    </message>
    <message>
        <source>Повторяется со строки %1</source>
        <translation>Repeats from line %1</translation>
    </message>
    <message>
        <source>Конец программы: строка %1</source>
        <translation>Program ends at line %1</translation>
    </message>
    <message>
        <source>Недостижимых строк нет</source>
        <translation>No unreachable lines</translation>
    </message>
    <message>
        <source>Недостижимые строки: %1</source>
        <translation>Unreachable lines: %1</translation>
    </message>
    <message>
        <source>Строка %1 не прочитана: продолжение неизвестно</source>
        <translation>Line %1 not read: where the program goes on is unknown</translation>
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
        <translation>(empty)</translation>
    </message>
    <message>
        <source>в файле нет ни одной строки программы</source>
        <translation>the file holds no program line</translation>
    </message>
    <message>
        <source>время %1 вне диапазона 1..%2</source>
        <translation>time %1 outside 1..%2</translation>
    </message>
    <message>
        <source>лишняя строка: в программе не больше %1 строк</source>
        <translation>one line too many: a program has at most %1 lines</translation>
    </message>
    <message>
        <source>номер программы %1 вне диапазона 0..%2</source>
        <translation>program number %1 outside 0..%2</translation>
    </message>
    <message>
        <source>номер строки %1 вне диапазона 0..%2</source>
        <translation>line number %1 outside 0..%2</translation>
    </message>
    <message>
        <source>поле %1 не является числом (десятичная точка: &apos;.&apos;)</source>
        <translation>field %1 is not a number (decimal point: &apos;.&apos;)</translation>
    </message>
    <message>
        <source>полей %1 вместо %2 (%3)</source>
        <translation>%1 fields instead of %2 (%3)</translation>
    </message>
    <message>
        <source>режим %1: ожидается 0 или 1</source>
        <translation>mode %1: expected 0 or 1</translation>
    </message>
    <message>
        <source>следующая строка %1 вне диапазона 0..%2</source>
        <translation>next line %1 outside 0..%2</translation>
    </message>
    <message>
        <source>строка %1: %2</source>
        <translation>line %1: %2</translation>
    </message>
    <message>
        <source>строка программы %1: %2</source>
        <translation>program line %1: %2</translation>
    </message>
    <message>
        <source>уставка %1 выше верхнего предела %2</source>
        <translation>set point %1 above the upper limit %2</translation>
    </message>
    <message>
        <source>уставка %1 ниже нижнего предела %2</source>
        <translation>set point %1 below the lower limit %2</translation>
    </message>
    <message>
        <source>уставка не задана</source>
        <translation>no set point</translation>
    </message>
    <message>
        <source>этот номер строки программы уже был в строке %1</source>
        <translation>this program line number came before, in line %1</translation>
    </message>
    <message>
        <source>уставка %1: термостат принимает только десятые доли градуса</source>
        <translation>set point %1: the thermostat takes tenths of a degree only</translation>
    </message>
</context>
</TS>
