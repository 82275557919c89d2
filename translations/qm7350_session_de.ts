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
<context>
    <name>qm::RegulationInput</name>
    <message>
        <source>«%1» — не число; десятичный разделитель — «.»</source>
        <translation>„%1“ ist keine Zahl; das Dezimaltrennzeichen ist „.“</translation>
    </message>
    <message>
        <source>«%1» — не число; десятичный разделитель — «%2» или «.»</source>
        <translation>„%1“ ist keine Zahl; das Dezimaltrennzeichen ist „%2“ oder „.“</translation>
    </message>
    <message>
        <source>Введите уставку</source>
        <translation>Sollwert eingeben</translation>
    </message>
    <message>
        <source>Термостат принимает уставку в десятых долях градуса, не %1</source>
        <translation>Der Thermostat nimmt den Sollwert in Zehntelgrad an, nicht %1</translation>
    </message>
    <message>
        <source>Уставка %1 ниже нижнего предела %2</source>
        <translation>Sollwert %1 liegt unter der unteren Grenze %2</translation>
    </message>
    <message>
        <source>Уставка %1 выше верхнего предела %2</source>
        <translation>Sollwert %1 liegt über der oberen Grenze %2</translation>
    </message>
    <message>
        <source>Номер программы — целое число от 0 до %1</source>
        <translation>Die Programmnummer ist eine ganze Zahl von 0 bis %1</translation>
    </message>
</context>
</TS>
