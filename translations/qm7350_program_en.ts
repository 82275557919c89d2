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
</TS>
