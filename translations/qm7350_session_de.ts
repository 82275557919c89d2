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
        <source>Ответ ни на одну ожидающую команду, отброшен: %1</source>
        <translation>Antwort auf keinen wartenden Befehl, verworfen: %1</translation>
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
<context>
    <name>qm::OutcomeTexts</name>
    <message>
        <source>сеанс завершён оператором</source>
        <translation>die Sitzung wurde vom Bediener beendet</translation>
    </message>
    <message>
        <source>связь с термостатом потеряна</source>
        <translation>die Verbindung zum Thermostat ging verloren</translation>
    </message>
    <message>
        <source>связь с термостатом закрыта</source>
        <translation>die Verbindung zum Thermostat ist geschlossen</translation>
    </message>
    <message>
        <source>термостат не ответил на запрос связи</source>
        <translation>der Thermostat hat auf den Weckruf nicht geantwortet</translation>
    </message>
    <message>
        <source>команда длиннее %1 символов</source>
        <translation>der Befehl ist länger als %1 Zeichen</translation>
    </message>
    <message>
        <source>в команде есть управляющий символ</source>
        <translation>der Befehl enthält ein Steuerzeichen</translation>
    </message>
    <message>
        <source>ответ не пришёл вовремя</source>
        <translation>keine Antwort kam rechtzeitig</translation>
    </message>
    <message>
        <source>её заменила более новая команда того же вида</source>
        <translation>ein neuerer Befehl derselben Art hat ihn ersetzt</translation>
    </message>
    <message>
        <source>Термостат отказал в команде "%1": %2</source>
        <translation>Der Thermostat hat den Befehl "%1" abgelehnt: %2</translation>
    </message>
    <message>
        <source>Команда "%1" не отправлена: %2</source>
        <translation>Befehl "%1" nicht gesendet: %2</translation>
    </message>
    <message>
        <source>Команда "%1" отправлена, но ответа нет (%2): термостат мог её выполнить</source>
        <translation>Befehl "%1" gesendet, aber keine Antwort (%2): der Thermostat hat ihn vielleicht ausgeführt</translation>
    </message>
</context>
</TS>
