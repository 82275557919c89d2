<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="ru_RU">
<context>
    <name>qm::BrokerText</name>
    <message>
        <source>строка %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <source>имя и пароль брокера не хранятся в файле настроек</source>
        <translation>Benutzer und Passwort des Brokers gehören nicht in die Konfigurationsdatei</translation>
    </message>
    <message>
        <source>ожидается &quot;ключ = значение&quot; с ключом %1</source>
        <translation>erwartet &quot;Schlüssel = Wert&quot; mit einem der Schlüssel %1</translation>
    </message>
    <message>
        <source>файл настроек %1 слишком велик</source>
        <translation>die Konfigurationsdatei %1 ist zu groß</translation>
    </message>
    <message>
        <source>файл настроек %1 не открывается: %2</source>
        <translation>die Konfigurationsdatei %1 öffnet nicht: %2</translation>
    </message>
    <message>
        <source>%1: ожидается yes или no</source>
        <translation>%1: erwartet yes oder no</translation>
    </message>
    <message>
        <source>у ключа %1 нет значения</source>
        <translation>der Schlüssel %1 hat keinen Wert</translation>
    </message>
    <message>
        <source>имя и пароль брокера хранятся только в файле учётных данных (credentials = ФАЙЛ)</source>
        <translation>Benutzer und Passwort des Brokers stehen nur in der Zugangsdatendatei (credentials = DATEI)</translation>
    </message>
    <message>
        <source>TLS не настроен: %1</source>
        <translation>TLS nicht eingerichtet: %1</translation>
    </message>
    <message>
        <source>брокер &quot;%1&quot;: неверное имя хоста</source>
        <translation>Broker &quot;%1&quot;: ungültiger Hostname</translation>
    </message>
    <message>
        <source>брокер &quot;%1&quot;: неверный адрес IPv6</source>
        <translation>Broker &quot;%1&quot;: ungültige IPv6-Adresse</translation>
    </message>
    <message>
        <source>брокер &quot;%1&quot;: нет закрывающей скобки адреса IPv6</source>
        <translation>Broker &quot;%1&quot;: der IPv6-Adresse fehlt die schließende Klammer</translation>
    </message>
    <message>
        <source>брокер &quot;%1&quot;: ожидается mqtt://ХОСТ[:ПОРТ] или mqtts://ХОСТ[:ПОРТ]</source>
        <translation>Broker &quot;%1&quot;: erwartet mqtt://HOST[:PORT] oder mqtts://HOST[:PORT]</translation>
    </message>
    <message>
        <source>брокер &quot;%1&quot;: порт должен быть числом от 1 до 65535</source>
        <translation>Broker &quot;%1&quot;: der Port muss eine Zahl von 1 bis 65535 sein</translation>
    </message>
    <message>
        <source>брокер &quot;%1&quot;: после адреса IPv6 ожидается :ПОРТ</source>
        <translation>Broker &quot;%1&quot;: nach der IPv6-Adresse wird :PORT erwartet</translation>
    </message>
    <message>
        <source>брокер &quot;%1&quot;: после хоста и порта ничего не ожидается</source>
        <translation>Broker &quot;%1&quot;: nach Host und Port wird nichts erwartet</translation>
    </message>
    <message>
        <source>в адресе брокера нет места имени и паролю: они задаются только в файле --credentials</source>
        <translation>die Adresse des Brokers enthält keinen Benutzer und kein Passwort: sie stehen nur in der Datei --credentials</translation>
    </message>
    <message>
        <source>имя не найдено</source>
        <translation>Name nicht gefunden</translation>
    </message>
    <message>
        <source>клиент MQTT не создан: %1</source>
        <translation>der MQTT-Client wurde nicht angelegt: %1</translation>
    </message>
    <message>
        <source>нужны строки &quot;user = ИМЯ&quot; и &quot;password = ПАРОЛЬ&quot;</source>
        <translation>die Zeilen &quot;user = NAME&quot; und &quot;password = GEHEIM&quot; werden gebraucht</translation>
    </message>
    <message>
        <source>префикс тем &quot;%1&quot; содержит + или #</source>
        <translation>das Topic-Präfix &quot;%1&quot; enthält + oder #</translation>
    </message>
    <message>
        <source>префикс тем &quot;%1&quot; содержит пустой уровень</source>
        <translation>das Topic-Präfix &quot;%1&quot; hat eine leere Ebene</translation>
    </message>
    <message>
        <source>префикс тем пуст</source>
        <translation>das Topic-Präfix ist leer</translation>
    </message>
    <message>
        <source>строка %1: %2 указан второй раз</source>
        <translation>Zeile %1: %2 zum zweiten Mal angegeben</translation>
    </message>
    <message>
        <source>строка %1: ожидается &quot;user = ИМЯ&quot; или &quot;password = ПАРОЛЬ&quot;</source>
        <translation>Zeile %1: erwartet &quot;user = NAME&quot; oder &quot;password = GEHEIM&quot;</translation>
    </message>
    <message>
        <source>строка %1: пустое значение %2</source>
        <translation>Zeile %1: %2 ist leer</translation>
    </message>
    <message>
        <source>файл сертификатов --ca %1 не читается</source>
        <translation>die Zertifikatsdatei --ca %1 ist nicht lesbar</translation>
    </message>
    <message>
        <source>файл учётных данных %1 доступен для чтения всем (права %2); закройте его: chmod o-rwx %1</source>
        <translation>die Zugangsdatendatei %1 ist für alle lesbar (Rechte %2); schließen Sie sie: chmod o-rwx %1</translation>
    </message>
    <message>
        <source>файл учётных данных %1 не открывается: %2</source>
        <translation>die Zugangsdatendatei %1 öffnet nicht: %2</translation>
    </message>
    <message>
        <source>файл учётных данных %1 не является обычным файлом</source>
        <translation>die Zugangsdatendatei %1 ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>файл учётных данных %1 принадлежит пользователю %2, а программа работает от имени %3; он должен принадлежать %3 (chown %3 %1)</source>
        <translation>die Zugangsdatendatei %1 gehört dem Benutzer %2, dieses Programm läuft aber als %3; sie muss %3 gehören (chown %3 %1)</translation>
    </message>
    <message>
        <source>файл учётных данных %1 слишком велик</source>
        <translation>die Zugangsdatendatei %1 ist zu groß</translation>
    </message>
    <message>
        <source>файл учётных данных %1: %2</source>
        <translation>die Zugangsdatendatei %1: %2</translation>
    </message>
    <message>
        <source>префикс тем содержит управляющий символ %1</source>
        <translation>das Themenpräfix enthält das Steuerzeichen %1</translation>
    </message>
    <message>
        <source>адрес брокера: %1</source>
        <translation>Broker-Adresse: %1</translation>
    </message>
    <message>
        <source>в нём нет места имени и паролю: они задаются только в файле --credentials</source>
        <translation>sie hat keinen Platz für Benutzer und Passwort: diese stehen nur in der Datei --credentials</translation>
    </message>
    <message>
        <source>ожидается схема mqtt:// или mqtts:// (mqtt://ХОСТ[:ПОРТ] или mqtts://ХОСТ[:ПОРТ])</source>
        <translation>erwartet das Schema mqtt:// oder mqtts:// (mqtt://HOST[:PORT] oder mqtts://HOST[:PORT])</translation>
    </message>
    <message>
        <source>после хоста и порта ничего не ожидается</source>
        <translation>nach Host und Port wird nichts erwartet</translation>
    </message>
    <message>
        <source>нет закрывающей скобки адреса IPv6</source>
        <translation>der IPv6-Adresse fehlt die schließende Klammer</translation>
    </message>
    <message>
        <source>после адреса IPv6 ожидается :ПОРТ</source>
        <translation>nach der IPv6-Adresse wird :PORT erwartet</translation>
    </message>
    <message>
        <source>неверный адрес IPv6</source>
        <translation>ungültige IPv6-Adresse</translation>
    </message>
    <message>
        <source>неверное имя хоста (буквы, цифры, &apos;.&apos;, &apos;-&apos; и &apos;_&apos;)</source>
        <translation>ungültiger Hostname (Buchstaben, Ziffern, &apos;.&apos;, &apos;-&apos; und &apos;_&apos;)</translation>
    </message>
    <message>
        <source>порт должен быть числом от 1 до 65535</source>
        <translation>der Port muss eine Zahl von 1 bis 65535 sein</translation>
    </message>
</context>
</TS>
