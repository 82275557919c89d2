<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>qm::BrokerText</name>
    <message>
        <source>строка %1: %2</source>
        <translation>line %1: %2</translation>
    </message>
    <message>
        <source>имя и пароль брокера не хранятся в файле настроек</source>
        <translation>the broker&apos;s user and password do not belong in the config file</translation>
    </message>
    <message>
        <source>ожидается &quot;ключ = значение&quot; с ключом %1</source>
        <translation>expected &quot;key = value&quot; with a key of %1</translation>
    </message>
    <message>
        <source>файл настроек %1 слишком велик</source>
        <translation>the config file %1 is too large</translation>
    </message>
    <message>
        <source>файл настроек %1 не открывается: %2</source>
        <translation>the config file %1 does not open: %2</translation>
    </message>
    <message>
        <source>%1: ожидается yes или no</source>
        <translation>%1: expected yes or no</translation>
    </message>
    <message>
        <source>у ключа %1 нет значения</source>
        <translation>the key %1 has no value</translation>
    </message>
    <message>
        <source>имя и пароль брокера хранятся только в файле учётных данных (credentials = ФАЙЛ)</source>
        <translation>the broker&apos;s user and password belong in the credentials file only (credentials = FILE)</translation>
    </message>
    <message>
        <source>TLS не настроен: %1</source>
        <translation>TLS not set up: %1</translation>
    </message>
    <message>
        <source>брокер &quot;%1&quot;: неверное имя хоста</source>
        <translation>broker &quot;%1&quot;: invalid host name</translation>
    </message>
    <message>
        <source>брокер &quot;%1&quot;: неверный адрес IPv6</source>
        <translation>broker &quot;%1&quot;: invalid IPv6 address</translation>
    </message>
    <message>
        <source>брокер &quot;%1&quot;: нет закрывающей скобки адреса IPv6</source>
        <translation>broker &quot;%1&quot;: the IPv6 address has no closing bracket</translation>
    </message>
    <message>
        <source>брокер &quot;%1&quot;: ожидается mqtt://ХОСТ[:ПОРТ] или mqtts://ХОСТ[:ПОРТ]</source>
        <translation>broker &quot;%1&quot;: expected mqtt://HOST[:PORT] or mqtts://HOST[:PORT]</translation>
    </message>
    <message>
        <source>брокер &quot;%1&quot;: порт должен быть числом от 1 до 65535</source>
        <translation>broker &quot;%1&quot;: the port must be a number from 1 to 65535</translation>
    </message>
    <message>
        <source>брокер &quot;%1&quot;: после адреса IPv6 ожидается :ПОРТ</source>
        <translation>broker &quot;%1&quot;: expected :PORT after the IPv6 address</translation>
    </message>
    <message>
        <source>брокер &quot;%1&quot;: после хоста и порта ничего не ожидается</source>
        <translation>broker &quot;%1&quot;: nothing expected after the host and port</translation>
    </message>
    <message>
        <source>в адресе брокера нет места имени и паролю: они задаются только в файле --credentials</source>
        <translation>the broker&apos;s address holds no user or password: they are given in the --credentials file only</translation>
    </message>
    <message>
        <source>имя не найдено</source>
        <translation>name not found</translation>
    </message>
    <message>
        <source>клиент MQTT не создан: %1</source>
        <translation>the MQTT client was not created: %1</translation>
    </message>
    <message>
        <source>нужны строки &quot;user = ИМЯ&quot; и &quot;password = ПАРОЛЬ&quot;</source>
        <translation>the lines &quot;user = NAME&quot; and &quot;password = SECRET&quot; are needed</translation>
    </message>
    <message>
        <source>префикс тем &quot;%1&quot; содержит + или #</source>
        <translation>the topic prefix &quot;%1&quot; contains + or #</translation>
    </message>
    <message>
        <source>префикс тем &quot;%1&quot; содержит пустой уровень</source>
        <translation>the topic prefix &quot;%1&quot; has an empty level</translation>
    </message>
    <message>
        <source>префикс тем пуст</source>
        <translation>the topic prefix is empty</translation>
    </message>
    <message>
        <source>строка %1: %2 указан второй раз</source>
        <translation>line %1: %2 given a second time</translation>
    </message>
    <message>
        <source>строка %1: ожидается &quot;user = ИМЯ&quot; или &quot;password = ПАРОЛЬ&quot;</source>
        <translation>line %1: expected &quot;user = NAME&quot; or &quot;password = SECRET&quot;</translation>
    </message>
    <message>
        <source>строка %1: пустое значение %2</source>
        <translation>line %1: empty %2</translation>
    </message>
    <message>
        <source>файл сертификатов --ca %1 не читается</source>
        <translation>the certificate file --ca %1 cannot be read</translation>
    </message>
    <message>
        <source>файл учётных данных %1 доступен для чтения всем (права %2); закройте его: chmod o-rwx %1</source>
        <translation>the credentials file %1 is readable by everyone (mode %2); close it: chmod o-rwx %1</translation>
    </message>
    <message>
        <source>файл учётных данных %1 не открывается: %2</source>
        <translation>the credentials file %1 does not open: %2</translation>
    </message>
    <message>
        <source>файл учётных данных %1 не является обычным файлом</source>
        <translation>the credentials file %1 is not a regular file</translation>
    </message>
    <message>
        <source>файл учётных данных %1 принадлежит пользователю %2, а программа работает от имени %3; он должен принадлежать %3 (chown %3 %1)</source>
        <translation>the credentials file %1 belongs to the user %2, but this program runs as %3; it must belong to %3 (chown %3 %1)</translation>
    </message>
    <message>
        <source>файл учётных данных %1 слишком велик</source>
        <translation>the credentials file %1 is too large</translation>
    </message>
    <message>
        <source>файл учётных данных %1: %2</source>
        <translation>the credentials file %1: %2</translation>
    </message>
    <message>
        <source>префикс тем содержит управляющий символ %1</source>
        <translation>the topic prefix contains the control character %1</translation>
    </message>
    <message>
        <source>адрес брокера: %1</source>
        <translation>broker address: %1</translation>
    </message>
    <message>
        <source>в нём нет места имени и паролю: они задаются только в файле --credentials</source>
        <translation>it has no place for a user and password: they are given only in the --credentials file</translation>
    </message>
    <message>
        <source>ожидается схема mqtt:// или mqtts:// (mqtt://ХОСТ[:ПОРТ] или mqtts://ХОСТ[:ПОРТ])</source>
        <translation>expected the scheme mqtt:// or mqtts:// (mqtt://HOST[:PORT] or mqtts://HOST[:PORT])</translation>
    </message>
    <message>
        <source>после хоста и порта ничего не ожидается</source>
        <translation>nothing is expected after the host and port</translation>
    </message>
    <message>
        <source>нет закрывающей скобки адреса IPv6</source>
        <translation>the IPv6 address lacks its closing bracket</translation>
    </message>
    <message>
        <source>после адреса IPv6 ожидается :ПОРТ</source>
        <translation>expected :PORT after the IPv6 address</translation>
    </message>
    <message>
        <source>неверный адрес IPv6</source>
        <translation>invalid IPv6 address</translation>
    </message>
    <message>
        <source>неверное имя хоста (буквы, цифры, &apos;.&apos;, &apos;-&apos; и &apos;_&apos;)</source>
        <translation>invalid host name (letters, digits, &apos;.&apos;, &apos;-&apos; and &apos;_&apos;)</translation>
    </message>
    <message>
        <source>порт должен быть числом от 1 до 65535</source>
        <translation>the port must be a number from 1 to 65535</translation>
    </message>
</context>
</TS>
