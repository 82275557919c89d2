<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="ru_RU">
<context>
    <name>qm::DashboardText</name>
    <message>
        <source>файл сертификатов --ca %1 не читается</source>
        <translation>die --ca-Zertifikatsdatei %1 ist nicht lesbar</translation>
    </message>
    <message>
        <source>файл %1 не открывается: %2</source>
        <translation>die Datei %1 öffnet nicht: %2</translation>
    </message>
    <message>
        <source>термостат %1 не известен</source>
        <translation>Thermostat %1 ist nicht bekannt</translation>
    </message>
    <message>
        <source>страница %1, брокер %2</source>
        <translation>Seite %1, Broker %2</translation>
    </message>
    <message>
        <source>слишком много неудачных попыток входа; повторите через %1 с</source>
        <translation>zu viele fehlgeschlagene Anmeldungen; erneut in %1 s versuchen</translation>
    </message>
    <message>
        <source>сеанс пользователя %1 завершён: %2</source>
        <translation>Sitzung des Benutzers %1 beendet: %2</translation>
    </message>
    <message>
        <source>связь с брокером потеряна</source>
        <translation>die Verbindung zum Broker ist verloren</translation>
    </message>
    <message>
        <source>параметру --config нужен путь к файлу</source>
        <translation>--config braucht einen Dateipfad</translation>
    </message>
    <message>
        <source>параметру --%1 нужен путь к файлу</source>
        <translation>--%1 braucht einen Dateipfad</translation>
    </message>
    <message>
        <source>ожидается 1 (включить) или 0 (выключить)</source>
        <translation>erwartet 1 (ein) oder 0 (aus)</translation>
    </message>
    <message>
        <source>неудачный вход с адреса %1: %2</source>
        <translation>fehlgeschlagene Anmeldung von %1: %2</translation>
    </message>
    <message>
        <source>нет связи с брокером</source>
        <translation>keine Verbindung zum Broker</translation>
    </message>
    <message>
        <source>неизвестная команда</source>
        <translation>unbekannter Befehl</translation>
    </message>
    <message>
        <source>мост не ответил: нет qm7350ctl serve для этого термостата?</source>
        <translation>keine Antwort der Brücke: läuft kein qm7350ctl serve für diesen Thermostat?</translation>
    </message>
    <message>
        <source>команде dashboard нужен --broker mqtt://ХОСТ[:ПОРТ]</source>
        <translation>der Befehl dashboard braucht --broker mqtt://HOST[:PORT]</translation>
    </message>
    <message>
        <source>выход</source>
        <translation>abgemeldet</translation>
    </message>
    <message>
        <source>вход пользователя %1 с адреса %2</source>
        <translation>Benutzer %1 hat sich von %2 angemeldet</translation>
    </message>
    <message>
        <source>время простоя истекло</source>
        <translation>zu lange untätig</translation>
    </message>
    <message>
        <source>введите имя пользователя брокера и его пароль</source>
        <translation>Benutzernamen und Passwort des Brokers eingeben</translation>
    </message>
    <message>
        <source>в файле --tls-key %1 нет закрытого ключа RSA или EC в PEM без пароля</source>
        <translation>die --tls-key-Datei %1 enthält keinen privaten RSA- oder EC-Schlüssel in PEM ohne Passphrase</translation>
    </message>
    <message>
        <source>в файле --tls-cert %1 нет сертификата PEM</source>
        <translation>die --tls-cert-Datei %1 enthält kein PEM-Zertifikat</translation>
    </message>
    <message>
        <source>брокер недоступен: %1</source>
        <translation>der Broker ist nicht erreichbar: %1</translation>
    </message>
    <message>
        <source>брокер не разрешает этому пользователю эту команду</source>
        <translation>der Broker erlaubt diesem Benutzer diesen Befehl nicht</translation>
    </message>
    <message>
        <source>брокер не принял команду (код %1)</source>
        <translation>der Broker hat den Befehl nicht angenommen (Code %1)</translation>
    </message>
    <message>
        <source>брокер не принял имя пользователя или пароль (%1)</source>
        <translation>der Broker hat Benutzername oder Passwort nicht angenommen (%1)</translation>
    </message>
    <message>
        <source>брокер не ответил вовремя</source>
        <translation>der Broker hat nicht rechtzeitig geantwortet</translation>
    </message>
    <message>
        <source>брокер больше не принимает пользователя: %1</source>
        <translation>der Broker nimmt den Benutzer nicht mehr an: %1</translation>
    </message>
    <message>
        <source>адрес %1 порт %2 не открывается для HTTP</source>
        <translation>Adresse %1 Port %2 lässt sich für HTTP nicht öffnen</translation>
    </message>
    <message>
        <source>HTTPS недоступен: библиотека TLS не загружена</source>
        <translation>HTTPS nicht verfügbar: die TLS-Bibliothek ist nicht geladen</translation>
    </message>
    <message>
        <source>--tls-cert и --tls-key указываются вместе</source>
        <translation>--tls-cert und --tls-key werden zusammen angegeben</translation>
    </message>
    <message>
        <source>--http &quot;%1&quot;: ожидается АДРЕС:ПОРТ, например 127.0.0.1:8080 или [::1]:8080</source>
        <translation>--http &quot;%1&quot;: erwartet ADRESSE:PORT, z. B. 127.0.0.1:8080 oder [::1]:8080</translation>
    </message>
    <message>
        <source>--ca проверяет сертификат брокера и нужен только с mqtts://</source>
        <translation>--ca prüft das Zertifikat des Brokers und wird nur mit mqtts:// gebraucht</translation>
    </message>
    <message>
        <source>история лаборатории записывается: брокер %1, пользователь %2</source>
        <translation>der Verlauf des Labors wird aufgezeichnet: Broker %1, Benutzer %2</translation>
    </message>
    <message>
        <source>связь сервера с брокером %1 потеряна: %2; история не записывается до нового подключения</source>
        <translation>der Server hat die Verbindung zum Broker %1 verloren: %2; bis zur neuen Verbindung wird kein Verlauf aufgezeichnet</translation>
    </message>
    <message>
        <source>брокер %1 недоступен: %2; история не записывается, новые попытки с растущей паузой</source>
        <translation>der Broker %1 ist nicht erreichbar: %2; kein Verlauf wird aufgezeichnet, neue Versuche mit wachsender Pause</translation>
    </message>
    <message>
        <source>брокер %1: имя хоста не найдено</source>
        <translation>Broker %1: Hostname nicht gefunden</translation>
    </message>
    <message>
        <source>брокер %1 отказал пользователю %2 из --credentials: %3 (проверьте имя и пароль в файле и права пользователя на брокере)</source>
        <translation>der Broker %1 hat den Benutzer %2 aus --credentials abgewiesen: %3 (Name und Passwort in der Datei und die Rechte des Benutzers auf dem Broker prüfen)</translation>
    </message>
    <message>
        <source>брокер %1: соединение TLS не установлено: %2 (сертификат брокера проверяется по --ca и имени хоста)</source>
        <translation>Broker %1: keine TLS-Verbindung: %2 (das Zertifikat des Brokers wird mit --ca und dem Hostnamen geprüft)</translation>
    </message>
