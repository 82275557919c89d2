<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="ru_RU">
<context>
    <name>Messages</name>
    <message>
        <source>Изменить значение?</source>
        <translation>Wert ändern?</translation>
    </message>
    <message>
        <source>Введите новое значение длительности отображения Хинтов [сек.]:</source>
        <translation>Neue Anzeigedauer der Tooltips eingeben [s]:</translation>
    </message>
    <message>
        <source>Отключить контроллер, освободить порт.</source>
        <translation>Controller trennen, Port freigeben.</translation>
    </message>
    <message>
        <source>Завершить сеанс связи с QM7350.</source>
        <translation>Kommunikationssitzung mit dem QM7350 beenden.</translation>
    </message>
    <message>
        <source>Длительность отображения [ %d сек. ]</source>
        <translation>Anzeigedauer [ %d s ]</translation>
    </message>
    <message>
        <source>Автоматический поиск контроллера.
Подключение к термостату.</source>
        <translation>Automatische Suche nach dem Controller.
Verbindung zum Thermostat wird hergestellt.</translation>
    </message>
    <message>
        <source>Начать сеанс связи с QM7350.</source>
        <translation>Kommunikationssitzung mit dem QM7350 starten.</translation>
    </message>
    <message>
        <source>Термостат QM7350 не найден!</source>
        <translation>Thermostat QM7350 nicht gefunden!</translation>
    </message>
    <message>
        <source>Связь с устройством потеряна</source>
        <translation>Verbindung zum Gerät verloren</translation>
    </message>
    <message>
        <source>Связь восстановлена</source>
        <translation>Verbindung wiederhergestellt</translation>
    </message>
    <message>
        <source>Статус устройства: &lt;b&gt;0х%.4X&lt;/b&gt;</source>
        <translation>Gerätestatus: &lt;b&gt;0x%.4X&lt;/b&gt;</translation>
    </message>
    <message>
        <source>локальное управление</source>
        <translation>lokale Steuerung</translation>
    </message>
    <message>
        <source>управление с компьютера</source>
        <translation>Steuerung über den Computer</translation>
    </message>
    <message>
        <source>выход температуры за установленные пределы</source>
        <translation>Temperatur außerhalb der eingestellten Grenzen</translation>
    </message>
    <message>
        <source>температура в пределах уставки</source>
        <translation>Temperatur im Sollwertbereich</translation>
    </message>
    <message>
        <source>температура радиатора больше допустимой</source>
        <translation>Kühlkörpertemperatur über dem zulässigen Wert</translation>
    </message>
    <message>
        <source>РЕЖИМ МАСТЕР</source>
        <translation>MASTER-MODUS</translation>
    </message>
    <message>
        <source>ошибка АЦП</source>
        <translation>ADU-Fehler</translation>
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
        <translation>Programm</translation>
    </message>
    <message>
        <source>ошибка в строке программы</source>
        <translation>Fehler in einer Programmzeile</translation>
    </message>
    <message>
        <source>Идентификатор прибора, версия встроенного ПО, серийный номер.</source>
        <translation>Gerätekennung, Firmwareversion, Seriennummer.</translation>
    </message>
    <message>
        <source>Для изменения языка интерфейса потребуется перезапуск приложения. Продолжить?</source>
        <translation>Zum Ändern der Sprache muss die Anwendung neu gestartet werden. Fortfahren?</translation>
    </message>
    <message>
        <source>Вкл.</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Выкл.</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Попытка запуска на недозволенную температуру</source>
        <translation>Startversuch bei unzulässiger Temperatur</translation>
    </message>
    <message>
        <source>Переполнение буфера при вводе команды</source>
        <translation>Pufferüberlauf bei der Befehlseingabe</translation>
    </message>
    <message>
        <source>Таймаут при вводе команы</source>
        <translation>Zeitüberschreitung bei der Befehlseingabe</translation>
    </message>
    <message>
        <source>Нет прав администратора</source>
        <translation>Keine Administratorrechte</translation>
    </message>
    <message>
        <source>Неизвестная команда</source>
        <translation>Unbekannter Befehl</translation>
    </message>
    <message>
        <source>Ошибка в параметрах команды</source>
        <translation>Fehler in den Befehlsparametern</translation>
    </message>
    <message>
        <source>Локальное управление</source>
        <translation>Lokale Steuerung</translation>
    </message>
    <message>
        <source>Переполнение приемного буфера</source>
        <translation>Überlauf des Empfangspuffers</translation>
    </message>
    <message>
        <source>Переполнение передающего буфера</source>
        <translation>Überlauf des Sendepuffers</translation>
    </message>
    <message>
        <source>Ошибка DC/DC преобразователя</source>
        <translation>Fehler des DC/DC-Wandlers</translation>
    </message>
</context>
</TS>
