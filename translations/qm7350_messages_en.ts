<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>Messages</name>
    <message>
        <source>Изменить значение?</source>
        <translation>Change the value?</translation>
    </message>
    <message>
        <source>Введите новое значение длительности отображения Хинтов [сек.]:</source>
        <translation>Enter the new tooltip display time [s]:</translation>
    </message>
    <message>
        <source>Отключить контроллер, освободить порт.</source>
        <translation>Disconnect the controller and release the port.</translation>
    </message>
    <message>
        <source>Завершить сеанс связи с QM7350.</source>
        <translation>End the communication session with the QM7350.</translation>
    </message>
    <message>
        <source>Длительность отображения [ %d сек. ]</source>
        <translation>Display time [ %d s ]</translation>
    </message>
    <message>
        <source>Автоматический поиск контроллера.
Подключение к термостату.</source>
        <translation>Searching for the controller automatically.
Connecting to the thermostat.</translation>
    </message>
    <message>
        <source>Начать сеанс связи с QM7350.</source>
        <translation>Start a communication session with the QM7350.</translation>
    </message>
    <message>
        <source>Термостат QM7350 не найден!</source>
        <translation>QM7350 thermostat not found!</translation>
    </message>
    <message>
        <source>Связь с устройством потеряна</source>
        <translation>Connection to the device lost</translation>
    </message>
    <message>
        <source>Связь восстановлена</source>
        <translation>Connection restored</translation>
    </message>
    <message>
        <source>Статус устройства: &lt;b&gt;0х%.4X&lt;/b&gt;</source>
        <translation>Device status: &lt;b&gt;0x%.4X&lt;/b&gt;</translation>
    </message>
    <message>
        <source>локальное управление</source>
        <translation>local control</translation>
    </message>
    <message>
        <source>управление с компьютера</source>
        <translation>computer control</translation>
    </message>
    <message>
        <source>выход температуры за установленные пределы</source>
        <translation>temperature outside the set limits</translation>
    </message>
    <message>
        <source>температура в пределах уставки</source>
        <translation>temperature at the set point</translation>
    </message>
    <message>
        <source>температура радиатора больше допустимой</source>
        <translation>heat sink temperature above the permitted value</translation>
    </message>
    <message>
        <source>РЕЖИМ МАСТЕР</source>
        <translation>MASTER MODE</translation>
    </message>
    <message>
        <source>ошибка АЦП</source>
        <translation>ADC error</translation>
    </message>
    <message>
        <source>QM7350 Термостат</source>
        <translation>QM7350 Thermostat</translation>
    </message>
    <message>
        <source>ПИД</source>
        <translation>PID</translation>
    </message>
    <message>
        <source>Программа</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>ошибка в строке программы</source>
        <translation>error in a program line</translation>
    </message>
    <message>
        <source>Идентификатор прибора, версия встроенного ПО, серийный номер.</source>
        <translation>Device identifier, firmware version, serial number.</translation>
    </message>
    <message>
        <source>Для изменения языка интерфейса потребуется перезапуск приложения. Продолжить?</source>
        <translation>Changing the interface language requires a restart of the application. Continue?</translation>
    </message>
    <message>
        <source>Вкл.</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Выкл.</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Попытка запуска на недозволенную температуру</source>
        <translation>Start attempted at an impermissible temperature</translation>
    </message>
    <message>
        <source>Переполнение буфера при вводе команды</source>
        <translation>Buffer overflow while a command was entered</translation>
    </message>
    <message>
        <source>Таймаут при вводе команы</source>
        <translation>Timeout while a command was entered</translation>
    </message>
    <message>
        <source>Нет прав администратора</source>
        <translation>No administrator rights</translation>
    </message>
    <message>
        <source>Неизвестная команда</source>
        <translation>Unknown command</translation>
    </message>
    <message>
        <source>Ошибка в параметрах команды</source>
        <translation>Invalid command parameters</translation>
    </message>
    <message>
        <source>Локальное управление</source>
        <translation>Local control</translation>
    </message>
    <message>
        <source>Переполнение приемного буфера</source>
        <translation>Receive buffer overflow</translation>
    </message>
    <message>
        <source>Переполнение передающего буфера</source>
        <translation>Transmit buffer overflow</translation>
    </message>
    <message>
        <source>Ошибка DC/DC преобразователя</source>
        <translation>DC/DC converter fault</translation>
    </message>
</context>
</TS>