</context>
<context>
    <name>qm::PageText</name>
    <message>
        <source>Данных за эти сутки нет</source>
        <translation>Keine Werte der letzten 24 Stunden</translation>
    </message>
    <message>
        <source>Пределы</source>
        <translation>Grenzen</translation>
    </message>
    <message>
        <source>Температура</source>
        <translation>Temperatur</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Последние 24 часа</source>
        <translation>Die letzten 24 Stunden</translation>
    </message>
    <message>
        <source>Оповещений нет</source>
        <translation>Keine Meldungen</translation>
    </message>
    <message>
        <source>Оповещения</source>
        <translation>Meldungen</translation>
    </message>
    <message>
        <source>Не выполнено: %1</source>
        <translation>Nicht erledigt: %1</translation>
    </message>
    <message>
        <source>Выполнено</source>
        <translation>Erledigt</translation>
    </message>
    <message>
        <source>Отправлено, ждём ответа моста…</source>
        <translation>Gesendet, warte auf die Antwort der Brücke…</translation>
    </message>
    <message>
        <source>Права проверяются…</source>
        <translation>Rechte werden geprüft…</translation>
    </message>
    <message>
        <source>Только просмотр</source>
        <translation>Nur Ansicht</translation>
    </message>
    <message>
        <source>Программа</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>Телеметрия: выключить</source>
        <translation>Telemetrie: aus</translation>
    </message>
    <message>
        <source>Телеметрия: включить</source>
        <translation>Telemetrie: ein</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Пуск</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Задать</source>
        <translation>Setzen</translation>
    </message>
    <message>
        <source>%1 сут</source>
        <translation>%1 d</translation>
    </message>
    <message>
        <source>%1 ч</source>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>%1 мин</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 с</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>Данные %1 назад</source>
        <translation>Werte von vor %1</translation>
    </message>
    <message>
        <source>Телеметрии нет</source>
        <translation>Keine Telemetrie</translation>
    </message>
    <message>
        <source>Телеметрия: %1 назад</source>
        <translation>Telemetrie: vor %1</translation>
    </message>
    <message>
        <source>Авария</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>Режим: программа %1</source>
        <translation>Modus: Programm %1</translation>
    </message>
    <message>
        <source>Режим: температура</source>
        <translation>Modus: Temperatur</translation>
    </message>
    <message>
        <source>Регулирование выключено</source>
        <translation>Regelung aus</translation>
    </message>
    <message>
        <source>Регулирование включено</source>
        <translation>Regelung ein</translation>
    </message>
    <message>
        <source>Уставка</source>
        <translation>Sollwert</translation>
    </message>
    <message>
        <source>не в сети с %1</source>
        <translation>offline seit %1</translation>
    </message>
    <message>
        <source>не в сети</source>
        <translation>offline</translation>
    </message>
    <message>
        <source>в сети</source>
        <translation>online</translation>
    </message>
    <message>
        <source>Термостатов нет: этому пользователю брокер не показал ни одного моста</source>
        <translation>Keine Thermostate: der Broker hat diesem Benutzer keine Brücke gezeigt</translation>
    </message>
    <message>
        <source>Нет связи с сервером панели: повторное подключение…</source>
        <translation>Keine Verbindung zum Dashboard-Server: neuer Verbindungsversuch…</translation>
    </message>
    <message>
        <source>Брокер недоступен с %1: показаны последние полученные значения</source>
        <translation>Der Broker ist seit %1 nicht erreichbar: die zuletzt empfangenen Werte werden gezeigt</translation>
    </message>
    <message>
        <source>Сеанс завершён. Войдите снова.</source>
        <translation>Die Sitzung ist beendet. Bitte erneut anmelden.</translation>
    </message>
    <message>
        <source>Пользователь брокера: %1</source>
        <translation>Broker-Benutzer: %1</translation>
    </message>
    <message>
        <source>Выйти</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>Войти</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Пароль</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Пользователь</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>Язык</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Термостаты лаборатории</source>
        <translation>Thermostate des Labors</translation>
    </message>
</context>
</TS>
