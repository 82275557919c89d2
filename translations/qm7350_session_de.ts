<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="ru_RU">
<context>
    <name>qm::ThermostatSession</name>
    <message>
        <source>Повторный запрос состояния после восстановления связи</source>
        <translation>Zustand nach Wiederherstellung der Verbindung erneut abgefragt</translation>
    </message>
    <message>
        <source>Нет связи с термостатом: команда "%1" не отправлена</source>
        <translation>Keine Verbindung zum Thermostat: Befehl "%1" nicht gesendet</translation>
    </message>
    <message>
        <source>Команда длиннее %1 символов не отправлена</source>
        <translation>Ein Befehl mit mehr als %1 Zeichen wird nicht gesendet</translation>
    </message>
    <message>
        <source>Термостат не принял команду "%1": нет ответа на запрос связи</source>
        <translation>Der Thermostat hat den Befehl "%1" nicht angenommen: keine Antwort auf den Weckruf</translation>
    </message>
    <message>
        <source>Команда "%1" не отправлена: связь закрыта</source>
        <translation>Befehl "%1" nicht gesendet: die Verbindung ist geschlossen</translation>
    </message>
    <message>
        <source>Команда "%1" не отправлена: связь с устройством потеряна</source>
        <translation>Befehl "%1" nicht gesendet: die Verbindung zum Gerät ist unterbrochen</translation>
    </message>
</context>
<context>
    <name>qm::AlertText</name>
    <message>
        <source>Авария термостата</source>
        <translation>Thermostat-Alarm</translation>
    </message>
    <message>
        <source>Нет связи с термостатом</source>
        <translation>Keine Verbindung zum Thermostat</translation>
    </message>
    <message>
        <source>Связь с устройством потеряна и не восстановилась за %1 с.</source>
        <translation>Die Verbindung zum Gerät ist unterbrochen und seit %1 s nicht wiederhergestellt.</translation>
    </message>
    <message>
        <source>Уставка достигнута</source>
        <translation>Sollwert erreicht</translation>
    </message>
    <message>
        <source>Температура %1 °C, уставка %2 °C.</source>
        <translation>Temperatur %1 °C, Sollwert %2 °C.</translation>
    </message>
    <message>
        <source>Программа завершена</source>
        <translation>Programm beendet</translation>
    </message>
    <message>
        <source>Выполнение программы закончилось.</source>
        <translation>Der Programmlauf ist beendet.</translation>
    </message>
</context>
</TS>
